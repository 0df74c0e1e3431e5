// The composed 640 x 400 picture against the machine's display rules: palette levels,
// the eight fixed colours, line repetition, the dark lines of mode flip-flop 4, and text
// in front of the graphics with reverse, blinking and the cursor. Glyph dots come from
// the system's 16-dot fonts; every colour below is worked out by hand.

#include "machine/screen/display_composer.h"

#include <gtest/gtest.h>

#include "support/picture.h"

namespace tfquiz {
namespace {

using testing::CountColor;
using testing::Differences;
using testing::GlyphDot;
using testing::Picture;
using testing::PixelsUnlike;
using testing::SystemFonts;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGrey{119, 119, 119};  // default entry 8: level 7 x 17

class ComposerTest : public ::testing::Test {
 protected:
  ComposerTest() { graphics.SetModes(DisplayMode::Lines200, ColorMode::Analog16); }

  Picture Graphics() {
    Frame frame;
    ComposeGraphics(graphics, frame);
    return Picture::Of(frame);
  }
  Picture Composed(BlinkPhase phase = {}) {
    Frame frame;
    ComposeFrame(text, graphics, SystemFonts(), phase, frame);
    return Picture::Of(frame);
  }
  void FillPage(int entry) { graphics.FillBox(0, 0, 639, 199, entry); }
  // Sixteen stripes 40 pixels wide, entry i from x = 40 i.
  void PaintStripes() {
    for (int entry = 0; entry < 16; ++entry)
      graphics.FillBox(40 * entry, 0, 40 * entry + 39, 199, entry);
  }

  GraphicsScreen graphics;
  TextScreen text;
};

TEST_F(ComposerTest, PaletteLevelsAreWidenedBySeventeen) {
  // &HGRB: green in bits 8-11, red 4-7, blue 0-3; a level L shows as 17 L, so 15 is 255.
  struct Case {
    uint16_t grb;
    Rgb rgb;
  } cases[] = {
      {0x000, {0, 0, 0}},       {0xFFF, {255, 255, 255}}, {0x68B, {136, 102, 187}},
      {0xBF4, {255, 187, 68}},  {0x123, {34, 17, 51}},    {0x1E0, {238, 17, 0}},
      {0xF00, {0, 255, 0}},     {0x0F0, {255, 0, 0}},     {0x00F, {0, 0, 255}},
      {0x777, {119, 119, 119}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grb);
    graphics.SetPaletteEntry(5, c.grb);
    FillPage(5);
    Picture picture = Graphics();
    EXPECT_EQ(CountColor(picture, 0, 0, 639, 399, c.rgb), 640 * 400)
        << Differences(picture, 0, 399, [&](int, int) { return c.rgb; });
  }
}

TEST_F(ComposerTest, ModeChangeGivesTheDefaultPalette) {
  // Blue bit 0, red bit 1, green bit 2: level 15 below 8, level 10 (170) above, 8 grey.
  const Rgb expected[16] = {
      {0, 0, 0},     {0, 0, 255},     {255, 0, 0},   {255, 0, 255},   {0, 255, 0}, {0, 255, 255},
      {255, 255, 0}, {255, 255, 255}, kGrey,         {0, 0, 170},     {170, 0, 0}, {170, 0, 170},
      {0, 170, 0},   {0, 170, 170},   {170, 170, 0}, {170, 170, 170},
  };
  graphics.SetPaletteEntry(3, 0x123);
  graphics.SetModes(DisplayMode::Lines200, ColorMode::Digital8);
  graphics.SetModes(DisplayMode::Lines200, ColorMode::Analog16);
  PaintStripes();
  Picture picture = Graphics();
  EXPECT_EQ(Differences(picture, 0, 399, [&](int x, int) { return expected[x / 40]; }), "");
}

TEST_F(ComposerTest, EightFixedColoursIgnoreThePaletteAndTakeEntriesModEight) {
  const Rgb fixed[8] = {{0, 0, 0},   {0, 0, 255},   {255, 0, 0},   {255, 0, 255},
                        {0, 255, 0}, {0, 255, 255}, {255, 255, 0}, {255, 255, 255}};
  graphics.SetModes(DisplayMode::Lines200, ColorMode::Digital8);
  graphics.SetPaletteEntry(2, 0x000);
  graphics.SetPaletteEntry(7, 0x68B);
  PaintStripes();
  Picture picture = Graphics();
  EXPECT_EQ(Differences(picture, 0, 399, [&](int x, int) { return fixed[x / 40 % 8]; }), "");
  // The title's face, entry 10, shows red; its shadow, entry 8, black like the page.
  EXPECT_EQ(picture.at(10 * 40, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(picture.at(8 * 40, 0), kBlack);
}

TEST_F(ComposerTest, EveryPageLineIsShownAsOftenAsTheControllerSays) {
  // Page lines 5, 18 and 19 white on black: each fills `lines` raster lines from
  // lines x its number, and nothing is shown beyond the page.
  graphics.SetPaletteEntry(7, 0xFFF);
  for (int pageLine : {5, 18, 19}) graphics.FillBox(0, pageLine, 639, pageLine, 7);
  for (int lines : {1, 2, 3, 21}) {
    SCOPED_TRACE(lines);
    graphics.SetRasterLinesPerPageLine(lines);
    Picture picture = Graphics();
    EXPECT_EQ(Differences(picture, 0, 399,
                          [&](int, int y) {
                            int pageLine = y / lines;
                            bool lit = pageLine == 5 || pageLine == 18 || pageLine == 19;
                            return lit ? kWhite : kBlack;
                          }),
              "");
  }
  // By hand at 21 lines: page line 5 on raster lines 105-125, line 19 on 399 alone.
  graphics.SetRasterLinesPerPageLine(21);
  Picture stretched = Graphics();
  EXPECT_EQ(PixelsUnlike(stretched, {{0, 104, kBlack},
                                     {0, 105, kWhite},
                                     {639, 125, kWhite},
                                     {0, 126, kBlack},
                                     {0, 377, kBlack},
                                     {0, 378, kWhite},
                                     {0, 399, kWhite}}),
            "");
  EXPECT_EQ(CountColor(stretched, 0, 0, 639, 399, kWhite), 640 * (21 + 21 + 1));
}

TEST_F(ComposerTest, FlipFlopFourDarkensTheSecondRasterLineOfEveryPageLine) {
  graphics.SetPaletteEntry(7, 0xFFF);
  FillPage(7);
  graphics.SetRepeatedLinesBlank(true);
  Picture dark = Graphics();
  EXPECT_EQ(Differences(dark, 0, 399, [](int, int y) { return y % 2 ? kBlack : kWhite; }), "");
  EXPECT_EQ(CountColor(dark, 0, 0, 639, 399, kBlack), 640 * 200);
  graphics.SetRepeatedLinesBlank(false);
  Picture repeated = Graphics();
  EXPECT_EQ(CountColor(repeated, 0, 0, 639, 399, kWhite), 640 * 400);
}

// The 8 x 16 cell of (row, column) from its top-left pixel.
int CellX(int column) { return (column - 1) * 8; }
int CellY(int row) { return (row - 1) * 16; }

TEST_F(ComposerTest, TextDotsStandInTheirColourOverTheGraphics) {
  // The eight text colours: 1 blue, 2 green, 4 red, and their mixtures, over grey.
  const Rgb ink[8] = {{0, 0, 0},   {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                      {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  FillPage(8);
  const HalfWidthGlyph z = SystemFonts().HalfWidth('Z');
  for (int color = 0; color < 8; ++color) {
    SCOPED_TRACE(color);
    text.Reset();
    text.SetTextColor(color);
    text.MoveCursor(3, 5);
    text.PrintText("Z");
    Picture picture = Composed();
    EXPECT_EQ(Differences(picture, 0, 399,
                          [&](int x, int y) {
                            int dx = x - CellX(5), dy = y - CellY(3);
                            bool inCell = dx >= 0 && dx < 8 && dy >= 0 && dy < 16;
                            return inCell && GlyphDot(z, dy, dx) ? ink[color] : kGrey;
                          }),
              "");
    // By hand: the top bar of "Z" is its dot row 1, seven dots from the left edge.
    EXPECT_EQ(picture.at(32, 33), ink[color]);
    EXPECT_EQ(picture.at(38, 33), ink[color]);
    EXPECT_EQ(picture.at(39, 33), kGrey);
    EXPECT_EQ(picture.at(32, 32), kGrey);
    EXPECT_EQ(CountColor(picture, 32, 32, 39, 47, ink[color]), 7 + 11 + 7);
  }
}

TEST_F(ComposerTest, AFullWidthCharacterSpansTwoCells) {
  FillPage(8);
  text.SetTextColor(7);
  text.MoveCursor(5, 10);
  text.PrintText("\x91\x8D");  // 総, JIS 0x416D
  const FullWidthGlyph sou = SystemFonts().FullWidth(0x416D);
  Picture picture = Composed();
  EXPECT_EQ(Differences(picture, 0, 399,
                        [&](int x, int y) {
                          int dx = x - CellX(10), dy = y - CellY(5);
                          bool inCells = dx >= 0 && dx < 16 && dy >= 0 && dy < 16;
                          return inCells && GlyphDot(sou, dy, dx) ? kWhite : kGrey;
                        }),
            "");
}

TEST_F(ComposerTest, ReverseFillsTheCellAndCutsTheGlyphOut) {
  FillPage(8);
  const HalfWidthGlyph z = SystemFonts().HalfWidth('Z');
  text.SetTextColor(2 + 8);
  text.MoveCursor(3, 5);
  text.PrintText("Z");
  Picture picture = Composed();
  const Rgb green{0, 255, 0};
  EXPECT_EQ(Differences(picture, 0, 399,
                        [&](int x, int y) {
                          int dx = x - CellX(5), dy = y - CellY(3);
                          bool inCell = dx >= 0 && dx < 8 && dy >= 0 && dy < 16;
                          if (!inCell) return kGrey;
                          return GlyphDot(z, dy, dx) ? kGrey : green;
                        }),
            "");
  EXPECT_EQ(PixelsUnlike(picture, {{32, 32, green}, {32, 33, kGrey}, {39, 33, green}}), "");
  EXPECT_EQ(CountColor(picture, 32, 32, 39, 47, green), 8 * 16 - 25);
  // Reverse without blinking is the same in the other blink phase.
  EXPECT_EQ(Differences(Composed(BlinkPhase{false, true}), 0, 399,
                        [&](int x, int y) { return picture.at(x, y); }),
            "");
}

TEST_F(ComposerTest, BlinkingTextIsShownInOnePhaseAndGoneInTheOther) {
  FillPage(8);
  text.SetTextColor(4 + 16);
  text.MoveCursor(3, 5);
  text.PrintText("Z");
  const Rgb red{255, 0, 0};
  Picture shown = Composed(BlinkPhase{true, true});
  EXPECT_EQ(shown.at(32, 33), red);
  EXPECT_EQ(CountColor(shown, 0, 0, 639, 399, red), 25);
  Picture gone = Composed(BlinkPhase{false, true});
  EXPECT_EQ(gone.at(32, 33), kGrey);
  EXPECT_EQ(CountColor(gone, 0, 0, 639, 399, kGrey), 640 * 400);
  // Text that does not blink stays in both phases.
  text.SetTextColor(4);
  text.MoveCursor(3, 5);
  text.PrintText("Z");
  EXPECT_EQ(CountColor(Composed(BlinkPhase{false, true}), 0, 0, 639, 399, red), 25);
}

TEST_F(ComposerTest, TheShownCursorIsABlockInItsPhaseOnly) {
  FillPage(8);
  text.SetTextColor(7);
  text.MoveCursor(7, 20);
  text.SetCursorVisibility(CursorVisibility::Shown);
  // A blank cell in white: the block covers raster lines 96-111 of x 152-159.
  auto block = [](int x, int y) {
    bool inCell = x >= 152 && x < 160 && y >= 96 && y < 112;
    return inCell ? kWhite : kGrey;
  };
  Picture on = Composed(BlinkPhase{true, true});
  EXPECT_EQ(Differences(on, 0, 399, block), "");
  EXPECT_EQ(CountColor(on, 0, 0, 639, 399, kWhite), 8 * 16);
  Picture off = Composed(BlinkPhase{true, false});
  EXPECT_EQ(CountColor(off, 0, 0, 639, 399, kGrey), 640 * 400);
  text.SetCursorVisibility(CursorVisibility::Hidden);
  EXPECT_EQ(CountColor(Composed(BlinkPhase{true, true}), 0, 0, 639, 399, kGrey), 640 * 400);
}

}  // namespace
}  // namespace tfquiz
