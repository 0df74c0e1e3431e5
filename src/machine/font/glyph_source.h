#pragma once
// Dot patterns of the machine's characters, as the character generator holds them.

#include <array>
#include <cstdint>

namespace tfquiz {

using HalfWidthGlyph = std::array<uint8_t, 16>;   // 16 rows of 8 dots, bit 7 leftmost
using FullWidthGlyph = std::array<uint16_t, 16>;  // 16 rows of 16 dots, bit 15 leftmost

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // A JIS X 0201 character (ASCII and half-width katakana); blank when absent.
  virtual HalfWidthGlyph HalfWidth(uint8_t code) const = 0;
  // A JIS X 0208 character, row byte * 256 + cell byte; blank when absent.
  virtual FullWidthGlyph FullWidth(uint16_t jisCode) const = 0;
};

// A source without any glyph, for tests that do not look at the picture.
class BlankGlyphs : public GlyphSource {
 public:
  HalfWidthGlyph HalfWidth(uint8_t) const override { return {}; }
  FullWidthGlyph FullWidth(uint16_t) const override { return {}; }
};

}  // namespace tfquiz
