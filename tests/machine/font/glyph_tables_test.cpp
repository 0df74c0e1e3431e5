/*
 * Checks how a JIS code maps to a table position and how GlyphTables stores glyphs by that code.
 * Row and cell bytes each run from 0x21 to 0x7E, 94 values, and a code outside that range has no
 * index. Writing to such a code does nothing and reading it gives a blank glyph.
 */
#include "machine/font/glyph_tables.h"

#include <gtest/gtest.h>

namespace tfquiz {
namespace {

TEST(GlyphTablesTest, TheTableSpansRowAndCellBytes0x21To0x7E) {
  struct Case {
    uint16_t jisCode;
    std::optional<int> index;
  };
  // For 0x416D the row is 0x41 - 0x21 = 32 and the cell 0x6D - 0x21 = 76, so the index is 32 * 94
  // + 76 = 3084.
  const Case cases[] = {
      {0x2121, 0},
      {0x217E, 93},
      {0x2221, 94},
      {0x7E7E, 94 * 94 - 1},
      {0x416D, 32 * 94 + 76},
      {0x2021, std::nullopt},
      {0x7F21, std::nullopt},
      {0x2120, std::nullopt},
      {0x217F, std::nullopt},
      {0x0041, std::nullopt},
      {0xA1A1, std::nullopt},
      {0xFFFF, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(JisTableIndex(c.jisCode), c.index) << std::hex << c.jisCode;
}

TEST(GlyphTablesTest, KeepsEachGlyphAtItsCode) {
  GlyphTables tables;
  FullWidthGlyph first{}, last{};
  first[0] = 0x8001;
  last[15] = 0x1234;
  tables.SetFullWidth(0x2121, first);
  tables.SetFullWidth(0x7E7E, last);
  HalfWidthGlyph letter{};
  letter[3] = 0x81;
  tables.SetHalfWidth(0xFF, letter);

  EXPECT_EQ(tables.FullWidth(0x2121), first);
  EXPECT_EQ(tables.FullWidth(0x7E7E), last);
  EXPECT_EQ(tables.FullWidth(0x2122), FullWidthGlyph{});
  EXPECT_EQ(tables.HalfWidth(0xFF), letter);
  EXPECT_EQ(tables.HalfWidth(0xFE), HalfWidthGlyph{});
}

TEST(GlyphTablesTest, CodesOutsideTheTableAreDroppedAndReadBlank) {
  GlyphTables tables;
  FullWidthGlyph full{};
  full.fill(0xFFFF);
  // 0x2021 would land just before the first cell, 0x7F21 just past the last.
  for (uint16_t code : {0x2021, 0x7F21, 0x217F, 0x0000}) tables.SetFullWidth(code, full);
  // The first and last cells are read too, since a dropped write could otherwise have landed on
  // them.
  for (uint16_t code : {0x2021, 0x7F21, 0x217F, 0x0000, 0x2121, 0x7E7E}) {
    EXPECT_EQ(tables.FullWidth(code), FullWidthGlyph{}) << std::hex << code;
  }
}

}  // namespace
}  // namespace tfquiz
