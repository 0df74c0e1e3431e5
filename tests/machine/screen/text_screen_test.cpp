// The text screen: writing, wrapping, double-byte cells, line ends and scrolling,
// clearing and the argument checks.

#include "machine/screen/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine/run_time_error.h"
#include "support/cursor_position.h"
#include "support/screen_rows.h"

namespace tfquiz {
namespace {

// あ, い, う
constexpr char kA[] = "\x82\xA0";
constexpr char kI[] = "\x82\xA2";
constexpr char kU[] = "\x82\xA4";

// Each row labelled with its number, so that scrolling shows where rows went.
void LabelRows(TextScreen& screen) {
  // Rows are reached by MoveCursor because a line end on row 25 would scroll the labels away. Call
  // this while the window is still the full screen: MoveCursor refuses most rows outside a smaller
  // one.
  for (int row = 1; row <= kTextRows; ++row) {
    screen.MoveCursor(row, 1);
    screen.PrintText("row" + std::to_string(row));
  }
}

// A blank still has a colour, and comparing cells compares it too, so tests can tell which colour
// a cell was cleared in.
TextCell Blank(uint8_t color) { return TextCell{0x20, 0, CellPart::Single, color}; }

// One call on a screen with a name for the failure message, for tests that put several calls
// through the same checks.
struct NamedCall {
  const char* name;
  std::function<void(TextScreen&)> call;
};

using testing::CursorOf;
using testing::CursorPosition;

TEST(TextScreenTest, PowerOnStateIsBlankWhiteFullWindowCursorHomeHidden) {
  TextScreen screen;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      // ASSERT stops at the first wrong cell; EXPECT could report up to 2000 of them.
      ASSERT_EQ(screen.cell(row, column), Blank(7)) << row << "," << column;
    }
  }
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 25);
  EXPECT_EQ(CursorOf(screen), (CursorPosition{1, 1}));
  EXPECT_FALSE(screen.cursorShown());
  EXPECT_EQ(screen.color(), 7);
}

TEST(TextScreenTest, ResetRestoresPowerOnState) {
  TextScreen screen;
  // Each setting is moved off its power-on value first, or the checks after Reset would prove
  // nothing. Setting the window also puts the cursor on row 3, which is why "abc" lands there and
  // cell (3, 1) is the one looked at.
  screen.SetTextWindow(3, 10);
  screen.SetTextColor(22);
  screen.SetCursorVisibility(CursorVisibility::Shown);
  screen.PrintText("abc");
  screen.Reset();
  EXPECT_EQ(screen.cell(3, 1), Blank(7));
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 25);
  EXPECT_EQ(CursorOf(screen), (CursorPosition{1, 1}));
  EXPECT_FALSE(screen.cursorShown());
  EXPECT_EQ(screen.color(), 7);
}

// Front ends wake for the blink only while something on the screen blinks.
TEST(TextScreenTest, AnyCellBlinksFollowsWritesAndClears) {
  TextScreen text;
  EXPECT_FALSE(text.anyCellBlinks());
  text.SetTextColor(6 + 16);
  text.MoveCursor(25, 79);
  text.PrintText("A");
  EXPECT_TRUE(text.anyCellBlinks());
  text.SetTextColor(7);
  // The same cell again: it was the only blinking one, so writing over it must turn the answer
  // back to false.
  text.MoveCursor(25, 79);
  text.PrintText("B");
  EXPECT_FALSE(text.anyCellBlinks()) << "written over in a steady colour";
  text.SetTextColor(2 + 16);
  text.MoveCursor(3, 1);
  text.PrintText("C");
  EXPECT_TRUE(text.anyCellBlinks());
  // Cleared cells take the current colour, blinking or not.
  text.Clear(2);
  // The cleared cells hold only spaces, yet they count: the answer goes by the colour of the
  // cells, not by whether a character is visible in them.
  EXPECT_TRUE(text.anyCellBlinks()) << "cleared in a blinking colour";
  text.SetTextColor(7);
  text.Clear(2);
  EXPECT_FALSE(text.anyCellBlinks()) << "cleared in a steady colour";
}

TEST(TextScreenTest, PrintTextWritesInCurrentColorAndCursorFollows) {
  TextScreen screen;
  screen.MoveCursor(8, 3);
  screen.SetTextColor(6);
  screen.PrintText("Q:");
  screen.SetTextColor(12);
  screen.PrintText(kA);
  EXPECT_EQ(screen.cell(8, 3), (TextCell{'Q', 0, CellPart::Single, 6}));
  EXPECT_EQ(screen.cell(8, 4), (TextCell{':', 0, CellPart::Single, 6}));
  // Both halves of a double-byte character hold both of its bytes and the colour; only the part
  // tells them apart. The cursor moves by cells: columns 3 and 4 for "Q:", 5 and 6 for this one,
  // so it ends at 7.
  EXPECT_EQ(screen.cell(8, 5), (TextCell{0x82, 0xA0, CellPart::Left, 12}));
  EXPECT_EQ(screen.cell(8, 6), (TextCell{0x82, 0xA0, CellPart::Right, 12}));
  EXPECT_EQ(CursorOf(screen), (CursorPosition{8, 7}));
  EXPECT_EQ(screen.cell(8, 7), Blank(7));
}

struct WrapCase {
  const char* name;
  int startColumn;
  std::string text;
  std::string row1;  // from the start column
  std::string row2;
  CursorPosition cursor;
};

// The cursor does not leave column 80 until another character needs room. From column 75, A to F
// fill 75 to 80 and GH go to row 2, cursor at column 3; "AB" from 79 ends with the cursor still at
// 80. A double-byte character is not split between rows: at column 80 it leaves a blank there and
// moves on whole.
TEST(TextScreenTest, TextWrapsAtColumn80) {
  const WrapCase cases[] = {
      {"single bytes run on", 75, "ABCDEFGH", "ABCDEF", "GH", {2, 3}},
      {"ending at column 80 waits there", 79, "AB", "AB", "", {1, 80}},
      {"double-byte in columns 79 and 80 fits", 79, kA, kA, "", {1, 80}},
      {"the character after column 80 goes on", 80, "AB", "A", "B", {2, 2}},
      {"double-byte after column 80 goes on", 79, std::string("AB") + kA, "AB", kA, {2, 3}},
      {"double-byte at column 80 moves whole", 79, std::string("A") + kA, "A ", kA, {2, 3}},
      {"double-byte alone at column 80",
       80,
       std::string(kA) + "B",
       " ",
       std::string(kA) + "B",
       {2, 4}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    screen.MoveCursor(1, c.startColumn);
    screen.PrintText(c.text);
    // RowText gives a row without its trailing blanks, so the expected row is trimmed as well;
    // otherwise "A " could not match.
    EXPECT_EQ(RowText(screen, 1), TrimRight(std::string(c.startColumn - 1, ' ') + c.row1));
    EXPECT_EQ(RowText(screen, 2), c.row2);
    EXPECT_EQ(CursorOf(screen), c.cursor);
  }
}

TEST(TextScreenTest, DoubleByteMovedToNextRowLeavesColumn80BlankInCurrentColor) {
  TextScreen screen;
  screen.PrintText(std::string(79, 'x'));
  // The colour changes only after the 79 steady letters, so the blank left at column 80 shows
  // whether it was written in the new colour or merely left over from before.
  screen.SetTextColor(3);
  screen.PrintText(kA);
  EXPECT_EQ(screen.cell(1, 80), Blank(3));
  EXPECT_EQ(screen.cell(2, 1), (TextCell{0x82, 0xA0, CellPart::Left, 3}));
  EXPECT_EQ(screen.cell(2, 2), (TextCell{0x82, 0xA0, CellPart::Right, 3}));
}

TEST(TextScreenTest, LeadByteAtTheEndOfTheTextIsOneCell) {
  TextScreen screen;
  screen.PrintText("a\x82");
  // With no byte to pair with, the lead byte takes one cell as a single character with a second
  // byte of 0, and the cursor moves by one column, not two.
  EXPECT_EQ(screen.cell(1, 2), (TextCell{0x82, 0, CellPart::Single, 7}));
  EXPECT_EQ(CursorOf(screen), (CursorPosition{1, 3}));
}

TEST(TextScreenTest, LeadByteTakesTheNextByteWhateverItIs) {
  TextScreen screen;
  // The literal is split because A is a hex digit and would otherwise become part of the escape.
  screen.PrintText(
      "\x82"
      "A");
  EXPECT_EQ(screen.cell(1, 1), (TextCell{0x82, 'A', CellPart::Left, 7}));
  EXPECT_EQ(screen.cell(1, 2), (TextCell{0x82, 'A', CellPart::Right, 7}));
}

// A row filled to column 80.
const std::string kFullRow(kTextColumns, 'F');

struct LineBreakCase {
  const char* name;
  std::string text;
  std::vector<std::string> rows;  // rows 1.. after printing at row 1, column 1
  CursorPosition cursor;
};

// CR ends a line and takes an LF directly behind it along; an LF on its own also ends a line, but
// takes nothing along. So "\r\n" is one and "\n\r" is two, and "\r\r\n" is a CR followed by a CR
// LF pair. After a full row the first line end uses up the waiting wrap, so no empty row appears.
TEST(TextScreenTest, CarriageReturnAndLineFeed) {
  const LineBreakCase cases[] = {
      {"CR", "A\rB", {"A", "B"}, {2, 2}},
      {"CR LF is one line end", "A\r\nB", {"A", "B"}, {2, 2}},
      {"LF alone", "A\nB", {"A", "B"}, {2, 2}},
      {"LF CR is two", "A\n\rB", {"A", "", "B"}, {3, 2}},
      {"LF LF is two", "A\n\nB", {"A", "", "B"}, {3, 2}},
      {"CR CR LF is two", "A\r\r\nB", {"A", "", "B"}, {3, 2}},
      {"CR LF LF is two", "A\r\n\nB", {"A", "", "B"}, {3, 2}},
      {"leading LF", "\nB", {"", "B"}, {2, 2}},
      {"trailing CR", "A\r", {"A", ""}, {2, 1}},
      {"CR after a full row is one line end", kFullRow + "\rB", {kFullRow, "B"}, {2, 2}},
      {"CR LF after a full row is one line end", kFullRow + "\r\nB", {kFullRow, "B"}, {2, 2}},
      {"LF after a full row is one line end", kFullRow + "\nB", {kFullRow, "B"}, {2, 2}},
      {"CR CR after a full row leaves one row", kFullRow + "\r\rB", {kFullRow, "", "B"}, {3, 2}},
  };
  for (const LineBreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    screen.PrintText(c.text);
    // Only the rows a case lists are compared; the cursor check below catches a line end too many
    // after them.
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(RowText(screen, static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
    }
    EXPECT_EQ(CursorOf(screen), c.cursor);
  }
}

TEST(TextScreenTest, LineEndAfterAFullRowMovesOneRow) {
  TextScreen screen;
  screen.MoveCursor(5, 1);
  screen.PrintText(kFullRow);
  EXPECT_EQ(CursorOf(screen), (CursorPosition{5, 80}));
  EXPECT_TRUE(screen.wrapWaiting());
  // The wrap that waits and the line end make one move together, from row 5 to 6. The second call
  // finds no wrap waiting and moves a row by itself.
  screen.LineEnd();
  EXPECT_EQ(CursorOf(screen), (CursorPosition{6, 1}));
  EXPECT_FALSE(screen.wrapWaiting());
  screen.LineEnd();
  EXPECT_EQ(CursorOf(screen), (CursorPosition{7, 1}));
}

// A full bottom row stays where it is until something more is printed.
TEST(TextScreenTest, FillingTheLastRowOfTheWindowScrollsNothingYet) {
  // The scroll has to wait for the line end, or a full bottom row would push row 1 off the screen
  // too early. From row 25 below the window the line end scrolls the window and carries on at the
  // window's bottom, hence {24, 1}.
  struct Case {
    const char* name;
    int windowBottom;
    int row;
    CursorPosition afterLineEnd;
  } cases[] = {
      {"the window's bottom row", 25, 25, {25, 1}},
      {"row 25 below the window", 24, 25, {24, 1}},
      {"the bottom row of a short window", 10, 10, {10, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    LabelRows(screen);
    screen.SetTextWindow(1, c.windowBottom);
    screen.MoveCursor(c.row, 1);
    screen.PrintText(kFullRow);
    EXPECT_EQ(screen.scrollCount(), 0u);
    EXPECT_EQ(RowText(screen, 1), "row1");
    EXPECT_EQ(RowText(screen, c.row), kFullRow);
    EXPECT_EQ(CursorOf(screen), (CursorPosition{c.row, 80}));
    screen.LineEnd();
    EXPECT_EQ(screen.scrollCount(), 1u);
    EXPECT_EQ(RowText(screen, 1), "row2");
    EXPECT_EQ(CursorOf(screen), c.afterLineEnd);
  }
}

// The row is full and the cursor waits at (3, 80). Even a move to that same place counts as a
// placing and must drop the wrap, though the cursor's position does not change.
TEST(TextScreenTest, EveryPlacingOfTheCursorDropsTheWaitingWrap) {
  const NamedCall placings[] = {
      {"move", [](TextScreen& s) { s.MoveCursor(3, 80); }},
      {"clear", [](TextScreen& s) { s.Clear(2); }},
      {"window", [](TextScreen& s) { s.SetTextWindow(1, 25); }},
      {"erase from", [](TextScreen& s) { s.EraseFrom(3, 80); }},
      {"reset", [](TextScreen& s) { s.Reset(); }},
  };
  for (const NamedCall& c : placings) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    screen.MoveCursor(3, 1);
    screen.PrintText(kFullRow);
    ASSERT_TRUE(screen.wrapWaiting());
    c.call(screen);
    EXPECT_FALSE(screen.wrapWaiting());
    // The next character goes where the cursor stands, not one row on.
    CursorPosition at = CursorOf(screen);
    screen.PrintText("x");
    EXPECT_EQ(screen.cell(at.row, at.column).first, 'x');
  }
}

TEST(TextScreenTest, ErasingTakesTheCharacterTheCursorWaitsBehind) {
  TextScreen screen;
  screen.MoveCursor(3, 78);
  screen.PrintText("abc");
  // "abc" fills columns 78 to 80 and the cursor stands on the c, not behind it. Erasing one must
  // therefore take column 80 itself and leave the cursor there; stepping back first would erase
  // the b instead.
  screen.EraseBack(1);
  EXPECT_EQ(RowText(screen, 3), std::string(77, ' ') + "ab");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{3, 80}));
  EXPECT_FALSE(screen.wrapWaiting());

  screen.PrintText("c");
  // The wrap waits again after the c. Erasing from column 79 takes b and c and leaves row 4
  // untouched.
  screen.EraseFrom(3, 79);
  EXPECT_EQ(RowText(screen, 3), std::string(77, ' ') + "a");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{3, 79}));
  EXPECT_EQ(RowText(screen, 4), "");
}

TEST(TextScreenTest, TakingTheWaitingWrapIsTheMoveTheNextCharacterMakes) {
  TextScreen screen;
  screen.MoveCursor(3, 79);
  screen.PrintText("ab");
  screen.TakeWaitingWrap();
  EXPECT_EQ(CursorOf(screen), (CursorPosition{4, 1}));
  // With no wrap waiting the call does nothing, so it may be repeated without losing a row.
  screen.TakeWaitingWrap();
  EXPECT_EQ(CursorOf(screen), (CursorPosition{4, 1}));
  screen.PrintText("c");
  EXPECT_EQ(RowText(screen, 4), "c");
}

TEST(TextScreenTest, ControlBytesOtherThanCrAndLfAreStoredAsCharacters) {
  TextScreen screen;
  // The length is given because the text holds a zero byte, where a string built from the bare
  // literal would end: six control bytes and the Z make 7.
  const std::string text(
      "\x1B\x07\x08\x09\x00\x1A"
      "Z",
      7);
  screen.PrintText(text);
  for (int column = 1; column <= 7; ++column) {
    EXPECT_EQ(screen.cell(1, column).first, static_cast<uint8_t>(text[column - 1])) << column;
    EXPECT_EQ(screen.cell(1, column).part, CellPart::Single) << column;
  }
  EXPECT_EQ(CursorOf(screen), (CursorPosition{1, 8}));
}

// Rows 5 to 10 move up by one and the old row 5 is lost. The row that comes in is blank in the
// current colour, 4, and rows 1 to 4 and 11 to 25 stay as they were.
TEST(TextScreenTest, LineEndOnWindowBottomScrollsOnlyTheWindow) {
  TextScreen screen;
  LabelRows(screen);
  screen.SetTextWindow(5, 10);
  screen.SetTextColor(4);
  screen.MoveCursor(10, 20);
  screen.LineEnd();
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(RowText(screen, row), "row" + std::to_string(row));
  for (int row = 5; row <= 9; ++row) {
    EXPECT_EQ(RowText(screen, row), "row" + std::to_string(row + 1));
  }
  for (int column = 1; column <= kTextColumns; ++column) {
    ASSERT_EQ(screen.cell(10, column), Blank(4)) << column;
  }
  for (int row = 11; row <= 25; ++row) {
    EXPECT_EQ(RowText(screen, row), "row" + std::to_string(row));
  }
  EXPECT_EQ(CursorOf(screen), (CursorPosition{10, 1}));
}

TEST(TextScreenTest, LineEndInsideTheWindowGoesToTheNextRow) {
  TextScreen screen;
  LabelRows(screen);
  screen.MoveCursor(7, 40);
  screen.LineEnd();
  EXPECT_EQ(CursorOf(screen), (CursorPosition{8, 1}));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(screen, row), "row" + std::to_string(row));
}

TEST(TextScreenTest, WrappingOnTheLastRowOfTheFullWindowScrollsTheScreen) {
  TextScreen screen;
  LabelRows(screen);
  screen.MoveCursor(25, 79);
  // A and B fill columns 79 and 80, and the C scrolls the screen before it is written. So the old
  // row 25 is on row 24 with its AB, and C stands alone on the new bottom row.
  screen.PrintText("ABC");
  EXPECT_EQ(RowText(screen, 1), "row2");
  EXPECT_EQ(RowText(screen, 24), "row25" + std::string(73, ' ') + "AB");
  EXPECT_EQ(RowText(screen, 25), "C");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{25, 2}));
}

// The error message on the bottom row: the rows above move up and the message stays.
TEST(TextScreenTest, LineEndOnRow25BelowTheWindowScrollsTheWindowAndKeepsRow25) {
  TextScreen screen;
  LabelRows(screen);
  screen.SetTextWindow(1, 24);
  screen.MoveCursor(25, 41);
  screen.PrintText("message");
  // The cursor is outside the window, and there is no row below 25 to go to. The window scrolls as
  // if the cursor had been on its bottom row, the cursor goes to that row, and row 25 takes no
  // part.
  screen.LineEnd();
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(RowText(screen, row), "row" + std::to_string(row + 1));
  }
  EXPECT_EQ(RowText(screen, 24), "");
  EXPECT_EQ(RowText(screen, 25), "row25" + std::string(35, ' ') + "message");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{24, 1}));
}

TEST(TextScreenTest, WrappingOnRow25BelowTheWindowGoesOnAtTheWindowBottom) {
  TextScreen screen;
  LabelRows(screen);
  screen.SetTextWindow(1, 24);
  screen.MoveCursor(25, 79);
  // The wrap follows the same path as a line end from row 25: AB stays there, rows 1 to 24 scroll,
  // and C opens the emptied row 24.
  screen.PrintText("ABC");
  EXPECT_EQ(RowText(screen, 23), "row24");
  EXPECT_EQ(RowText(screen, 24), "C");
  EXPECT_EQ(RowText(screen, 25), "row25" + std::string(73, ' ') + "AB");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{24, 2}));
}

TEST(TextScreenTest, ScrollCountFollowsEveryScroll) {
  TextScreen screen;
  screen.SetTextWindow(1, 24);
  screen.MoveCursor(23, 1);
  // From row 23 to 24 is a plain move. The next line end starts on the window's bottom and
  // scrolls, and so does the one from row 25 below it, which makes 2.
  screen.LineEnd();
  EXPECT_EQ(screen.scrollCount(), 0u);
  screen.LineEnd();
  EXPECT_EQ(screen.scrollCount(), 1u);
  screen.MoveCursor(25, 1);
  screen.LineEnd();
  EXPECT_EQ(screen.scrollCount(), 2u);
}

// Mode 0 goes beyond the window and blanks all 25 rows, but it leaves the window set: the cursor
// goes to row 3, its top, not to row 1.
TEST(TextScreenTest, ClearMode0BlanksEverythingInTheCurrentColor) {
  TextScreen screen;
  LabelRows(screen);
  screen.SetTextWindow(3, 20);
  screen.SetTextColor(13);
  screen.MoveCursor(25, 5);
  screen.Clear(0);
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      ASSERT_EQ(screen.cell(row, column), Blank(13)) << row << "," << column;
    }
  }
  EXPECT_EQ(CursorOf(screen), (CursorPosition{3, 1}));
}

TEST(TextScreenTest, ClearMode2BlanksTheWindowRowsOnly) {
  TextScreen screen;
  LabelRows(screen);
  screen.SetTextWindow(1, 24);
  screen.SetTextColor(5);
  screen.MoveCursor(25, 5);
  screen.Clear(2);
  for (int row = 1; row <= 24; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      ASSERT_EQ(screen.cell(row, column), Blank(5)) << row << "," << column;
    }
  }
  EXPECT_EQ(RowText(screen, 25), "row25");
  // Checking the colour shows that row 25 was left alone, not rewritten in colour 5.
  EXPECT_EQ(screen.cell(25, 1).color, 7);
  EXPECT_EQ(CursorOf(screen), (CursorPosition{1, 1}));

  screen.SetTextWindow(4, 6);
  screen.MoveCursor(25, 1);
  // "keep" covers four of the five letters of "row25", so an untouched row reads "keep5".
  screen.PrintText("keep");
  screen.Clear(2);
  EXPECT_EQ(CursorOf(screen), (CursorPosition{4, 1}));
  EXPECT_EQ(RowText(screen, 25), "keep5");
}

TEST(TextScreenTest, SetTextWindowPutsTheCursorAtItsTop) {
  TextScreen screen;
  screen.MoveCursor(20, 30);
  screen.SetTextWindow(1, 24);
  EXPECT_EQ(CursorOf(screen), (CursorPosition{1, 1}));
  // A window of one row is allowed, with top and bottom equal.
  screen.SetTextWindow(7, 7);
  EXPECT_EQ(CursorOf(screen), (CursorPosition{7, 1}));
  EXPECT_EQ(screen.windowTop(), 7);
  EXPECT_EQ(screen.windowBottom(), 7);
}

// The order matters: the window 5 to 10 is set last, which makes rows 5 and 10 its limits for the
// moves that follow. Row 25 is accepted although it lies outside the window.
TEST(TextScreenTest, GoodArgumentsAtTheLimitsAreAccepted) {
  TextScreen screen;
  EXPECT_NO_THROW(screen.SetTextWindow(1, 25));
  EXPECT_NO_THROW(screen.SetTextWindow(25, 25));
  EXPECT_NO_THROW(screen.SetTextWindow(5, 10));
  EXPECT_NO_THROW(screen.MoveCursor(5, 1));
  EXPECT_NO_THROW(screen.MoveCursor(10, 80));
  EXPECT_NO_THROW(screen.MoveCursor(25, 1));
  EXPECT_NO_THROW(screen.SetTextColor(0));
  EXPECT_NO_THROW(screen.SetTextColor(31));
  EXPECT_NO_THROW(screen.Clear(0));
  EXPECT_NO_THROW(screen.Clear(2));
}

// The arguments must be checked before anything is stored: a window of 11 to 10 may not leave 11
// behind as the top, nor send the cursor home. Row 24 is refused below this window because only
// row 25 has the exception.
TEST(TextScreenTest, BadArgumentsRaiseError5AndChangeNothing) {
  const NamedCall cases[] = {
      {"window top 0", [](TextScreen& s) { s.SetTextWindow(0, 10); }},
      {"window bottom 26", [](TextScreen& s) { s.SetTextWindow(1, 26); }},
      {"window top after bottom", [](TextScreen& s) { s.SetTextWindow(11, 10); }},
      {"window negative", [](TextScreen& s) { s.SetTextWindow(-1, 5); }},
      {"window 26-26", [](TextScreen& s) { s.SetTextWindow(26, 26); }},
      {"colour -1", [](TextScreen& s) { s.SetTextColor(-1); }},
      {"colour 32", [](TextScreen& s) { s.SetTextColor(32); }},
      {"cursor row above the window", [](TextScreen& s) { s.MoveCursor(4, 1); }},
      {"cursor row below the window", [](TextScreen& s) { s.MoveCursor(11, 1); }},
      {"cursor row 24 below the window", [](TextScreen& s) { s.MoveCursor(24, 1); }},
      {"cursor row 0", [](TextScreen& s) { s.MoveCursor(0, 1); }},
      {"cursor row 26", [](TextScreen& s) { s.MoveCursor(26, 1); }},
      {"cursor column 0", [](TextScreen& s) { s.MoveCursor(5, 0); }},
      {"cursor column 81", [](TextScreen& s) { s.MoveCursor(5, 81); }},
      {"cursor column 81 on row 25", [](TextScreen& s) { s.MoveCursor(25, 81); }},
      {"clear mode 1", [](TextScreen& s) { s.Clear(1); }},
      {"clear mode 3", [](TextScreen& s) { s.Clear(3); }},
      {"clear mode -1", [](TextScreen& s) { s.Clear(-1); }},
      {"erase from a row outside the window", [](TextScreen& s) { s.EraseFrom(2, 1); }},
      {"erase from column 81", [](TextScreen& s) { s.EraseFrom(6, 81); }},
  };
  for (const NamedCall& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    // These values all differ from the power-on state, so a call that reset something before
    // failing would show up below.
    screen.SetTextWindow(5, 10);
    screen.MoveCursor(6, 7);
    screen.PrintText("x");
    screen.SetTextColor(3);
    try {
      c.call(screen);
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), 5);
    }
    EXPECT_EQ(screen.windowTop(), 5);
    EXPECT_EQ(screen.windowBottom(), 10);
    EXPECT_EQ(CursorOf(screen), (CursorPosition{6, 8}));
    EXPECT_EQ(screen.color(), 3);
    EXPECT_EQ(RowText(screen, 6), "      x");
  }
}

struct OverwriteCase {
  const char* name;
  std::string before;  // printed at column 10
  int column;          // then this is printed here
  std::string after;
  std::string row;  // the row from column 10
};

// Writing on one half of a double-byte character must not leave the other half behind. With two of
// them in columns 10 to 13, a third at 11 and 12 cuts both, so 10 and 13 turn blank.
TEST(TextScreenTest, OverwritingHalfADoubleByteCharacterBlanksTheOtherHalf) {
  const OverwriteCase cases[] = {
      {"single over the right half", kA, 11, "x", " x"},
      {"single over the left half", kA, 10, "x", "x"},
      {"double over the right half", kA, 11, kI, std::string(" ") + kI},
      {"double straddling two doubles", std::string(kA) + kI, 11, kU, std::string(" ") + kU + " "},
      {"double exactly over a double", kA, 10, kI, kI},
  };
  for (const OverwriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    screen.MoveCursor(1, 10);
    screen.PrintText(c.before);
    screen.MoveCursor(1, c.column);
    screen.PrintText(c.after);
    EXPECT_EQ(RowText(screen, 1), TrimRight(std::string(9, ' ') + c.row));
    // The printed row alone would not show a stray half, so the parts are checked too: a Left
    // needs a Right directly after it, and a Right a Left directly before it. The ASSERTs keep the
    // neighbour's column within the row.
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = screen.cell(1, column);
      if (cell.part == CellPart::Left) {
        ASSERT_LT(column, kTextColumns);
        EXPECT_EQ(screen.cell(1, column + 1).part, CellPart::Right) << column;
      }
      if (cell.part == CellPart::Right) {
        ASSERT_GT(column, 1);
        EXPECT_EQ(screen.cell(1, column - 1).part, CellPart::Left) << column;
      }
    }
  }
}

TEST(TextScreenTest, BlankedHalfKeepsItsColor) {
  TextScreen screen;
  screen.SetTextColor(2);
  screen.PrintText(kA);
  screen.SetTextColor(5);
  screen.MoveCursor(1, 2);
  screen.PrintText("x");
  // The x is written in colour 5, but the half it orphans is blanked in its own colour, 2.
  EXPECT_EQ(screen.cell(1, 1), Blank(2));
  EXPECT_EQ(screen.cell(1, 2), (TextCell{'x', 0, CellPart::Single, 5}));
}

TEST(TextScreenTest, ScrolledInRowIsBlankInTheCurrentColor) {
  TextScreen screen;
  screen.SetTextColor(9);
  screen.MoveCursor(25, 1);
  screen.LineEnd();
  // Column 80 was not written to by anything but the scroll, so colour 9 there comes from the row
  // that scrolled in.
  EXPECT_EQ(screen.cell(25, 80), Blank(9));
}

TEST(TextScreenTest, EraseBackBlanksCharactersAndMovesTheCursorBack) {
  TextScreen screen;
  screen.MoveCursor(3, 5);
  screen.PrintText(std::string("ab") + kA);
  // The count goes by cells: the double-byte character fills columns 7 and 8, so 2 takes it whole
  // and leaves "ab" with the cursor at 7.
  screen.EraseBack(2);
  EXPECT_EQ(RowText(screen, 3), "    ab");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{3, 7}));
  screen.EraseBack(1);
  EXPECT_EQ(RowText(screen, 3), "    a");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{3, 6}));
}

TEST(TextScreenTest, EraseBackFromColumn1GoesOnAtColumn80OfTheRowAbove) {
  TextScreen screen;
  screen.MoveCursor(3, 79);
  screen.PrintText("abc");
  // The c had wrapped to column 1 of row 4. Erasing it brings the cursor to the start of that row,
  // and the second step goes on to the b in column 80 of row 3, where the cursor stays.
  screen.EraseBack(2);
  EXPECT_EQ(RowText(screen, 3), std::string(78, ' ') + "a");
  EXPECT_EQ(RowText(screen, 4), "");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{3, 80}));
}

TEST(TextScreenTest, EraseBackStopsAtTheWindowTop) {
  TextScreen screen;
  screen.SetTextWindow(3, 10);
  screen.PrintText("ab");
  // Five are asked for and only two are there; the rest of the count is dropped, without an error
  // and without touching the rows above the window.
  screen.EraseBack(5);
  EXPECT_EQ(RowText(screen, 3), "");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{3, 1}));
}

// In printing order row 25 comes before row 24 here: abc fills columns 78 to 80 of row 25 and d
// wraps to the window's bottom. Erasing from (25, 79) has to follow that path, taking b and c and
// then the d on row 24, though its row number is lower.
TEST(TextScreenTest, EraseFromJoinsRow25WithTheWindowBottom) {
  TextScreen screen;
  screen.SetTextWindow(1, 24);
  screen.MoveCursor(25, 78);
  screen.PrintText("abcd");
  ASSERT_EQ(CursorOf(screen), (CursorPosition{24, 2}));
  screen.EraseFrom(25, 79);
  EXPECT_EQ(RowText(screen, 25), std::string(77, ' ') + "a");
  EXPECT_EQ(RowText(screen, 24), "");
  EXPECT_EQ(CursorOf(screen), (CursorPosition{25, 79}));
}

TEST(TextScreenTest, GenerationRisesOnEveryChangeOfThePicture) {
  const NamedCall changes[] = {
      {"print", [](TextScreen& s) { s.PrintText("a"); }},
      {"line end", [](TextScreen& s) { s.LineEnd(); }},
      {"move cursor", [](TextScreen& s) { s.MoveCursor(2, 2); }},
      {"show cursor", [](TextScreen& s) { s.SetCursorVisibility(CursorVisibility::Shown); }},
      {"clear", [](TextScreen& s) { s.Clear(0); }},
      {"clear window", [](TextScreen& s) { s.Clear(2); }},
      {"window", [](TextScreen& s) { s.SetTextWindow(2, 20); }},
      {"erase back", [](TextScreen& s) { s.EraseBack(1); }},
      {"reset", [](TextScreen& s) { s.Reset(); }},
  };
  for (const NamedCall& c : changes) {
    SCOPED_TRACE(c.name);
    TextScreen screen;
    // The text puts the cursor at (1, 3), so erasing back has a character to take and the move to
    // (2, 2) really goes somewhere.
    screen.PrintText("xy");
    uint64_t before = screen.generation();
    c.call(screen);
    // Only a rise is asked for, not by how much, since one call may make several changes. Reset
    // must raise the number as well: starting it again from the beginning would make a changed
    // picture look old to whoever kept the earlier number.
    EXPECT_GT(screen.generation(), before);
  }
}

}  // namespace
}  // namespace tfquiz
