#pragma once
// What a row of the text screen holds, as bytes, for tests that look at the cells.

#include <string>

#include "machine/screen/text_screen.h"

namespace tfquiz {

inline std::string TrimRight(std::string text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The bytes a row shows, a double-byte character once, trailing blanks removed.
inline std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    const TextCell& cell = screen.cell(row, column);
    if (cell.part == CellPart::Right) continue;
    text.push_back(static_cast<char>(cell.first));
    if (cell.part == CellPart::Left) text.push_back(static_cast<char>(cell.second));
  }
  return TrimRight(text);
}

}  // namespace tfquiz
