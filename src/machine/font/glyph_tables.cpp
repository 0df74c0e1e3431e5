/*
 * Stores glyphs by code in zero-filled tables; a double-byte code outside the 94 x 94 table is
 * ignored when set and reads back as an all-zero glyph.
 */
#include "machine/font/glyph_tables.h"

namespace tfquiz {

GlyphTables::GlyphTables() : fullWidth_(kJisTableSide * kJisTableSide, FullWidthGlyph{}) {}

void GlyphTables::SetFullWidth(uint16_t jisCode, const FullWidthGlyph& glyph) {
  if (auto index = JisTableIndex(jisCode)) fullWidth_[*index] = glyph;
}

void GlyphTables::SetHalfWidth(uint8_t code, const HalfWidthGlyph& glyph) {
  halfWidth_[code] = glyph;
}

FullWidthGlyph GlyphTables::FullWidth(uint16_t jisCode) const {
  if (auto index = JisTableIndex(jisCode)) return fullWidth_[*index];
  return {};
}

}  // namespace tfquiz
