// The picture in pixels: how far it is enlarged, which frames send an image at all,
// and where the terminal's own cursor stands for the machine's.

#include "frontends/terminal/pixel_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "machine/font/glyph_source.h"

namespace tfquiz {
namespace {

bool HasImage(const std::string& out) {
  return out.find("\x1BP") != std::string::npos || out.find("\x1B_G") != std::string::npos;
}

TEST(PixelPicture, ScaleIsTheLargestWholeEnlargementThatFits) {
  struct Case {
    int widthPx, heightPx, scale;
  } cases[] = {
      {640, 400, 1},   {639, 400, 0},  {640, 399, 0}, {1280, 800, 2},
      {1300, 1000, 2}, {1920, 799, 1}, {0, 0, 0},     {484, 329, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureScale(TerminalPixels{80, 25, c.widthPx, c.heightPx}), c.scale)
        << c.widthPx << "x" << c.heightPx;
  }
}

// An 8K screen either way up is a screen; a pixel more a side, or in all, is none.
TEST(PixelPicture, OnlyScreensUpTo8KAreBelieved) {
  struct Case {
    int64_t widthPx, heightPx;
    bool beyond;
  } cases[] = {
      {640, 400, false},  {7680, 4320, false},  {4320, 7680, false},
      {7681, 4320, true}, {4320, 7681, true},   {7680, 4321, true},
      {5000, 7000, true}, {65535, 65535, true}, {80LL * 2000000000, 25LL * 2000000000, true},
      {0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BeyondAnyScreen(c.widthPx, c.heightPx), c.beyond) << c.widthPx << "x" << c.heightPx;
  }
}

TEST(PixelPicture, FitIsWholeEnlargementElseShrunkElseNone) {
  struct Case {
    int widthPx, heightPx;
    std::optional<PictureFit> fit;
  } cases[] = {
      {0, 0, PictureFit{1, {}}},  // unknown: at the terminal's size
      {640, 400, PictureFit{1, {}}},
      {1300, 1000, PictureFit{2, {}}},
      {480, 312, PictureFit{1, {480, 300}}},
      {330, 210, PictureFit{1, {320, 200}}},
      {300, 312, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(TerminalPixels{80, 25, c.widthPx, c.heightPx}, PixelProtocol::Kitty),
              c.fit)
        << c.widthPx << "x" << c.heightPx;
  }
}

// What xterm paints of a sixel image taller than its text area, measured under Xvfb
// (xterm -ti vt340, DejaVu Sans Mono at 10 to 16 pixels): the bands of six pixel
// rows that start at or above the top of its last text row.
TEST(PixelPicture, SixelIsPaintedToTheBandsThatStartAboveTheLastRow) {
  struct Case {
    int rows, cellHeightPx, paintedPx;
  } cases[] = {
      {24, 15, 348}, {25, 15, 366}, {26, 15, 378}, {27, 15, 396},
      {24, 13, 300}, {25, 13, 318}, {24, 17, 396}, {24, 19, 438},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SixelPaintedHeight(c.rows, c.cellHeightPx), c.paintedPx)
        << c.rows << " rows of " << c.cellHeightPx;
  }
}

// A sixel picture stays above the strip xterm leaves unpainted; a kitty one takes
// every row.
TEST(PixelPicture, SixelFitsTheHeightItIsPaintedTo) {
  struct Case {
    TerminalPixels terminal;
    PictureFit sixel, kitty;
  } cases[] = {
      // xterm's 80 x 24 in 7 x 15 cells, with its border of 2: 560 x 360 in cells.
      {{80, 24, 564, 364}, {1, {556, 348}}, {1, {560, 350}}},
      // 6 x 13 cells: the shrunk picture's 300 rows are all painted.
      {{80, 24, 484, 316}, {1, {480, 300}}, {1, {480, 300}}},
      // Exactly one picture in 8 x 16 cells: its last 10 rows would stay unpainted.
      {{80, 25, 640, 400}, {1, {624, 390}}, {1, {}}},
      // Twice the picture in 16 x 32 cells: the larger would lose 26 rows.
      {{80, 25, 1280, 800}, {1, {}}, {2, {}}},
      {{110, 32, 774, 484}, {1, {}}, {1, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.terminal.widthPx) + "x" + std::to_string(c.terminal.heightPx));
    EXPECT_EQ(FitPicture(c.terminal, PixelProtocol::Sixel), c.sixel);
    EXPECT_EQ(FitPicture(c.terminal, PixelProtocol::Kitty), c.kitty);
  }
}

class PixelPictureFrames : public ::testing::TestWithParam<PixelProtocol> {
 protected:
  std::string Present(BlinkPhase phase = {}) {
    std::string out;
    picture.Present(text, graphics, phase, out);
    return out;
  }
  BlankGlyphs glyphs;
  TextScreen text;
  GraphicsScreen graphics;
  PixelPicture picture{GetParam(), glyphs};
};

TEST_P(PixelPictureFrames, AnImageOnlyWhenThePictureChanged) {
  picture.Resize(TerminalPixels{110, 32, 660, 416}, 1);
  const std::string first = Present();
  EXPECT_TRUE(HasImage(first));
  EXPECT_NE(first.find("\x1B[2J"), std::string::npos) << "the first image starts on a clear screen";
  EXPECT_FALSE(HasImage(Present()));

  // A reverse cell shows as a block of the text colour: a small image.
  text.SetTextColor(7 + 8);
  text.MoveCursor(3, 5);
  text.PrintText("A");
  const std::string changed = Present();
  EXPECT_TRUE(HasImage(changed));
  EXPECT_EQ(changed.find("\x1B[2J"), std::string::npos);
  EXPECT_LT(changed.size(), first.size());

  picture.Invalidate();
  EXPECT_NE(Present().find("\x1B[2J"), std::string::npos);
}

TEST_P(PixelPictureFrames, TheCursorIsDrawnInTheImageAndItsBlinkSendsItsCellAlone) {
  // kitty and foot hide their own cursor under an image: the picture draws it, as the
  // window does, and the terminal's stays hidden at the cursor's cell.
  picture.Resize(TerminalPixels{110, 32, 660, 416}, 1);
  text.SetCursorVisibility(CursorVisibility::Shown);
  text.MoveCursor(23, 77);
  const std::string first = Present(BlinkPhase{true, true});
  const std::string off = Present(BlinkPhase{true, false});
  const std::string on = Present(BlinkPhase{true, true});
  EXPECT_TRUE(HasImage(off));
  EXPECT_TRUE(HasImage(on));
  EXPECT_LT(on.size() * 3, first.size()) << "the cursor's cell, not the picture";
  EXPECT_EQ(Present(BlinkPhase{true, true}), "\x1B[28;103H\x1B[?25l") << "no change, no image";
  // The middle of cell (23, 77) is pixel (612, 360); in cells of 6 x 13 that is the
  // terminal's row 28, column 103.
  EXPECT_TRUE(on.ends_with("\x1B[28;103H\x1B[?25l")) << on;
  if (GetParam() == PixelProtocol::Sixel) {
    // Only the bands of the cursor's row, 352 to 367: from band 58 on.
    EXPECT_NE(on.find(std::string(58, '-') + "#"), std::string::npos);
  }

  text.SetCursorVisibility(CursorVisibility::Hidden);
  const std::string hidden = Present();
  EXPECT_TRUE(hidden.ends_with("\x1B[?25l"));
}

TEST_P(PixelPictureFrames, AShrunkPictureIsSmallerAndTheCursorFollowsIt) {
  picture.Resize(TerminalPixels{80, 25, 640, 400}, 1);
  const size_t whole = Present().size();
  picture.Resize(TerminalPixels{80, 24, 480, 312}, *FitPicture({80, 24, 480, 312}, GetParam()));
  text.SetCursorVisibility(CursorVisibility::Shown);
  text.MoveCursor(23, 77);
  const std::string shrunk = Present();
  EXPECT_TRUE(HasImage(shrunk));
  EXPECT_LT(shrunk.size(), whole);
  if (GetParam() == PixelProtocol::Sixel) {
    EXPECT_NE(shrunk.find("\"1;1;480;300"), std::string::npos) << "raster of the shrunk size";
  } else {
    EXPECT_NE(shrunk.find("s=480,v=300"), std::string::npos);
  }
  // The middle of cell (23, 77), pixel (612, 360), is (459, 270) shrunk by 3/4; in cells
  // of 6 x 13 that is the terminal's row 21, column 77.
  EXPECT_NE(shrunk.find("\x1B[21;77H\x1B[?25l"), std::string::npos);
}

// The terminal cell a "CSI row;column H CSI ?25l" places the (hidden) cursor at.
struct TerminalCell {
  int row = 0, column = 0;
};

TerminalCell CursorCellOf(const std::string& out) {
  TerminalCell cell;
  const size_t at = out.rfind("\x1B[");
  if (at == std::string::npos || at < 2) return cell;
  const size_t place = out.rfind("\x1B[", at - 1);
  if (place == std::string::npos ||
      std::sscanf(out.c_str() + place, "\x1B[%d;%dH", &cell.row, &cell.column) != 2)
    return {};
  return cell;
}

// At every enlargement the terminal's cursor stands in the terminal cell that covers
// the middle of the machine's cursor cell as enlarged (8 x 16 dots times the scale,
// from the top left): written out for the corners, and checked for every cell.
TEST_P(PixelPictureFrames, TheCursorStandsOnTheMachinesCellAtEveryScale) {
  struct Geometry {
    const char* name;
    TerminalPixels terminal;
    int cellWidthPx, cellHeightPx;
  } geometries[] = {
      {"6 x 13 cells", {110, 32, 660, 416}, 6, 13},
      {"7 x 15 cells", {200, 60, 1400, 900}, 7, 15},
      {"8 x 16 cells", {240, 75, 1920, 1200}, 8, 16},
      {"10 x 21 cells", {200, 58, 2000, 1218}, 10, 21},
  };
  for (const Geometry& g : geometries) {
    for (int scale = 1; scale <= 3; ++scale) {
      SCOPED_TRACE(::testing::Message() << g.name << ", scale " << scale);
      if (PictureScale(g.terminal) < scale) continue;
      picture.Resize(g.terminal, scale);
      text.SetCursorVisibility(CursorVisibility::Shown);
      Present();
      for (int row : {1, 2, 7, 13, 24, 25}) {
        for (int column : {1, 2, 33, 40, 79, 80}) {
          text.MoveCursor(row, column);
          const TerminalCell cell = CursorCellOf(Present());
          const int middleX = ((column - 1) * 8 + 4) * scale;
          const int middleY = ((row - 1) * 16 + 8) * scale;
          ASSERT_LE((cell.column - 1) * g.cellWidthPx, middleX) << row << "," << column;
          ASSERT_GT(cell.column * g.cellWidthPx, middleX) << row << "," << column;
          ASSERT_LE((cell.row - 1) * g.cellHeightPx, middleY) << row << "," << column;
          ASSERT_GT(cell.row * g.cellHeightPx, middleY) << row << "," << column;
        }
      }
    }
  }
  // Worked out: 8 x 16 cells at scale 3, the machine's cell (25, 80) has its middle at
  // pixel (1908, 1176), in the terminal's row 74, column 239; (1, 1) at (12, 24), in
  // row 2, column 2.
  // The cursor is drawn in the image, so each move sends its cells; the terminal's own
  // stays hidden at the cell.
  picture.Resize(TerminalPixels{240, 75, 1920, 1200}, 3);
  text.MoveCursor(12, 40);
  Present();
  text.MoveCursor(25, 80);
  std::string moved = Present();
  EXPECT_TRUE(HasImage(moved));
  EXPECT_TRUE(moved.ends_with("\x1B[74;239H\x1B[?25l")) << moved.substr(moved.size() - 20);
  text.MoveCursor(1, 1);
  moved = Present();
  EXPECT_TRUE(HasImage(moved));
  EXPECT_TRUE(moved.ends_with("\x1B[2;2H\x1B[?25l")) << moved.substr(moved.size() - 20);
  // At scale 2 in 7 x 15 cells: (13, 40) has its middle at (632, 400): row 27, column 91.
  picture.Resize(TerminalPixels{200, 60, 1400, 900}, 2);
  Present();
  text.MoveCursor(13, 40);
  moved = Present();
  EXPECT_TRUE(HasImage(moved));
  EXPECT_TRUE(moved.ends_with("\x1B[27;91H\x1B[?25l")) << moved.substr(moved.size() - 20);
}

INSTANTIATE_TEST_SUITE_P(Protocols, PixelPictureFrames,
                         ::testing::Values(PixelProtocol::Sixel, PixelProtocol::Kitty));

}  // namespace
}  // namespace tfquiz
