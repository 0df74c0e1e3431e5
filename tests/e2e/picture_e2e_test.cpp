// The real program's pictures, from the headless harness's snapshots, against what the
// machine should show: the start-up palette, the stretched title, the test headings
// over the banner at its normal height, a reversed judgement and the fixed colours.
// Every expected pixel comes from the banner's dot rules and the system's 16-dot fonts.

#include <gtest/gtest.h>
#include <png.h>

#include <optional>

#include "host/text/host_text.h"
#include "support/picture.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

constexpr Rgb kPage{136, 102, 187};     // &H68B: red 8, green 6, blue 11, each x 17
constexpr Rgb kShadow{0, 0, 0};         // &H000
constexpr Rgb kFace{255, 187, 68};      // &HBF4: red 15, green 11, blue 4
constexpr Rgb kHeading{255, 255, 255};  // default entry 7: level 15 in all three

std::optional<Picture> ReadSnapshot(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
  Picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.pixels.resize(bytes.size() / 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return picture;
}

class PictureEndToEnd : public ::testing::Test {
 protected:
  // Runs the program headless on two questions (the first true, the second false) and
  // reads back the snapshots the script names.
  void Run(const std::string& script, const std::vector<std::string>& tail = {}) {
    directory.Write("TF.QST", Utf8ToShiftJis("一,1\r\n二,2\r\n").value());
    directory.Write("script", script);
    std::vector<std::string> arguments = {"--script=script", "--mute"};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    run = RunTfquiz(arguments, directory.path());
  }
  Picture Snapshot(const std::string& name) {
    std::optional<Picture> picture = ReadSnapshot(directory.path() / name);
    EXPECT_TRUE(picture) << name << ": " << run.err;
    if (!picture) return Picture{};
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 400);
    return *picture;
  }

  TemporaryDirectory directory;
  ProgramRun run;
};

TEST_F(PictureEndToEnd, TheTitleInTheStartUpPalette) {
  Run("snapshot title.png\nkey 4\n");
  ASSERT_EQ(run.status, 0) << run.err;
  Picture title = Snapshot("title.png");
  const BannerPage page = TitlePage(SystemFonts());
  const Rgb palette[16] = {kPage, {}, {}, {}, {}, {}, {}, {}, kShadow, {}, kFace};
  // Between the credit line and the menu line each page line fills 21 raster lines.
  EXPECT_EQ(Differences(title, 16, 351, [&](int x, int y) { return palette[page.at(x, y / 21)]; }),
            "");
  // By hand (真's top rows are column 7 alone): page line 1 on raster lines 21-41 has the face at
  // 79-84 and the shadow at 85-86; raster line 20 still shows page line 0.
  ASSERT_EQ(SystemFonts().FullWidth(0x3F3F)[0], 0x0100);
  ASSERT_EQ(SystemFonts().FullWidth(0x3F3F)[1], 0x0100);
  EXPECT_EQ(PixelsUnlike(title, {{79, 20, kPage},
                                 {80, 20, kFace},
                                 {79, 21, kFace},
                                 {85, 21, kShadow},
                                 {86, 41, kShadow},
                                 {87, 41, kPage}}),
            "");
  // The credit and file lines in front, in their colours.
  const TextInk ink = TitleTextInk(SystemFonts(), "TF.QST");
  auto withText = [&](int x, int y) {
    return ink.at(x, y) ? *ink.at(x, y) : palette[page.at(x, y / 21)];
  };
  EXPECT_EQ(Differences(title, 0, 15, withText), "");
  EXPECT_EQ(Differences(title, 384, 399, withText), "");
}

TEST_F(PictureEndToEnd, EachTestsHeadingOverTheBannerAtItsNormalHeight) {
  struct Case {
    const char* key;
    const std::vector<uint16_t>& heading;
    int x;
  } cases[] = {{"1", kFullTestJis, 239}, {"2", kRandomTestJis, 207}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Run(std::string("key ") + c.key + "\nsnapshot question.png\nkey Esc\n");
    ASSERT_EQ(run.status, 3) << run.err;  // the Esc is no answer; the script runs out
    Picture question = Snapshot("question.png");
    BannerPage page = TitlePage(SystemFonts());
    page.Paint(c.x, 28, c.heading, 2, 1, 7, 2, SystemFonts());
    const Rgb palette[16] = {kPage, {}, {}, {}, {}, {}, {}, kHeading, kShadow, {}, kFace};
    // Rows 1 to 7 hold no text: two raster lines per page line, 0 to 55.
    EXPECT_EQ(
        Differences(question, 0, 111, [&](int x, int y) { return palette[page.at(x, y / 2)]; }),
        "");
    EXPECT_EQ(CountColor(question, 0, 34, 639, 55, kPage), 640 * 22);
    int headingPixels = 0;
    for (int line = 28; line <= 43; ++line) headingPixels += 2 * page.Count(line, 7);
    EXPECT_EQ(CountColor(question, 0, 56, 639, 87, kHeading), headingPixels);
  }
  // By hand for "総" at x = 239: its top row, columns 4 and 10-13, two pixels a dot and
  // shifted 7, lies at 254-255 and 266-273 on page line 28, raster lines 56 and 57.
  ASSERT_EQ(SystemFonts().FullWidth(0x416D)[0], 0x083C);
  Run("key 1\nsnapshot question.png\nkey Esc\n");
  Picture full = Snapshot("question.png");
  EXPECT_EQ(
      PixelsUnlike(full,
                   {{253, 56, kPage}, {254, 56, kHeading}, {255, 57, kHeading}, {256, 56, kPage}}),
      "");
  EXPECT_EQ(CountColor(full, 266, 56, 273, 57, kHeading), 16);
  EXPECT_EQ(full.at(274, 57), kPage);
  EXPECT_EQ(full.at(80, 0), kFace);  // the title's face, page line 0, now 2 lines tall
  EXPECT_EQ(full.at(85, 2), kShadow);
}

TEST_F(PictureEndToEnd, TheRightAnswerIsReversedCyan) {
  Run("key 1\nkey 1\nsnapshot right.png\nkey Esc\n");
  ASSERT_EQ(run.status, 3) << run.err;
  Picture right = Snapshot("right.png");
  // "やりました！　正解です!!" on row 15 from column 3 (x 16-207, raster lines 224-239):
  // cyan cells with the glyphs cut out down to the page (page lines 112-119 are empty).
  TextInk glyphs(SystemFonts());
  glyphs.FullWidth(
      15, 3,
      {0x2464, 0x246A, 0x245E, 0x2437, 0x243F, 0x212A, 0x2121, 0x4035, 0x3272, 0x2447, 0x2439},
      kPage);
  glyphs.HalfWidth(15, 25, "!!", kPage);
  EXPECT_EQ(Differences(right, 224, 239,
                        [&](int x, int y) {
                          if (x < 16 || x >= 208) return kPage;
                          return glyphs.at(x, y) ? kPage : kTextCyan;
                        }),
            "");
  EXPECT_EQ(CountColor(right, 16, 224, 207, 239, kTextCyan),
            24 * 8 * 16 - glyphs.Count(16, 224, 207, 239));
}

TEST_F(PictureEndToEnd, TheFixedColoursShowARedFaceWithoutShadow) {
  Run("snapshot title.png\nkey 4\n", {"/K"});
  ASSERT_EQ(run.status, 0) << run.err;
  Picture title = Snapshot("title.png");
  const BannerPage page = TitlePage(SystemFonts());
  const Rgb palette[16] = {kShadow, {}, {}, {}, {}, {}, {}, {}, kShadow, {}, kTextRed};
  EXPECT_EQ(Differences(title, 16, 351, [&](int x, int y) { return palette[page.at(x, y / 21)]; }),
            "");
  EXPECT_EQ(title.at(84, 21), kTextRed);
  EXPECT_EQ(title.at(85, 21), kShadow);
  EXPECT_EQ(CountColor(title, 0, 368, 639, 383, kShadow), 640 * 16);
}

}  // namespace
}  // namespace tfquiz::testing
