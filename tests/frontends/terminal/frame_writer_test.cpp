// The frame writer: only what changed, placed by column, and nothing a terminal could
// take for anything but characters, colours and positions.

#include "frontends/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <utility>

#include "terminal_test_support.h"

namespace tfquiz {
namespace {

using testing::FakeColumns;
using testing::PictureDifference;
using testing::UniformGraphics;
using testing::VirtualTerminal;

constexpr Rgb kPage{85, 0, 170};
constexpr BlinkPhase kAllShown{true, true};

class FrameWriterTest : public ::testing::Test {
 protected:
  // Builds the picture of the text screen and writes it; returns the bytes.
  std::string Frame() {
    builder.Build(text, graphics, phase, picture);
    std::string out;
    writer.Update(picture, out);
    terminal.Feed(out);
    return out;
  }
  void PrintAt(int row, int column, int color, std::string_view bytes) {
    text.MoveCursor(row, column);
    text.SetTextColor(color);
    text.PrintText(bytes);
  }
  void ExpectTerminalShowsPicture(int originRow = 0, int originColumn = 0) {
    EXPECT_EQ(PictureDifference(terminal, picture, originRow, originColumn), "");
    EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  }

  TextScreen text;
  GraphicsCells graphics = UniformGraphics(kPage);
  BlinkPhase phase = kAllShown;
  PictureBuilder builder{ColorDepth::TrueColor, FakeColumns};
  TerminalPicture picture;
  FrameWriter writer{ColorDepth::TrueColor};
  VirtualTerminal terminal{kTextColumns, kTextRows, FakeColumns};
};

TEST_F(FrameWriterTest, FirstFrameClearsAndDrawsEveryCell) {
  PrintAt(1, 23, 4, "\x82\x70\x81\x44");  // Ｑ．
  std::string out = Frame();
  EXPECT_EQ(out.rfind("\x1B[?25l\x1B[0m\x1B[2J", 0), 0u)
      << "the cursor hidden, the screen cleared first";
  ExpectTerminalShowsPicture();
  // One positioning per row: all cells of a row form one run.
  EXPECT_EQ(std::count(terminal.sequences().begin(), terminal.sequences().end(), "H"), kTextRows);
}

TEST_F(FrameWriterTest, UnchangedPictureWritesNothing) {
  Frame();
  EXPECT_EQ(Frame(), "");
}

TEST_F(FrameWriterTest, OnlyTheChangedCellsAreWritten) {
  PrintAt(8, 55, 6, "  0    0");
  Frame();
  PrintAt(8, 55, 6, "  1    0");
  std::string out = Frame();
  // The colours are still those of the last cell written.
  EXPECT_EQ(out, "\x1B[8;57H1");
  ExpectTerminalShowsPicture();
}

TEST_F(FrameWriterTest, EachRunIsPlacedByItsColumn) {
  Frame();
  PrintAt(3, 10, 7, "ab");
  PrintAt(3, 20, 7, "c");
  PrintAt(24, 80, 7, "d");
  std::string out = Frame();
  EXPECT_NE(out.find("\x1B[3;10H"), std::string::npos);
  EXPECT_NE(out.find("\x1B[3;20H"), std::string::npos);
  EXPECT_NE(out.find("\x1B[24;80H"), std::string::npos);
  EXPECT_EQ(std::count(out.begin(), out.end(), 'H'), 3);
  ExpectTerminalShowsPicture();
}

TEST_F(FrameWriterTest, OriginCentresThePicture) {
  VirtualTerminal large(100, 30, FakeColumns);
  writer.SetOrigin(2, 10);
  PrintAt(1, 1, 7, "top left");
  PrintAt(25, 73, 7, "corner");
  builder.Build(text, graphics, phase, picture);
  std::string out;
  writer.Update(picture, out);
  large.Feed(out);
  EXPECT_EQ(PictureDifference(large, picture, 2, 10), "");
  EXPECT_TRUE(large.faults().empty());
  EXPECT_EQ(large.at(1, 1).bg, std::nullopt) << "the margin keeps the terminal's own background";
  EXPECT_EQ(large.at(3, 11).text, "t");
}

TEST_F(FrameWriterTest, CursorShownAtItsCellAndHiddenWhileDrawing) {
  text.MoveCursor(23, 77);
  text.SetCursorVisibility(CursorVisibility::Shown);
  Frame();
  EXPECT_TRUE(terminal.cursorShown());
  EXPECT_EQ(terminal.cursorRow(), 23);
  EXPECT_EQ(terminal.cursorColumn(), 77);

  // The blink's off half: only the cursor goes.
  phase.cursorShown = false;
  EXPECT_EQ(Frame(), "\x1B[?25l");
  phase.cursorShown = true;
  EXPECT_EQ(Frame(), "\x1B[?25h");

  // Text typed at the cursor: drawn with the cursor hidden, which then comes back at
  // its new place.
  text.PrintText("3");
  std::string out = Frame();
  EXPECT_EQ(out.rfind("\x1B[?25l", 0), 0u) << out;
  EXPECT_TRUE(terminal.cursorShown());
  EXPECT_EQ(terminal.cursorColumn(), 78);
  ExpectTerminalShowsPicture();

  text.SetCursorVisibility(CursorVisibility::Hidden);
  EXPECT_EQ(Frame(), "\x1B[?25l");
}

TEST_F(FrameWriterTest, WideCharactersAreWrittenWholeFromTheirLeftColumn) {
  PrintAt(10, 3, 7, "abcd");
  Frame();
  PrintAt(10, 3, 7, "\x90\x5E\x8B\x55");  // 真偽 over the four letters
  std::string out = Frame();
  EXPECT_EQ(out, "\x1B[10;3H\u771F\u507D") << "one run, no blank for the covered columns";
  ExpectTerminalShowsPicture();
  // Back to narrow characters: every column is written again.
  PrintAt(10, 4, 7, "xy");
  Frame();
  ExpectTerminalShowsPicture();
  EXPECT_EQ(terminal.RowText(10).substr(0, 6), "  \u0020xy\u0020") << terminal.RowText(10);
}

TEST_F(FrameWriterTest, AmbiguousWidthCharactersArePaddedSoColumnsStay) {
  PrintAt(15, 3, 7,
          "\x81\x9B"
          ": ok \x81\x7E"
          ": no");
  Frame();
  ExpectTerminalShowsPicture();
  const std::string expected = "  \u25CB : ok \u00D7 : no";
  EXPECT_EQ(terminal.RowText(15).substr(0, expected.size()), expected);
  EXPECT_EQ(terminal.at(15, 5).text, ":");
  EXPECT_EQ(terminal.at(15, 12).text, ":");
}

TEST_F(FrameWriterTest, BlockTakesTheOrientationThatNeedsNoColourChange) {
  const Rgb face{255, 170, 0};
  // Row 1: page, then a cell whose upper half is page, lower half face.
  graphics[1].quarters = {kPage, kPage, face, face};
  Frame();
  graphics[2].quarters = {kPage, kPage, face, face};
  std::string out = Frame();
  // The colours left by the cell before: no SGR at all, only the glyph.
  EXPECT_EQ(out.find("\x1B[3"), std::string::npos) << out;
  EXPECT_EQ(out.find("48;"), std::string::npos) << out;
  ExpectTerminalShowsPicture();
}

TEST_F(FrameWriterTest, PlainBackgroundIsWrittenAsBlanks) {
  // A reversed character leaves the page's colour as the foreground; the plain page
  // after it still goes out as blanks on a page background, so that text copied from
  // the terminal is blanks, not block characters.
  PrintAt(1, 1, 7 + 8, "A");
  PrintAt(2, 1, 7 + 8, "B");
  std::string out = Frame();
  EXPECT_EQ(out.find("\u2588"), std::string::npos);
  EXPECT_EQ(terminal.RowText(1).substr(0, 3), "A  ");
  ExpectTerminalShowsPicture();
}

// Without colours (NO_COLOR) the terminal's own two: figures (the banner's face,
// text) in its foreground, the ground (the page, the banner's shadow) in its
// background, reverse video where the ground is on top; no colour is ever sent.
TEST(FrameWriterMonochrome, FiguresInTheForegroundAndReverseVideoWhereTheGroundIsOnTop) {
  const Rgb page{136, 102, 187}, face{255, 187, 68}, shadow{0, 0, 0};
  TextScreen text;
  GraphicsCells graphics = UniformGraphics(page);
  graphics[2 * kTextColumns].quarters = {face, face, face, face};      // row 3
  graphics[3 * kTextColumns].quarters = {face, face, shadow, shadow};  // row 4
  graphics[4 * kTextColumns].quarters = {shadow, shadow, page, page};  // row 5: all ground
  graphics[5 * kTextColumns].quarters = {face, face, face, face};      // row 6, under text
  auto print = [&](int row, int color, std::string_view bytes) {
    text.MoveCursor(row, 1);
    text.SetTextColor(color);
    text.PrintText(bytes);
  };
  print(1, 1, "A");      // blue, darker than mid grey: still a figure
  print(2, 1 + 8, "B");  // blue reversed: a bar of the foreground all the same
  print(6, 6, "C");      // over a figure
  PictureBuilder builder(ColorDepth::Monochrome, FakeColumns);
  TerminalPicture picture;
  builder.Build(text, graphics, kAllShown, picture);
  FrameWriter writer(ColorDepth::Monochrome);
  std::string out;
  writer.Update(picture, out);
  // The quarters each cell shows in the terminal's foreground, read from the bytes:
  // a block's own, or the rest of them in reverse video; and its character.
  struct Shown {
    std::string text;
    int figure = 0;
  };
  std::map<std::pair<int, int>, Shown> shown;
  int row = 1, column = 1;
  bool reversed = false;
  for (size_t at = 0; at < out.size();) {
    if (out[at] == '\x1B') {
      const size_t end = out.find_first_not_of("0123456789;?", at + 2);
      ASSERT_NE(end, std::string::npos);
      const std::string parameters = out.substr(at + 2, end - at - 2);
      if (out[end] == 'H') std::sscanf(parameters.c_str(), "%d;%d", &row, &column);
      if (out[end] == 'm') reversed = parameters == "7";
      at = end + 1;
      continue;
    }
    const size_t length = static_cast<uint8_t>(out[at]) < 0x80 ? 1 : 3;
    const std::string glyph = out.substr(at, length);
    at += length;
    int mask = -1;
    for (int m = 0; m < 16; ++m)
      if (QuadrantGlyph(static_cast<uint8_t>(m)) == glyph) mask = m;
    const int figure = mask < 0 ? (reversed ? 0 : -1) : (reversed ? 15 - mask : mask);
    shown[std::make_pair(row, column++)] = Shown{mask < 0 ? glyph : "", figure};
  }
  const struct {
    int row;
    std::string text;
    int figure;  // -1: a character in the foreground
  } cases[] = {
      {1, "A", -1},                       // blue, darker than mid grey: text is still a figure
      {2, "B", 0},                        // reversed: in the ground's colour on the figure's
      {3, "", 15},                        // the face
      {4, "", kUpperLeft | kUpperRight},  // its upper half over the shadow
      {5, "", 0},                         // ground alone
      {6, "C", 0},                        // text over the face: the ground's colour on it
  };
  for (const auto& c : cases) {
    const Shown& cell = shown[std::make_pair(c.row, 1)];
    EXPECT_EQ(cell.text, c.text) << c.row;
    EXPECT_EQ(cell.figure, c.figure) << c.row;
  }
  for (size_t at = out.find("\x1B["); at != std::string::npos; at = out.find("\x1B[", at + 2)) {
    const size_t end = out.find_first_not_of("0123456789;?", at + 2);
    if (end == std::string::npos || out[end] != 'm') continue;
    const std::string sgr = out.substr(at + 2, end - at - 2);
    EXPECT_TRUE(sgr == "0" || sgr == "7" || sgr == "27") << "SGR " << sgr;
  }
}

TEST_F(FrameWriterTest, ControlBytesInTextNeverReachTheTerminal) {
  // A question text that tries to clear the screen, ring the bell and set the title.
  PrintAt(10, 3, 7,
          "\x1B[2J\x07\x1B]2;owned\x07\x9B"
          "31m\x1B"
          "c\x08\x7F\x00 end");
  std::string out = Frame();
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  EXPECT_EQ(std::count(terminal.sequences().begin(), terminal.sequences().end(), "2J"), 1)
      << "only the writer's own clear";
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(terminal.RowText(10).find("[2J"), 3u) << terminal.RowText(10);
  ExpectTerminalShowsPicture();
}

TEST_F(FrameWriterTest, InvalidateRedrawsEverything) {
  Frame();
  writer.Invalidate();
  std::string out = Frame();
  EXPECT_NE(out.find("\x1B[2J"), std::string::npos);
  ExpectTerminalShowsPicture();
}

TEST_F(FrameWriterTest, ByteCounts) {
  // A uniform screen costs a positioning per row and a blank per cell; a one-line
  // change costs a few dozen bytes.
  std::string full = Frame();
  EXPECT_LT(full.size(), 2000u + 400);
  PrintAt(15, 3, 11, "\x90\xB3\x89\xF0\x81\x49");  // 正解！
  EXPECT_LT(Frame().size(), 100u);
}

TEST_F(FrameWriterTest, RandomScreensAlwaysEndUpShownExactly) {
  // Whatever the sequence of changes, the terminal shows the last picture: narrow,
  // wide and one-column double-byte characters overwriting each other, colours,
  // reverse and blinking text, graphics under them.
  std::mt19937 random(2024);
  const std::string pieces[] = {"a",        "Z",        " ",    "\x90\x5E", "\x8B\x55",
                                "\x81\x9B", "\x81\x7E", "\xB1", "\x1B",     "  "};
  const Rgb colors[] = {kPage, Rgb{0, 0, 0}, Rgb{255, 170, 0}, Rgb{119, 119, 119}};
  for (int round = 0; round < 200; ++round) {
    for (int change = 0; change < 20; ++change) {
      text.MoveCursor(1 + random() % kTextRows, 1 + random() % kTextColumns);
      text.SetTextColor(static_cast<int>(random() % 32));
      text.PrintText(pieces[random() % std::size(pieces)]);
      GraphicsCell& cell = graphics[random() % graphics.size()];
      for (Rgb& quarter : cell.quarters) quarter = colors[random() % std::size(colors)];
    }
    phase = BlinkPhase{random() % 2 == 0, random() % 2 == 0};
    text.SetCursorVisibility(random() % 2 ? CursorVisibility::Shown : CursorVisibility::Hidden);
    Frame();
    ASSERT_EQ(PictureDifference(terminal, picture), "") << "round " << round;
    ASSERT_TRUE(terminal.faults().empty()) << terminal.faults().front();
    ASSERT_EQ(terminal.cursorShown(), picture.cursor.shown) << "round " << round;
    if (picture.cursor.shown) {
      ASSERT_EQ(terminal.cursorRow(), picture.cursor.row);
      ASSERT_EQ(terminal.cursorColumn(), picture.cursor.column);
    }
  }
}

TEST(TerminalColumns, AsTheCLibrarySaysUnderAUtf8Locale) {
  struct Case {
    const char* utf8;
    int columns;
  } cases[] = {
      {"a", 1},      {"\uFF71", 1}, {"\u771F", 2}, {"\uFF21", 2},
      {"\u3000", 2}, {"\u25CB", 1}, {"\u00D7", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalColumns(c.utf8), c.columns) << c.utf8;
  EXPECT_LT(TerminalColumns("ab"), 1) << "not one character";
  EXPECT_LT(TerminalColumns("\xC0\xAF"), 1) << "not valid UTF-8";
}

TEST(TerminalColumnsAmbiguousWide, TwoColumnsForWhatAWideTerminalDrawsWide) {
  struct Case {
    const char* utf8;
    int columns;
  } cases[] = {
      {"a", 1},      {"\uFF71", 1}, {"\u771F", 2}, {"\u25CB", 2}, {"\u00D7", 2},
      {"\u2580", 2}, {"\u2590", 2}, {"\u2588", 2}, {"\u2596", 1}, {"\u259F", 1},
      {"\u0391", 2}, {"\u2500", 2}, {"\u22BF", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalColumnsAmbiguousWide(c.utf8), c.columns) << c.utf8;
  EXPECT_LT(TerminalColumnsAmbiguousWide("\x07"), 1) << "not printable";
}

}  // namespace
}  // namespace tfquiz
