// How the text screen over the graphics becomes terminal cells.

#include "frontends/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include "frontends/terminal/quadrant_fit.h"
#include "terminal_test_support.h"

namespace tfquiz {
namespace {

using testing::FakeColumns;
using testing::UniformGraphics;

constexpr Rgb kPage{85, 0, 170};
constexpr BlinkPhase kAllShown{true, true};

class TerminalPictureTest : public ::testing::Test {
 protected:
  TerminalPicture Build(BlinkPhase phase = kAllShown, ColorDepth depth = ColorDepth::TrueColor) {
    PictureBuilder builder(depth, FakeColumns);
    TerminalPicture picture;
    builder.Build(text, graphics, phase, picture);
    blinks = builder.lastPictureBlinks();
    return picture;
  }
  void PrintAt(int row, int column, int color, std::string_view bytes) {
    text.MoveCursor(row, column);
    text.SetTextColor(color);
    text.PrintText(bytes);
  }

  TextScreen text;
  GraphicsCells graphics = UniformGraphics(kPage);
  bool blinks = false;
};

TEST_F(TerminalPictureTest, BlankCellsShowTheGraphicsAsBlocks) {
  TerminalPicture picture = Build();
  const TerminalCell& cell = picture.at(5, 5);
  EXPECT_EQ(cell.kind, TerminalCell::Kind::Block);
  EXPECT_EQ(cell.blockMask, 0);
  EXPECT_EQ(cell.bg, kPage);
}

TEST_F(TerminalPictureTest, GraphicsDetailShowsAsAQuadrantBlock) {
  const Rgb face{255, 170, 0};
  graphics[2 * kTextColumns + 9].quarters = {face, kPage, face, kPage};  // row 3, column 10
  const TerminalCell cell = Build().at(3, 10);
  EXPECT_EQ(cell.kind, TerminalCell::Kind::Block);
  EXPECT_EQ(cell.blockMask, kUpperLeft | kLowerLeft);
  EXPECT_EQ(cell.fg, face);
  EXPECT_EQ(cell.bg, kPage);
}

TEST_F(TerminalPictureTest, CharacterInItsTextColourOverTheMeanOfItsGraphics) {
  graphics[0].quarters = {Rgb{0, 0, 0}, Rgb{0, 0, 0}, Rgb{200, 100, 40}, Rgb{200, 100, 40}};
  PrintAt(1, 1, 6, "Q");
  const TerminalCell cell = Build().at(1, 1);
  EXPECT_EQ(cell.kind, TerminalCell::Kind::Character);
  EXPECT_EQ(cell.text, "Q");
  EXPECT_EQ(cell.fg, (Rgb{255, 255, 0}));
  EXPECT_EQ(cell.bg, (Rgb{100, 50, 20}));
}

TEST_F(TerminalPictureTest, ReverseVideoSwapsTextColourAndGraphics) {
  PrintAt(15, 3, 4 + 8, "A ");
  TerminalPicture picture = Build();
  for (int column : {3, 4}) {
    const TerminalCell& cell = picture.at(15, column);
    EXPECT_EQ(cell.kind, TerminalCell::Kind::Character) << column;
    EXPECT_EQ(cell.fg, kPage) << column;
    EXPECT_EQ(cell.bg, (Rgb{255, 0, 0})) << column;
  }
  EXPECT_EQ(picture.at(15, 3).text, "A");
  // A reversed blank is a block of the text colour, not graphics.
  EXPECT_EQ(picture.at(15, 4).text, " ");
}

TEST_F(TerminalPictureTest, BlinkingTextHidesInTheOffPhase) {
  PrintAt(20, 10, 7 + 16, "Z");
  EXPECT_EQ(Build(kAllShown).at(20, 10).text, "Z");
  EXPECT_TRUE(blinks);
  const TerminalCell hidden = Build(BlinkPhase{false, true}).at(20, 10);
  EXPECT_EQ(hidden.kind, TerminalCell::Kind::Block);
  EXPECT_EQ(hidden.bg, kPage);
}

TEST_F(TerminalPictureTest, BlinkingBlanksDoNotCountAsBlinking) {
  PrintAt(20, 10, 7 + 16, "   ");
  Build();
  EXPECT_FALSE(blinks);
  PrintAt(20, 10, 7 + 16 + 8, " ");
  Build();
  EXPECT_TRUE(blinks) << "a reversed blank shows the text colour, so its blink is seen";
}

TEST_F(TerminalPictureTest, DoubleByteCharactersKeepEveryColumnInPlace) {
  // Wide in the terminal: one character over two columns. Ambiguous width (drawn in
  // one column): the character, then a blank, so that "x" after it stays at column 7.
  struct Case {
    const char* name;
    std::string bytes;
    std::string utf8;
    bool wide;
  } cases[] = {
      {"kanji, two columns",
       "\x90\x5E"
       "x",
       "\u771F", true},
      {"full-width letter, two columns",
       "\x82\x60"
       "x",
       "\uFF21", true},
      {"circle, one column",
       "\x81\x9B"
       "x",
       "\u25CB", false},
      {"cross, one column",
       "\x81\x7E"
       "x",
       "\u00D7", false},
  };
  for (const Case& c : cases) {
    text.Reset();
    PrintAt(13, 5, 6, c.bytes);
    TerminalPicture picture = Build();
    const TerminalCell& first = picture.at(13, 5);
    const TerminalCell& second = picture.at(13, 6);
    EXPECT_EQ(first.kind, TerminalCell::Kind::Character) << c.name;
    EXPECT_EQ(first.text, c.utf8) << c.name;
    if (c.wide) {
      EXPECT_EQ(second.kind, TerminalCell::Kind::WideRight) << c.name;
    } else {
      EXPECT_EQ(second.kind, TerminalCell::Kind::Character) << c.name;
      EXPECT_EQ(second.text, " ") << c.name;
      EXPECT_EQ(second.bg, first.bg) << c.name;
    }
    EXPECT_EQ(picture.at(13, 7).text, "x") << c.name;
  }
}

// A terminal that draws the ambiguous-width characters wide, as xterm -cjk_width
// does: ○, × and the half and full blocks in two columns, the quadrants in one.
int WideAmbiguousColumns(std::string_view utf8) {
  const long code = DecodeOneUtf8(utf8);
  if (code == 0x25CB || code == 0x00D7 || (code >= 0x2580 && code <= 0x2595)) return 2;
  return FakeColumns(utf8);
}

TEST_F(TerminalPictureTest, AmbiguousCharactersTakeTheirTwoColumnsWhereTheTerminalDrawsThemWide) {
  PrintAt(13, 5, 6,
          "\x81\x9B\x81\x7E"
          "x");  // ○×x
  // Measured once the picture was drawn already: what was drawn before counts no more.
  PictureBuilder builder(ColorDepth::TrueColor, FakeColumns);
  TerminalPicture picture;
  builder.Build(text, graphics, kAllShown, picture);
  builder.SetColumns(WideAmbiguousColumns);
  builder.Build(text, graphics, kAllShown, picture);
  EXPECT_EQ(picture.at(13, 5).text, "\u25CB");
  EXPECT_EQ(picture.at(13, 6).kind, TerminalCell::Kind::WideRight);
  EXPECT_EQ(picture.at(13, 7).text, "\u00D7");
  EXPECT_EQ(picture.at(13, 8).kind, TerminalCell::Kind::WideRight);
  EXPECT_EQ(picture.at(13, 9).text, "x");
}

TEST_F(TerminalPictureTest, GraphicsDoWithoutTheBlocksTheTerminalDrawsWide) {
  const Rgb face{255, 170, 0};
  // Upper half, left half, and a quadrant.
  graphics[0].quarters = {face, face, kPage, kPage};
  graphics[1].quarters = {face, kPage, face, kPage};
  graphics[2].quarters = {face, kPage, kPage, kPage};
  PictureBuilder builder(ColorDepth::TrueColor, WideAmbiguousColumns);
  TerminalPicture picture;
  builder.Build(text, graphics, kAllShown, picture);
  for (int column = 1; column <= 2; ++column) {
    const TerminalCell& cell = picture.at(1, column);
    EXPECT_EQ(WideAmbiguousColumns(QuadrantGlyph(cell.blockMask)), 1) << column;
    EXPECT_NE(cell.blockMask, 0) << column << ": still two colours";
  }
  EXPECT_EQ(picture.at(1, 3).blockMask, kUpperLeft) << "the quadrants stay";
}

TEST_F(TerminalPictureTest, WithoutBlockCharactersEachCellShowsTheMeanOfItsGraphics) {
  // A terminal of EUC-JP or Shift_JIS has no character for a quarter or half of a cell.
  auto noBlocks = [](std::string_view utf8) {
    const long code = DecodeOneUtf8(utf8);
    return code >= 0x2580 && code <= 0x259F ? -1 : FakeColumns(utf8);
  };
  graphics[0].quarters = {Rgb{200, 0, 0}, Rgb{200, 0, 0}, Rgb{0, 0, 100}, Rgb{0, 0, 100}};
  graphics[1].quarters = {Rgb{255, 170, 0}, kPage, kPage, kPage};
  PictureBuilder builder(ColorDepth::TrueColor, noBlocks);
  TerminalPicture picture;
  builder.Build(text, graphics, kAllShown, picture);
  const struct {
    int column;
    Rgb mean;
  } cases[] = {{1, Rgb{100, 0, 50}}, {2, Rgb{128, 43, 128}}, {3, kPage}};
  for (const auto& c : cases) {
    const TerminalCell& cell = picture.at(1, c.column);
    EXPECT_EQ(cell.kind, TerminalCell::Kind::Block) << c.column;
    EXPECT_EQ(cell.blockMask, 0) << c.column;
    EXPECT_EQ(cell.bg, c.mean) << c.column;
  }
}

TEST_F(TerminalPictureTest, WideCharacterShowsOverTheMeanOfBothCells) {
  graphics[0].quarters = {Rgb{0, 0, 0}, Rgb{0, 0, 0}, Rgb{0, 0, 0}, Rgb{0, 0, 0}};
  graphics[1].quarters = {Rgb{200, 0, 0}, Rgb{200, 0, 0}, Rgb{200, 0, 0}, Rgb{200, 0, 0}};
  PrintAt(1, 1, 7, "\x90\x5E");
  EXPECT_EQ(Build().at(1, 1).bg, (Rgb{100, 0, 0}));
}

TEST_F(TerminalPictureTest, ControlBytesAndUnknownCodesShowAsGraphics) {
  // Every byte but the line ends, as a question text may hold them.
  std::string bytes;
  for (int byte = 0; byte < 0x20; ++byte) {
    if (byte != '\r' && byte != '\n') bytes.push_back(static_cast<char>(byte));
  }
  bytes += "\x7F\x80\xA0\xFD\xFE\xFF";
  PrintAt(10, 3, 7, bytes);
  TerminalPicture picture = Build();
  for (int column = 3; column < 3 + static_cast<int>(bytes.size()); ++column) {
    EXPECT_EQ(picture.at(10, column).kind, TerminalCell::Kind::Block) << column;
  }
}

TEST_F(TerminalPictureTest, HalfCharactersWithoutTheirOtherHalfAreBlank) {
  // A lead byte at column 80 moves the character to the next row; a right half alone
  // can come from overwriting the left half.
  PrintAt(4, 10, 7, "\x90\x5E");
  PrintAt(4, 10, 7, "a");
  TerminalPicture picture = Build();
  EXPECT_EQ(picture.at(4, 10).text, "a");
  EXPECT_EQ(picture.at(4, 11).kind, TerminalCell::Kind::Block);
}

TEST_F(TerminalPictureTest, CursorFollowsTheMachineAndItsPhase) {
  text.MoveCursor(23, 77);
  text.SetCursorVisibility(CursorVisibility::Shown);
  EXPECT_EQ(Build(kAllShown).cursor, (TerminalCursor{true, 23, 77}));
  EXPECT_FALSE(Build(BlinkPhase{true, false}).cursor.shown);
  text.SetCursorVisibility(CursorVisibility::Hidden);
  EXPECT_FALSE(Build(kAllShown).cursor.shown);
}

TEST_F(TerminalPictureTest, PaletteDepthSnapsAndMergesColours) {
  // Two quarter colours that the 256 colours show alike make a single-colour cell.
  graphics[0].quarters = {Rgb{250, 0, 0}, Rgb{255, 4, 0}, Rgb{250, 0, 0}, Rgb{255, 4, 0}};
  PrintAt(2, 1, 6, "Q");
  TerminalPicture picture = Build(kAllShown, ColorDepth::Palette256);
  EXPECT_EQ(picture.at(1, 1).blockMask, 0);
  EXPECT_EQ(picture.at(1, 1).bg, (Rgb{255, 0, 0}));
  EXPECT_EQ(picture.at(2, 1).bg, Palette256Rgb(Nearest256(kPage)));
}

}  // namespace
}  // namespace tfquiz

namespace tfquiz {
namespace {

TEST(MeasureGraphicsCells, AveragesEachQuarterOfEachCell) {
  // Cell (row 3, column 7) covers x 48-55, y 32-47. Its upper left quarter is white,
  // the lower right half red and half black; everything else stays black.
  Frame frame;
  for (int y = 32; y < 40; ++y) {
    for (int x = 48; x < 52; ++x) frame.at(x, y) = Rgb{255, 255, 255};
  }
  for (int y = 40; y < 48; ++y) {
    for (int x = 52; x < 54; ++x) frame.at(x, y) = Rgb{255, 0, 0};
  }
  frame.at(639, 399) = Rgb{0, 0, 64};  // one dot of 32 in the last cell's last quarter
  GraphicsCells cells;
  MeasureGraphicsCells(frame, cells);
  const GraphicsCell& cell = cells[2 * kTextColumns + 6];
  EXPECT_EQ(cell.quarters[0], (Rgb{255, 255, 255}));
  EXPECT_EQ(cell.quarters[1], (Rgb{0, 0, 0}));
  EXPECT_EQ(cell.quarters[2], (Rgb{0, 0, 0}));
  EXPECT_EQ(cell.quarters[3], (Rgb{128, 0, 0}));
  EXPECT_EQ(cell.Mean(), (Rgb{96, 64, 64}));
  EXPECT_EQ(cells[2 * kTextColumns + 5].quarters[1], (Rgb{0, 0, 0})) << "the neighbour on the left";
  EXPECT_EQ(cells.back().quarters[3], (Rgb{0, 0, 2}));
  EXPECT_EQ(cells.back().quarters[2], (Rgb{0, 0, 0}));
}

}  // namespace
}  // namespace tfquiz
