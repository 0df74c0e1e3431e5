/*
 * Turns screen cells into lines of text. ScreenDump joins the rows that RowUtf8 builds cell by
 * cell through CellUtf8, while ColorsDump reads the cells itself and trims nothing.
 */
#include "host/text/text_dump.h"

#include "host/text/host_text.h"
#include "host/text/utf8.h"

namespace tfquiz {

std::string CellUtf8(const TextCell& cell) {
  switch (cell.part) {
    case CellPart::Right:
      return "";
    case CellPart::Left: {
      const char pair[] = {static_cast<char>(cell.first), static_cast<char>(cell.second)};
      // The two cells together hold one Shift-JIS character, so both bytes are converted in one
      // call.
      auto utf8 = ShiftJisToUtf8(std::string_view(pair, 2));
      // A code outside the code page shows nothing over its two cells.
      return utf8 && !utf8->empty() ? *utf8 : "  ";
    }
    case CellPart::Single:
      break;
  }
  const uint8_t byte = cell.first;
  if (byte >= 0x20 && byte < 0x7F) return std::string(1, static_cast<char>(byte));
  if (byte >= 0xA1 && byte <= 0xDF) {
    // Half-width katakana, U+FF61 to U+FF9F.
    std::string utf8;
    // Byte 0xB1 lies 0x10 past 0xA1 and so gives U+FF71.
    AppendUtf8(utf8, 0xFF61 + (byte - 0xA1));
    return utf8;
  }
  return " ";
}

std::string RowUtf8(const TextScreen& screen, int row) {
  std::string line;
  // Rows and columns count from 1. A full-width space at the end survives the trimming below, as
  // its UTF-8 form ends in 0x80.
  for (int column = 1; column <= kTextColumns; ++column) line += CellUtf8(screen.cell(row, column));
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string ScreenDump(const TextScreen& screen) {
  std::string dump;
  for (int row = 1; row <= kTextRows; ++row) dump += RowUtf8(screen, row) + "\n";
  return dump;
}

std::string ColorsDump(const TextScreen& screen) {
  // One digit for each value the mask 31 leaves, so colour 17 prints as h.
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
  std::string dump;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column)
      dump += kDigits[screen.cell(row, column).color & 31];
    dump += '\n';
  }
  return dump;
}

}  // namespace tfquiz
