#pragma once
// The 80 x 25 text screen: cells of character and colour, the cursor and the
// scrolling window. Rows and columns count from 1 as the machine's calls do.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tfquiz {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// Which part of a character a cell holds: a single-byte character, or the left or
// right half of a double-byte one.
enum class CellPart : uint8_t { Single, Left, Right };

struct TextCell {
  uint8_t first = 0x20;  // the byte, or the lead byte of a double-byte character
  uint8_t second = 0;    // the trail byte of a double-byte character
  CellPart part = CellPart::Single;
  uint8_t color = 7;  // 0-7 colour, +8 reverse, +16 blinking
  bool operator==(const TextCell&) const = default;
};

enum class CursorVisibility { Hidden, Shown };

class TextScreen {
 public:
  TextScreen();

  const TextCell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  // After a character in column 80 the cursor waits there: the next character goes on
  // in the next row, and a line end moves there only once.
  bool wrapWaiting() const { return wrapWaiting_; }
  bool cursorShown() const { return cursorShown_; }
  int windowTop() const { return windowTop_; }
  int windowBottom() const { return windowBottom_; }
  uint8_t color() const { return color_; }
  // Raised by every change that can alter the picture.
  uint64_t generation() const { return generation_; }
  // Raised by every scroll of the window, so that a line editor can follow its text.
  uint64_t scrollCount() const { return scrollCount_; }
  // Whether any cell blinks; the cells are looked at again only after a change.
  bool anyCellBlinks() const;

  // The calls of the machine; each raises error 5 for an argument out of range.
  void SetTextWindow(int top, int bottom);
  void SetTextColor(int color);
  void MoveCursor(int row, int column);
  void SetCursorVisibility(CursorVisibility visibility);
  // 0: the whole screen; 2: the window's rows. The cursor goes to column 1 of the
  // window's top row.
  void Clear(int mode);
  // Writes at the cursor, which follows. A CR (or an LF not after a CR) is a line end;
  // every other byte is a character. A character past column 80 goes on in the next
  // row; a double-byte character that would not fit in the row moves whole to it.
  void PrintText(std::string_view text);
  // Column 1 of the next row, the window scrolling at its bottom; on row 25 below the
  // window, the window scrolls and the cursor goes to its bottom row. A waiting wrap
  // is this same move, so it is taken, not added to.
  void LineEnd();
  // Makes the move a waiting wrap stands for, as the next character would, so that a
  // line editor knows where that character's cells begin.
  void TakeWaitingWrap();
  // Erases the character under the cursor's left neighbour, for line editing: moves
  // the cursor back over one character (both cells of a double-byte one) and blanks it.
  // From column 1 it goes on at column 80 of the row above, never above the window.
  void EraseBack(int columns);
  // Blanks every cell from (row, column) up to the cursor (column 80 included when the
  // cursor waits behind it) and puts the cursor there; when the rows differ, (row,
  // column) to the end of its row and the cursor's row from column 1 (the rows need
  // not be neighbours: a line end on row 25 below the window goes on at the window's
  // bottom row).
  void EraseFrom(int row, int column);
  // Resets to the power-on state: blank, white, window 1-25, cursor home and hidden.
  void Reset();

 private:
  // Inside the window, or the bottom row below it.
  bool IsCursorRow(int row) const;
  void PutCell(int row, int column, const TextCell& cell);
  void Advance();
  void ScrollWindowUp();
  void Touch() { ++generation_; }

  std::array<std::array<TextCell, kTextColumns>, kTextRows> cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool wrapWaiting_ = false;
  bool cursorShown_ = false;
  int windowTop_ = 1;
  int windowBottom_ = kTextRows;
  uint8_t color_ = 7;
  uint64_t generation_ = 0;
  uint64_t scrollCount_ = 0;
  mutable uint64_t blinkScanGeneration_ = UINT64_MAX;
  mutable bool anyCellBlinks_ = false;
};

// The machine's PRINT USING for "#" fields: literal text unchanged, a run of n "#" a
// right-aligned field of n columns for the next value, a value too wide as "%" and
// all its digits. Shift-JIS aware; no line end.
std::string FormatNumbers(std::string_view format, const int16_t* values, size_t valueCount);

}  // namespace tfquiz
