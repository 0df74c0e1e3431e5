// Sixel images of the composed picture, read back by a small sixel reader of the
// test's own: every pixel in its colour (to within sixel's percent steps), drawn only
// where the image says, and nothing painted outside the bands of a change.

#include "frontends/terminal/sixel_encoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace tfquiz {
namespace {

// What a terminal holds after reading sixel images: a colour per pixel, or none where
// no image painted.
class SixelCanvas {
 public:
  SixelCanvas(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

  // Paints one DCS ... ST image from its top left; false when it is not one.
  bool Read(const std::string& bytes) {
    const size_t begin = bytes.find("\x1BP");
    const size_t end = bytes.find("\x1B\\", begin);
    if (begin == std::string::npos || end == std::string::npos) return false;
    size_t at = bytes.find('q', begin);
    if (at == std::string::npos || at > end) return false;
    ++at;
    int x = 0, band = 0, color = 0;
    while (at < end) {
      const char c = bytes[at];
      if (c == '"') {  // raster attributes: skipped
        ++at;
        while (at < end &&
               (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';'))
          ++at;
      } else if (c == '#') {
        ++at;
        std::vector<int> numbers = Numbers(bytes, at, end);
        color = numbers.at(0);
        if (numbers.size() == 5) {
          if (numbers[1] != 2) return false;
          palette_.resize(std::max<size_t>(palette_.size(), static_cast<size_t>(color) + 1));
          palette_[static_cast<size_t>(color)] =
              Rgb{FromPercent(numbers[2]), FromPercent(numbers[3]), FromPercent(numbers[4])};
        }
      } else if (c == '!') {
        ++at;
        const int count = Numbers(bytes, at, end).at(0);
        Paint(x, band, color, bytes[at++], count);
        x += count;
      } else if (c == '$') {
        x = 0;
        ++at;
      } else if (c == '-') {
        x = 0;
        ++band;
        ++at;
      } else if (c >= '?' && c <= '~') {
        Paint(x, band, color, c, 1);
        ++x;
        ++at;
      } else {
        return false;
      }
    }
    return true;
  }
  const std::optional<Rgb>& at(int x, int y) const {
    return pixels_[static_cast<size_t>(y) * width_ + x];
  }

 private:
  static uint8_t FromPercent(int percent) {
    return static_cast<uint8_t>((percent * 255 + 50) / 100);
  }
  static std::vector<int> Numbers(const std::string& bytes, size_t& at, size_t end) {
    std::vector<int> numbers{0};
    while (at < end && (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == ';')) {
      if (bytes[at] == ';')
        numbers.push_back(0);
      else
        numbers.back() = numbers.back() * 10 + (bytes[at] - '0');
      ++at;
    }
    return numbers;
  }
  void Paint(int x, int band, int color, char sixel, int count) {
    const int bits = sixel - '?';
    for (int i = 0; i < count; ++i) {
      for (int row = 0; row < 6; ++row) {
        const int y = band * 6 + row;
        if (!(bits & (1 << row))) continue;
        ASSERT_LT(x + i, width_);
        ASSERT_LT(y, height_);
        pixels_[static_cast<size_t>(y) * width_ + x + i] = palette_.at(static_cast<size_t>(color));
      }
    }
  }

  int width_, height_;
  std::vector<std::optional<Rgb>> pixels_;
  std::vector<Rgb> palette_;
};

// Within the rounding of a channel to whole percent and back.
bool CloseTo(Rgb a, Rgb b) {
  auto near = [](uint8_t x, uint8_t y) { return x > y ? x - y <= 1 : y - x <= 1; };
  return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

// A picture with shapes that cross the six-row bands and end in the last, short one
// (400 = 66 x 6 + 4), single pixels, long runs and the machine's kinds of colour.
Frame TestFrame(int variant) {
  Frame frame;
  const Rgb colors[] = {{0, 0, 0},      {136, 102, 187}, {255, 255, 255}, {17, 34, 51},
                        {255, 170, 68}, {0, 255, 255},   {238, 0, 119}};
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      int index = 1;
      if ((x / 7 + y / 5 + variant) % 5 == 0) index = 4;
      if (x == y) index = 2;
      if (y >= 395 && x % 3 == 0) index = 3;
      if (x == 639 && y % 2) index = 5;
      if (variant && x >= 100 && x < 140 && y >= 200 && y < 217) index = 6;
      frame.at(x, y) = colors[index];
    }
  }
  return frame;
}

std::string Difference(const SixelCanvas& canvas, const Frame& frame, int scale) {
  for (int y = 0; y < kFrameHeight * scale; ++y) {
    for (int x = 0; x < kFrameWidth * scale; ++x) {
      const Rgb want = frame.at(x / scale, y / scale);
      const std::optional<Rgb>& got = canvas.at(x, y);
      if (!got || !CloseTo(*got, want)) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
               (got ? std::to_string(got->r) + "," + std::to_string(got->g) + "," +
                          std::to_string(got->b)
                    : "not painted");
      }
    }
  }
  return "";
}

TEST(SixelEncoder, EveryPixelComesBackInItsColour) {
  for (int scale : {1, 2}) {
    const Frame frame = TestFrame(0);
    SixelEncoder encoder;
    std::string out;
    encoder.Encode(frame, scale, PixelArea{}, out);
    SixelCanvas canvas(kFrameWidth * scale, kFrameHeight * scale);
    ASSERT_TRUE(canvas.Read(out)) << "scale " << scale;
    EXPECT_EQ(Difference(canvas, frame, scale), "") << "scale " << scale;
  }
}

TEST(SixelEncoder, ColoursAreGivenInWholePercent) {
  Frame frame;
  for (Rgb& pixel : frame.pixels) pixel = Rgb{17, 34, 51};
  SixelEncoder encoder;
  std::string out;
  encoder.Encode(frame, 1, PixelArea{}, out);
  // 17, 34 and 51 of 255 are 6.7, 13.3 and 20 percent; one register, no other.
  EXPECT_NE(out.find("#0;2;7;13;20"), std::string::npos) << out.substr(0, 60);
  EXPECT_EQ(out.find("#1;"), std::string::npos);
  // The image sets no background (P2 = 1) and is 640 x 400 at aspect 1:1.
  EXPECT_EQ(out.rfind("\x1BP0;1;0q\"1;1;640;400", 0), 0u);
}

TEST(SixelEncoder, AChangePaintsItsBandsOnlyAndBringsTheNewPicture) {
  const Frame before = TestFrame(0);
  Frame after = before;
  // Rows 200 to 216, columns 100 to 139: bands 33 (198-203) to 36 (216-221).
  for (int y = 200; y < 217; ++y) {
    for (int x = 100; x < 140; ++x) after.at(x, y) = Rgb{238, 0, 119};
  }
  const PixelArea area = ChangedArea(before, after);
  ASSERT_EQ(area, (PixelArea{100, 200, 140, 217}));

  SixelEncoder encoder;
  std::string first, second;
  encoder.Encode(before, 1, PixelArea{}, first);
  encoder.Encode(after, 1, area, second);
  SixelCanvas alone(kFrameWidth, kFrameHeight);
  ASSERT_TRUE(alone.Read(second));
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const bool inBands = y >= 198 && y < 222 && x >= 100 && x < 140;
      if (!inBands) {
        ASSERT_FALSE(alone.at(x, y)) << "painted at " << x << "," << y;
      }
    }
  }
  SixelCanvas both(kFrameWidth, kFrameHeight);
  ASSERT_TRUE(both.Read(first));
  ASSERT_TRUE(both.Read(second));
  EXPECT_EQ(Difference(both, after, 1), "");
  EXPECT_LT(second.size(), first.size() / 4);
}

TEST(SixelEncoder, ChangedAreaIsTheBoxAroundEveryDifference) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;
    PixelArea area;
  } cases[] = {
      {"nothing", {}, PixelArea{0, 0, 0, 0}},
      {"one pixel", {{5, 7}}, PixelArea{5, 7, 6, 8}},
      {"two corners", {{639, 0}, {0, 399}}, PixelArea{0, 0, 640, 400}},
      {"on one row", {{10, 3}, {20, 3}}, PixelArea{10, 3, 21, 4}},
  };
  for (const Case& c : cases) {
    Frame before, after;
    for (auto [x, y] : c.changed) after.at(x, y) = Rgb{1, 2, 3};
    EXPECT_EQ(ChangedArea(before, after), c.area) << c.name;
  }
}

TEST(SixelEncoder, ATerminalThatPaintsWhatIsLeftGetsTheWholePictureEachTime) {
  // mlterm paints the pixels an image leaves out in its background colour: a change
  // goes as the whole picture, which says so (P2=0).
  Frame before, after;
  after.at(300, 200) = Rgb{255, 255, 255};
  SixelEncoder keeping, painting;
  painting.SetKeepsUnpainted(false);
  std::string kept, whole;
  keeping.Encode(before, 1, PixelArea{}, kept);
  painting.Encode(before, 1, PixelArea{}, whole);
  kept.clear();
  whole.clear();
  const PixelArea area = ChangedArea(before, after);
  keeping.Encode(after, 1, area, kept);
  painting.Encode(after, 1, area, whole);
  EXPECT_EQ(kept.rfind("\x1BP0;1;0q", 0), 0u);
  EXPECT_EQ(whole.rfind("\x1BP0;0;0q\"1;1;640;400", 0), 0u);
  EXPECT_NE(kept.find(std::string(33, '-')), std::string::npos) << "the bands above skipped";
  EXPECT_EQ(whole.find("--"), std::string::npos) << "every band painted";
  EXPECT_LT(kept.size(), whole.size());
}

}  // namespace
}  // namespace tfquiz
