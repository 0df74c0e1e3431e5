/*
 * Reads glyph patterns out of a KanjiRom whose font makes the code and row recognizable in each
 * byte. A read combines three latched writes, the cell byte, the row byte less 0x20 and the dot
 * row with its half, with the access mode held by ModeFlipFlops. The fixture switches to dot
 * access first, because code access reads blank. Selections outside the glyph table must read 0
 * without the font being asked.
 */
#include "machine/devices/kanji_rom.h"

#include <gtest/gtest.h>

#include <set>

#include "machine/font/glyph_tables.h"

namespace tfquiz {
namespace {

// Every glyph tells its code and row apart: row r of code C has C's cell byte in the
// left half and r times 0x11 in the right half. Codes asked for outside the table are
// noted, since the ROM must never look them up.
class NumberedGlyphs : public GlyphSource {
 public:
  HalfWidthGlyph HalfWidth(uint8_t) const override { return {}; }
  FullWidthGlyph FullWidth(uint16_t jisCode) const override {
    if (!JisTableIndex(jisCode)) outsideTable.insert(jisCode);
    FullWidthGlyph glyph{};
    for (int row = 0; row < 16; ++row)
      glyph[row] = static_cast<uint16_t>((jisCode & 0xFF) << 8 | row * 0x11);
    return glyph;
  }
  // Mutable because FullWidth is const and still has to record the stray code.
  mutable std::set<uint16_t> outsideTable;
};

class KanjiRomTest : public ::testing::Test {
 protected:
  // The screen must exist before the flip-flops, and glyphs and flip-flops before the ROM, so the
  // members below have to stay declared in this order.
  KanjiRomTest() : flipFlops_(graphics_), rom_(glyphs_, flipFlops_) { flipFlops_.Write(0x0B); }

  void Select(uint8_t cellByte, uint8_t rowByteMinus0x20) {
    rom_.WriteCellByte(cellByte);
    rom_.WriteRowByte(rowByteMinus0x20);
  }
  uint8_t Read(uint8_t dotRowSelect) {
    rom_.WriteDotRow(dotRowSelect);
    return rom_.ReadPattern();
  }

  GraphicsScreen graphics_;
  ModeFlipFlops flipFlops_;
  NumberedGlyphs glyphs_;
  KanjiRom rom_;
};

TEST_F(KanjiRomTest, Bit0x20SelectsTheLeftHalfAndTheLowBitsTheRow) {
  Select(0x6D, 0x21);
  for (uint8_t row = 0; row < 16; ++row) {
    EXPECT_EQ(Read(row | 0x20), 0x6D) << "left half, row " << int{row};
    EXPECT_EQ(Read(row), row * 0x11) << "right half, row " << int{row};
  }
}

// Each write is latched on its own: after the dot row is set once, changing just the cell byte
// from 0x7E to 0x21 changes the next read.
TEST_F(KanjiRomTest, TheCodeMayBeSelectedInEitherOrder) {
  rom_.WriteDotRow(0x20);
  rom_.WriteRowByte(0x01);
  rom_.WriteCellByte(0x7E);
  EXPECT_EQ(rom_.ReadPattern(), 0x7E);
  rom_.WriteCellByte(0x21);
  EXPECT_EQ(rom_.ReadPattern(), 0x21);
}

TEST_F(KanjiRomTest, ReadsOutsideTheGlyphTableAnswerBlank) {
  struct Case {
    uint8_t cellByte;
    uint8_t rowByteMinus0x20;
    uint8_t dotRowSelect;
    uint8_t expected;
    const char* what;
  };
  // The row byte is the written value plus 0x20: 0x5E gives 0x7E, the last row, while 0xE1 gives
  // 0x101, which no longer fits a byte. A select of 0x30 is the left half with row 16, one past
  // the glyph's last row. 0xE0 keeps 0x20 in its low six bits, so it reads row 0.
  const Case cases[] = {
      {0x21, 0x01, 0x2F, 0x21, "first cell of the table, last row"},
      {0x7E, 0x5E, 0x20, 0x7E, "last cell of the table"},
      {0x20, 0x01, 0x20, 0, "cell byte below 0x21"},
      {0x7F, 0x01, 0x20, 0, "cell byte above 0x7E"},
      {0x41, 0x00, 0x20, 0, "row byte 0x20"},
      {0x41, 0x5F, 0x20, 0, "row byte 0x7F"},
      {0x41, 0xE1, 0x20, 0, "row byte past 0xFF"},
      {0x41, 0xFF, 0x20, 0, "row byte past 0xFF"},
      {0x41, 0x21, 0x30, 0, "dot row 16"},
      {0x41, 0x21, 0x3F, 0, "dot row 31"},
      {0x41, 0x21, 0xE0, 0x41, "bits 6 and 7 of the row select are not part of it"},
  };
  for (const Case& c : cases) {
    Select(c.cellByte, c.rowByteMinus0x20);
    EXPECT_EQ(Read(c.dotRowSelect), c.expected) << c.what;
  }
  EXPECT_TRUE(glyphs_.outsideTable.empty());
}

TEST_F(KanjiRomTest, CodeAccessModeReadsBlank) {
  Select(0x6D, 0x21);
  flipFlops_.Write(0x0A);
  EXPECT_EQ(Read(0x20), 0);
  EXPECT_EQ(Read(0x05), 0);
  // Changing the mode does not lose the selected code: the next read finds 0x6D without a new
  // Select.
  flipFlops_.Write(0x0B);
  EXPECT_EQ(Read(0x20), 0x6D);
}

}  // namespace
}  // namespace tfquiz
