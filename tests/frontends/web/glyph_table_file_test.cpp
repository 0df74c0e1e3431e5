// The glyph table file: what is baked is what the page gets back, and a damaged file
// is refused rather than shown as wrong characters.

#include "machine/font/glyph_table_file.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tfquiz {
namespace {

GlyphTables SomeGlyphs() {
  GlyphTables glyphs;
  HalfWidthGlyph letterA{};
  letterA[3] = 0x18;
  letterA[12] = 0x81;
  glyphs.SetHalfWidth('A', letterA);
  glyphs.SetHalfWidth(0xDF, HalfWidthGlyph{0xFF});
  FullWidthGlyph kanji{};
  kanji[0] = 0x8001;  // both edges of a row: the byte order shows
  kanji[15] = 0x1234;
  glyphs.SetFullWidth(0x3F3F, kanji);
  glyphs.SetFullWidth(0x2121, FullWidthGlyph{0x00FF});
  glyphs.SetFullWidth(0x7E7E, FullWidthGlyph{0xFF00});
  return glyphs;
}

TEST(GlyphTableFile, EveryGlyphComesBackAsBaked) {
  GlyphTables baked = SomeGlyphs();
  std::unique_ptr<GlyphTables> loaded = DecodeGlyphTable(EncodeGlyphTable(baked));
  for (int code = 0; code < 256; ++code)
    ASSERT_EQ(loaded->HalfWidth(static_cast<uint8_t>(code)),
              baked.HalfWidth(static_cast<uint8_t>(code)));
  for (int row = 0x21; row <= 0x7E; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      auto jis = static_cast<uint16_t>(row << 8 | cell);
      ASSERT_EQ(loaded->FullWidth(jis), baked.FullWidth(jis)) << std::hex << jis;
    }
  }
  EXPECT_EQ(loaded->FullWidth(0x3F3F)[0], 0x8001);
}

TEST(GlyphTableFile, RefusesADamagedTable) {
  std::string table = EncodeGlyphTable(SomeGlyphs());
  std::string otherMagic = table;
  otherMagic[7] = '2';
  for (const std::string& damaged :
       {table.substr(0, table.size() - 1), table + "x", otherMagic, std::string()}) {
    EXPECT_THROW(DecodeGlyphTable(damaged), std::runtime_error);
  }
}

}  // namespace
}  // namespace tfquiz
