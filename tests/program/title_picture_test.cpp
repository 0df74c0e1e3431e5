// The title screen as the display shows it: the shadowed banner stretched by the display
// controller, the text in front of it, the cursor, the blinking echo of a typed name and
// the banner shrinking back step by step. The expected picture is worked out from the
// banner's dot rules over the system's 16-dot fonts, not taken from the composer.

#include <gtest/gtest.h>

#include <map>

#include "machine/devices/io_map.h"
#include "program/title_menu.h"
#include "support/picture.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

using testing::BannerPage;
using testing::CountColor;
using testing::Differences;
using testing::Picture;
using testing::PixelsUnlike;
using testing::SystemFonts;
using testing::TextInk;

constexpr char kTitle[] = "\x90\x5E\x8B\x55\x83\x60\x83\x83\x83\x93\x83\x76";  // 真偽チャンプ

// The start-up palette: entry 0 &H68B, entry 8 &H000, entry 10 &HBF4, levels x 17.
constexpr Rgb kPage{136, 102, 187};
constexpr Rgb kShadow{0, 0, 0};
constexpr Rgb kFace{255, 187, 68};
constexpr Rgb kRed{255, 0, 0};

// Calls back at every wait of the program, so that the picture can be taken while the
// closing effect waits for room in the sound queue.
class WatchingHost : public testing::TestHost {
 public:
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override {
    if (onWait) onWait();
    TestHost::Pump(machine, deadlineNs, reason);
  }
  std::function<void()> onWait;
};

class TitlePictureTest : public ::testing::Test {
 protected:
  TitlePictureTest() { program.questionFilePath = "TF.QST"; }

  // The display set up as start-up leaves it, in 16 colours or the 8 fixed ones.
  void StartUp(bool fixedColours) {
    if (fixedColours) {
      machine.SetScreenMode(84, 0, std::nullopt, std::nullopt);
    } else {
      machine.SetScreenMode(84, 3, std::nullopt, std::nullopt);
      machine.SetPaletteEntry(0, 0x68B);
      machine.SetPaletteEntry(8, 0x000);
      machine.SetPaletteEntry(10, 0xBF4);
    }
    machine.SetTextWindow(1, 25);
    machine.PlayMusic("MBT120L4O3");
  }
  Picture Compose(BlinkPhase phase) const {
    Frame frame;
    ComposeFrame(machine.text, machine.graphics, SystemFonts(), phase, frame);
    return Picture::Of(frame);
  }
  // Shows the menu, takes the pictures of its first key wait in both cursor phases, and
  // chooses 4.
  void PictureTheMenu() {
    host.onKeyPressed = [&] {
      if (menuTaken) return;
      cursorOn = Compose(BlinkPhase{true, true});
      cursorOff = Compose(BlinkPhase{true, false});
      menuTaken = true;
    };
    host.PressLater("4");
    int16_t choice = 0;
    ShowTitleMenu(program, kTitle, choice);
    ASSERT_TRUE(menuTaken);
  }

  // The display of the page model at `lines` raster lines per page line, with text ink
  // in front where given.
  static std::function<Rgb(int, int)> Expected(const BannerPage& page, int lines,
                                               const Rgb (&palette)[16],
                                               const TextInk* ink = nullptr) {
    return [&page, lines, &palette, ink](int x, int y) {
      if (ink && ink->at(x, y)) return *ink->at(x, y);
      return palette[page.at(x, y / lines)];
    };
  }

  // How many pixels of raster lines firstY to lastY show the page's entry when each
  // page line fills `lines` of them.
  int EntryPixels(int entry, int lines, int firstY, int lastY) const {
    int pixels = 0;
    for (int y = firstY; y <= lastY; ++y) pixels += titlePage.Count(y / lines, entry);
    return pixels;
  }

  WatchingHost host;
  Machine machine{host};
  MachineDevices devices{machine, SystemFonts()};
  Program program{machine};
  Picture cursorOn, cursorOff;
  bool menuTaken = false;
  const BannerPage titlePage = testing::TitlePage(SystemFonts());
  const Rgb palette16[16] = {kPage, {}, {}, {}, {}, {}, {}, {}, kShadow, {}, kFace};
  const Rgb palette8[16] = {kShadow, {}, {}, {}, {}, {}, {}, {}, kShadow, {}, kRed};
};

TEST_F(TitlePictureTest, TheBannerStandsTwentyOneTimesTallerWithItsShadow) {
  StartUp(false);
  PictureTheMenu();
  const Picture& shown = cursorOff;
  // By hand, from the dots of 真 as the font holds them, 6 pixels a dot and the slant
  // 22, 21, 19, 18 for rows 0 to 3 (0 for row 15).
  const FullWidthGlyph shin = SystemFonts().FullWidth(0x3F3F);
  ASSERT_EQ(shin[0], 0x0100);   // column 7
  ASSERT_EQ(shin[1], 0x0100);   // column 7
  ASSERT_EQ(shin[2], 0x3FFC);   // columns 2-13
  ASSERT_EQ(shin[3], 0x0100);   // column 7
  ASSERT_EQ(shin[15], 0x6004);  // columns 1, 2 and 13
  // Page line 0, raster lines 0-20: face row 0 at x 16 + 42 + 22 = 80 to 85.
  for (int y : {16, 20}) {
    EXPECT_EQ(shown.at(79, y), kPage) << y;
    EXPECT_EQ(shown.at(80, y), kFace) << y;
    EXPECT_EQ(shown.at(85, y), kFace) << y;
    EXPECT_EQ(shown.at(86, y), kPage) << y;
  }
  // Page line 1, raster lines 21-41: face row 1 at 79-84, the shadow's row 0 (one pixel
  // right, one line down) left over at 85-86.
  for (int y : {21, 41}) {
    EXPECT_EQ(shown.at(78, y), kPage) << y;
    EXPECT_EQ(shown.at(79, y), kFace) << y;
    EXPECT_EQ(shown.at(84, y), kFace) << y;
    EXPECT_EQ(shown.at(85, y), kShadow) << y;
    EXPECT_EQ(shown.at(86, y), kShadow) << y;
    EXPECT_EQ(shown.at(87, y), kPage) << y;
  }
  // Page line 2, raster lines 42-62: face row 2 from 16 + 12 + 19 = 47 to 118.
  EXPECT_EQ(shown.at(46, 42), kPage);
  EXPECT_EQ(CountColor(shown, 47, 42, 118, 62, kFace), 72 * 21);
  EXPECT_EQ(shown.at(119, 62), kPage);
  // Page line 3, raster lines 63-83: the shadow's row 2 at 48-119 around face row 3 at
  // 76-81.
  EXPECT_EQ(CountColor(shown, 48, 63, 75, 83, kShadow), 28 * 21);
  EXPECT_EQ(CountColor(shown, 76, 63, 81, 83, kFace), 6 * 21);
  EXPECT_EQ(CountColor(shown, 82, 63, 119, 83, kShadow), 38 * 21);
  EXPECT_EQ(shown.at(47, 63), kPage);
  EXPECT_EQ(shown.at(120, 63), kPage);
  // Page line 16, the shadow's bottom row, fills raster lines 336-356: 真's row 15 has
  // columns 1, 2 and 13, so 17 + 6 = 23 to 34 and 17 + 78 = 95 to 100.
  EXPECT_EQ(CountColor(shown, 22, 336, 35, 351, kShadow), 12 * 16);
  EXPECT_EQ(CountColor(shown, 95, 336, 100, 351, kShadow), 6 * 16);
  EXPECT_EQ(shown.at(94, 340), kPage);

  // Every raster line between the credit line and the menu line, against the page the
  // banner rules paint: lines 16-351 show page lines 0 (5 of its 21) to 16 (16 of them).
  EXPECT_EQ(Differences(shown, 16, 351, Expected(titlePage, 21, palette16)), "");
  EXPECT_EQ(CountColor(shown, 0, 16, 639, 351, kFace), EntryPixels(10, 21, 16, 351));
  EXPECT_EQ(CountColor(shown, 0, 16, 639, 351, kShadow), EntryPixels(8, 21, 16, 351));
  // Below the banner (page lines 17 and 18) only the page colour.
  EXPECT_EQ(CountColor(shown, 0, 368, 639, 383, kPage), 640 * 16);
}

TEST_F(TitlePictureTest, TextStandsInFrontOfTheBannerInItsColours) {
  StartUp(false);
  PictureTheMenu();
  const TextInk ink = testing::TitleTextInk(SystemFonts(), "TF.QST");
  // The credit line over page line 0, the file line over page lines 18 and 19.
  EXPECT_EQ(Differences(cursorOff, 0, 15, Expected(titlePage, 21, palette16, &ink)), "");
  EXPECT_EQ(Differences(cursorOff, 384, 399, Expected(titlePage, 21, palette16, &ink)), "");
  // By hand: the full stop after "Ｑ" (columns 25-26, its dots at rows 12-13 and x 193
  // and 194) is red over the face of 偽's top row, x 16 + 96 + 60 + 22 = 194 to 199.
  ASSERT_EQ(SystemFonts().FullWidth(0x2125)[12], 0x6000);  // ．: columns 1 and 2
  ASSERT_EQ(SystemFonts().FullWidth(0x3536)[0], 0x0A20);   // 偽: columns 4, 6 and 10
  EXPECT_EQ(PixelsUnlike(cursorOff, {{193, 11, kPage},
                                     {194, 11, kFace},
                                     {193, 12, kRed},
                                     {194, 12, kRed},
                                     {195, 12, kFace},
                                     {199, 13, kFace}}),
            "");
  // Each colour's dots in its own columns: "Ｑ．" red, "Ｚ．" green, "Ｘ．" blue.
  EXPECT_EQ(CountColor(cursorOff, 176, 0, 207, 15, kRed), ink.Count(176, 0, 207, 15));
  EXPECT_EQ(CountColor(cursorOff, 208, 0, 239, 15, testing::kTextGreen),
            ink.Count(208, 0, 239, 15));
  EXPECT_EQ(CountColor(cursorOff, 240, 0, 271, 15, testing::kTextBlue), ink.Count(240, 0, 271, 15));
  EXPECT_EQ(CountColor(cursorOff, 16, 384, 151, 399, testing::kTextYellow),
            ink.Count(16, 384, 151, 399));
}

TEST_F(TitlePictureTest, TheCursorBlinksAtColumn77OfRow23) {
  StartUp(false);
  PictureTheMenu();
  // Column 77 of row 23: x 608-615, raster lines 352-367, over page lines 16 and 17
  // where the banner has no dot. A white block in one phase, the page in the other.
  EXPECT_EQ(CountColor(cursorOn, 608, 352, 615, 367, testing::kTextWhite), 8 * 16);
  EXPECT_EQ(CountColor(cursorOff, 608, 352, 615, 367, kPage), 8 * 16);
  EXPECT_EQ(cursorOn.at(607, 360), cursorOff.at(607, 360));
  EXPECT_EQ(cursorOn.at(616, 360), kPage);
  // Nothing else differs between the two phases.
  EXPECT_EQ(Differences(cursorOn, 0, 399,
                        [&](int x, int y) {
                          bool cursorCell = x >= 608 && x < 616 && y >= 352 && y < 368;
                          return cursorCell ? testing::kTextWhite : cursorOff.at(x, y);
                        }),
            "");
}

TEST_F(TitlePictureTest, WithTheFixedColoursTheFaceIsRedAndTheShadowGone) {
  StartUp(true);
  PictureTheMenu();
  // Entry 10 is taken mod 8: red; entry 8 becomes 0, black like the page.
  EXPECT_EQ(PixelsUnlike(cursorOff, {{84, 21, kRed}, {85, 21, kShadow}, {87, 21, kShadow}}), "");
  EXPECT_EQ(Differences(cursorOff, 16, 351, Expected(titlePage, 21, palette8)), "");
  EXPECT_EQ(CountColor(cursorOff, 0, 16, 639, 351, kRed), EntryPixels(10, 21, 16, 351));
}

TEST_F(TitlePictureTest, ATypedNameBlinksInYellow) {
  StartUp(false);
  // The picture is taken when Enter is pressed, with "AB" echoed over "TF" of the
  // file line at columns 13 and 14 of row 25.
  std::optional<Picture> shown, hidden;
  host.PressLater("3");
  host.PressLater("A");
  host.PressLater("B");
  host.PressLater("\r");
  host.PressLater("4");
  host.onKeyPressed = [&] {
    if (host.keys.size() != 1 || shown) return;
    shown = Compose(BlinkPhase{true, false});
    hidden = Compose(BlinkPhase{false, false});
  };
  int16_t choice = 0;
  ShowTitleMenu(program, kTitle, choice);
  ASSERT_TRUE(shown && hidden);
  TextInk echo(SystemFonts());
  echo.HalfWidth(25, 13, "AB", testing::kTextYellow);
  // Page lines 18 and 19 under row 25 are the page colour.
  EXPECT_EQ(Differences(*shown, 384, 399,
                        [&](int x, int y) {
                          if (x < 96 || x >= 112) return shown->at(x, y);
                          return echo.at(x, y) ? *echo.at(x, y) : kPage;
                        }),
            "");
  EXPECT_EQ(CountColor(*shown, 96, 384, 111, 399, testing::kTextYellow),
            echo.Count(96, 384, 111, 399));
  EXPECT_EQ(CountColor(*hidden, 96, 384, 111, 399, kPage), 16 * 16);
  // "ファイル：" does not blink: the same in both phases.
  EXPECT_EQ(Differences(*hidden, 384, 399,
                        [&](int x, int y) { return x >= 96 && x < 112 ? kPage : shown->at(x, y); }),
            "");
  EXPECT_GT(CountColor(*hidden, 16, 384, 95, 399, testing::kTextYellow), 0);
}

TEST_F(TitlePictureTest, TheBannerShrinksStepByStepToItsNormalHeight) {
  StartUp(false);
  // The first picture at each line repetition while the closing effect waits for the
  // sound queue, once rows 1 to 24 are empty and the cursor hidden.
  std::map<int, Picture> steps;
  bool chosen = false;
  host.onKeyPressed = [&] { chosen = true; };
  host.onWait = [&] {
    const int lines = machine.graphics.rasterLinesPerPageLine();
    if (chosen && machine.text.cell(23, 3).first == ' ' && !steps.count(lines))
      steps[lines] = Compose(BlinkPhase{});
  };
  host.PressLater("1");
  int16_t choice = 0;
  ShowTitleMenu(program, kTitle, choice);
  host.onWait = nullptr;
  steps[machine.graphics.rasterLinesPerPageLine()] = Compose(BlinkPhase{});
  ASSERT_EQ(machine.graphics.rasterLinesPerPageLine(), 2);

  for (int lines : {21, 20, 14, 7, 3, 2}) {
    SCOPED_TRACE(lines);
    ASSERT_TRUE(steps.count(lines));
    const Picture& step = steps.at(lines);
    // By hand: raster line lines - 1 still shows page line 0 (face at 80-85), line
    // `lines` shows page line 1 (face at 79-84, shadow at 85-86).
    EXPECT_EQ(step.at(79, lines - 1), kPage);
    EXPECT_EQ(step.at(85, lines - 1), kFace);
    EXPECT_EQ(step.at(79, lines), kFace);
    EXPECT_EQ(step.at(85, lines), kShadow);
    EXPECT_EQ(Differences(step, 0, 383, Expected(titlePage, lines, palette16)), "");
    EXPECT_EQ(CountColor(step, 0, 0, 639, 383, kFace), EntryPixels(10, lines, 0, 383));
  }
  // At the normal height the banner ends with page line 16 on raster lines 32-33.
  const Picture& normal = steps.at(2);
  EXPECT_EQ(CountColor(normal, 0, 34, 639, 383, kPage), 640 * 350);
  EXPECT_EQ(normal.at(95, 32), kShadow);
  EXPECT_EQ(normal.at(95, 33), kShadow);
}

TEST_F(TitlePictureTest, FlipFlopFourDecidesTheSecondRasterLineOfEachPageLine) {
  StartUp(false);
  host.PressLater("1");
  int16_t choice = 0;
  ShowTitleMenu(program, kTitle, choice);
  ASSERT_EQ(machine.graphics.rasterLinesPerPageLine(), 2);
  // Set (0x09): the second raster line of every page line is dark.
  machine.Out(port::kModeFlipFlops, 0x09);
  Picture dark = Compose(BlinkPhase{});
  EXPECT_EQ(Differences(
                dark, 0, 383,
                [&](int x, int y) { return y % 2 ? kShadow : palette16[titlePage.at(x, y / 2)]; }),
            "");
  EXPECT_EQ(PixelsUnlike(dark, {{80, 0, kFace}, {80, 1, kShadow}, {300, 101, kShadow}}), "");
  // Reset (0x08), as the title screen leaves it: the page line is shown twice.
  machine.Out(port::kModeFlipFlops, 0x08);
  Picture repeated = Compose(BlinkPhase{});
  EXPECT_EQ(Differences(repeated, 0, 383, Expected(titlePage, 2, palette16)), "");
  EXPECT_EQ(repeated.at(80, 1), kFace);
}

}  // namespace
}  // namespace tfquiz
