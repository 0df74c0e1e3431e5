// The text screen as the machine's console keeps it: a cell per column, the cursor
// always inside the scrolling window or on the bottom row below it.

#include "machine/screen/text_screen.h"

#include "machine/run_time_error.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

void Require(bool valid) {
  if (!valid) RaiseError(error::kIllegalFunctionCall);
}

TextCell Blank(uint8_t color) { return TextCell{0x20, 0, CellPart::Single, color}; }

}  // namespace

TextScreen::TextScreen() { Reset(); }

bool TextScreen::anyCellBlinks() const {
  if (blinkScanGeneration_ != generation_) {
    blinkScanGeneration_ = generation_;
    anyCellBlinks_ = false;
    for (const auto& row : cells_) {
      for (const TextCell& cell : row) {
        if (cell.color & 16) {
          anyCellBlinks_ = true;
          return true;
        }
      }
    }
  }
  return anyCellBlinks_;
}

void TextScreen::Reset() {
  for (auto& row : cells_) row.fill(TextCell{});
  cursorRow_ = 1;
  cursorColumn_ = 1;
  wrapWaiting_ = false;
  cursorShown_ = false;
  windowTop_ = 1;
  windowBottom_ = kTextRows;
  color_ = 7;
  Touch();
}

void TextScreen::SetTextWindow(int top, int bottom) {
  Require(top >= 1 && top <= bottom && bottom <= kTextRows);
  windowTop_ = top;
  windowBottom_ = bottom;
  cursorRow_ = top;
  cursorColumn_ = 1;
  wrapWaiting_ = false;
  Touch();
}

void TextScreen::SetTextColor(int color) {
  Require(color >= 0 && color <= 31);
  color_ = static_cast<uint8_t>(color);
}

void TextScreen::MoveCursor(int row, int column) {
  Require(IsCursorRow(row) && column >= 1 && column <= kTextColumns);
  cursorRow_ = row;
  cursorColumn_ = column;
  wrapWaiting_ = false;
  Touch();
}

void TextScreen::SetCursorVisibility(CursorVisibility visibility) {
  cursorShown_ = visibility == CursorVisibility::Shown;
  Touch();
}

void TextScreen::Clear(int mode) {
  Require(mode == 0 || mode == 2);
  int firstRow = mode == 0 ? 1 : windowTop_;
  int lastRow = mode == 0 ? kTextRows : windowBottom_;
  for (int row = firstRow; row <= lastRow; ++row) cells_[row - 1].fill(Blank(color_));
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
  wrapWaiting_ = false;
  Touch();
}

void TextScreen::PrintText(std::string_view text) {
  bool afterCarriageReturn = false;
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<uint8_t>(text[i]);
    // CR LF is one line end, as in the files the texts come from; a lone LF still
    // ends the line, as the console does.
    if (byte == 0x0D) {
      LineEnd();
      afterCarriageReturn = true;
      continue;
    }
    if (byte == 0x0A) {
      if (!afterCarriageReturn) LineEnd();
      afterCarriageReturn = false;
      continue;
    }
    afterCarriageReturn = false;

    if (IsLeadByte(byte) && i + 1 < text.size()) {
      auto trail = static_cast<uint8_t>(text[++i]);
      TakeWaitingWrap();
      // The two halves never straddle rows: the last column is left blank instead.
      if (cursorColumn_ == kTextColumns) {
        PutCell(cursorRow_, cursorColumn_, Blank(color_));
        LineEnd();
      }
      PutCell(cursorRow_, cursorColumn_, TextCell{byte, trail, CellPart::Left, color_});
      PutCell(cursorRow_, cursorColumn_ + 1, TextCell{byte, trail, CellPart::Right, color_});
      ++cursorColumn_;
      Advance();
    } else {
      TakeWaitingWrap();
      PutCell(cursorRow_, cursorColumn_, TextCell{byte, 0, CellPart::Single, color_});
      Advance();
    }
  }
  Touch();
}

void TextScreen::LineEnd() {
  wrapWaiting_ = false;
  if (cursorRow_ == windowBottom_) {
    ScrollWindowUp();
  } else if (cursorRow_ == kTextRows) {
    // The bottom row below the window stays put (it holds the status line); the
    // text flows on at the window's last row.
    ScrollWindowUp();
    cursorRow_ = windowBottom_;
  } else {
    ++cursorRow_;
  }
  cursorColumn_ = 1;
  Touch();
}

void TextScreen::EraseBack(int columns) {
  int row = cursorRow_;
  int column = cursorColumn_;
  int step = 0;
  // A cursor waiting behind column 80 goes back onto it in one step.
  if (wrapWaiting_ && columns > 0) step = 1;
  for (; step < columns; ++step) {
    if (column > 1) {
      --column;
    } else if (row - 1 >= windowTop_) {
      --row;
      column = kTextColumns;
    } else {
      break;
    }
  }
  EraseFrom(row, column);
}

void TextScreen::EraseFrom(int row, int column) {
  Require(IsCursorRow(row) && column >= 1 && column <= kTextColumns);
  // A waiting wrap stands behind the character in column 80, which goes too.
  const int endColumn = wrapWaiting_ ? kTextColumns + 1 : cursorColumn_;
  if (row == cursorRow_) {
    for (int c = column; c < endColumn; ++c) PutCell(row, c, Blank(color_));
  } else {
    for (int c = column; c <= kTextColumns; ++c) PutCell(row, c, Blank(color_));
    for (int c = 1; c < endColumn; ++c) PutCell(cursorRow_, c, Blank(color_));
  }
  cursorRow_ = row;
  cursorColumn_ = column;
  wrapWaiting_ = false;
  Touch();
}

bool TextScreen::IsCursorRow(int row) const {
  return (row >= windowTop_ && row <= windowBottom_) || row == kTextRows;
}

void TextScreen::PutCell(int row, int column, const TextCell& cell) {
  TextCell& target = cells_[row - 1][column - 1];
  // Half a double-byte character cannot be shown alone: its other half goes blank,
  // keeping its colour.
  if (target.part == CellPart::Left && column < kTextColumns) {
    TextCell& right = cells_[row - 1][column];
    right = Blank(right.color);
  } else if (target.part == CellPart::Right && column > 1) {
    TextCell& left = cells_[row - 1][column - 2];
    left = Blank(left.color);
  }
  target = cell;
}

void TextScreen::Advance() {
  // Only a character past column 80 goes on in the next row: filling the row leaves
  // the cursor waiting at its end, so that a line end after it moves one row, not two,
  // and a full bottom row does not scroll before there is more to show.
  if (cursorColumn_ == kTextColumns) {
    wrapWaiting_ = true;
  } else {
    ++cursorColumn_;
  }
}

void TextScreen::TakeWaitingWrap() {
  if (wrapWaiting_) LineEnd();
}

void TextScreen::ScrollWindowUp() {
  for (int row = windowTop_; row < windowBottom_; ++row) cells_[row - 1] = cells_[row];
  cells_[windowBottom_ - 1].fill(Blank(color_));
  ++scrollCount_;
}

}  // namespace tfquiz
