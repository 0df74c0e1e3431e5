#pragma once
// What the terminal front end's tests share: a terminal's idea of character widths,
// graphics cells of one colour, and a check that a virtual terminal shows a picture.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "frontends/terminal/character_width.h"
#include "frontends/terminal/quadrant_fit.h"
#include "frontends/terminal/terminal_picture.h"
#include "virtual_terminal.h"

namespace tfquiz::testing {

// As a UTF-8 terminal counts: ASCII and half-width katakana one column, the ambiguous
// ○ and × and the block elements one column too, every other character two.
inline int FakeColumns(std::string_view utf8) {
  long code = DecodeOneUtf8(utf8);
  if (code < 0x20) return -1;
  if (code < 0x7F) return 1;
  if (code >= 0xFF61 && code <= 0xFF9F) return 1;
  if (code == 0x25CB || code == 0x00D7) return 1;
  if (code >= 0x2580 && code <= 0x259F) return 1;
  return 2;
}

inline GraphicsCells UniformGraphics(Rgb color) {
  GraphicsCells cells;
  for (GraphicsCell& cell : cells) cell.quarters = {color, color, color, color};
  return cells;
}

inline std::string ColorName(std::optional<Rgb> c) {
  if (!c) return "default";
  return "(" + std::to_string(c->r) + "," + std::to_string(c->g) + "," + std::to_string(c->b) + ")";
}

inline int MaskOfGlyph(const std::string& glyph) {
  for (int mask = 0; mask < 16; ++mask) {
    if (QuadrantGlyph(static_cast<uint8_t>(mask)) == glyph) return mask;
  }
  return -1;
}

// Whether the virtual terminal shows picture with its top left cell at (originRow + 1,
// originColumn + 1); the first difference, or "".
inline std::string PictureDifference(const VirtualTerminal& terminal,
                                     const TerminalPicture& picture, int originRow = 0,
                                     int originColumn = 0) {
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TerminalCell& want = picture.at(row, column);
      const VirtualTerminal::Cell& got = terminal.at(originRow + row, originColumn + column);
      const std::string where =
          "row " + std::to_string(row) + " column " + std::to_string(column) + ": ";
      switch (want.kind) {
        case TerminalCell::Kind::WideRight:
          if (!got.wideRight) return where + "should be covered by a wide character";
          break;
        case TerminalCell::Kind::Character:
          if (got.text != want.text)
            return where + "text '" + got.text + "' instead of '" + want.text + "'";
          if (got.bg != want.bg)
            return where + "background " + ColorName(got.bg) + " instead of " + ColorName(want.bg);
          if (want.text != " " && got.fg != want.fg) {
            return where + "foreground " + ColorName(got.fg) + " instead of " + ColorName(want.fg);
          }
          break;
        case TerminalCell::Kind::Block: {
          const int shownMask = MaskOfGlyph(got.text);
          if (shownMask < 0) return where + "'" + got.text + "' is no block";
          for (int quarter = 0; quarter < 4; ++quarter) {
            std::optional<Rgb> wanted = (want.blockMask >> quarter) & 1 ? want.fg : want.bg;
            std::optional<Rgb> shown = (shownMask >> quarter) & 1 ? got.fg : got.bg;
            if (shown != wanted) {
              return where + "quarter " + std::to_string(quarter) + " shows " + ColorName(shown) +
                     " instead of " + ColorName(wanted);
            }
          }
          break;
        }
      }
    }
  }
  return "";
}

}  // namespace tfquiz::testing
