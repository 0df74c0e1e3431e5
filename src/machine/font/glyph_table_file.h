#pragma once
// The character generator's patterns as one compact file, baked on the build machine
// from the fonts and loaded by the page: "TFGLYPH1", then the 256 JIS X 0201 glyphs
// (16 bytes each), then the 94 x 94 JIS X 0208 cells (16 rows of 2 bytes, high byte
// first), row byte by row byte.

#include <memory>
#include <string>
#include <string_view>

#include "machine/font/glyph_source.h"
#include "machine/font/glyph_tables.h"

namespace tfquiz {

inline constexpr std::string_view kGlyphTableMagic = "TFGLYPH1";

std::string EncodeGlyphTable(const GlyphSource& glyphs);
// Throws std::runtime_error when bytes are not a whole glyph table.
std::unique_ptr<GlyphTables> DecodeGlyphTable(std::string_view bytes);

}  // namespace tfquiz
