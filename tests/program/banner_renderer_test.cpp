/*
 * Checks DrawBanner, which paints Shift-JIS text as enlarged, optionally slanted dots whose
 * patterns it reads through the kanji ROM ports. The fixture connects a machine to devices serving
 * glyphs chosen by the test, then looks at both results: the pixels on page 0 and the log of port
 * accesses. Synthetic glyphs make position, order and shift visible. The last tests repeat the
 * comparison with the machine's own fonts, and are skipped when those cannot be loaded.
 */
#include "program/banner_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/font/machine_fonts.h"
#include "machine/devices/io_map.h"
#include "machine/font/glyph_tables.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

using Direction = PortAccess::Direction;

// Shift-JIS texts of the tests.
constexpr const char* kSou = "\x91\x8D";  // 総, JIS 0x416D
// 総合テスト
constexpr const char* kFullTestHeading = "\x91\x8D\x8D\x87\x83\x65\x83\x58\x83\x67";
constexpr uint16_t kSouJis = 0x416D;

// Sixteen rows of sixteen dots, with bit 15 leftmost. A solid glyph makes each painted cell
// visible at any dot probed.
FullWidthGlyph BlockGlyph() {
  FullWidthGlyph glyph;
  glyph.fill(0xFFFF);
  return glyph;
}

// One dot per row on the diagonal: row r has only column r, so rows 0-7 live in the
// left half and rows 8-15 in the right half.
FullWidthGlyph DiagonalGlyph() {
  FullWidthGlyph glyph{};
  for (int row = 0; row < 16; ++row) glyph[row] = static_cast<uint16_t>(0x8000 >> row);
  return glyph;
}

// With a single dot per row, the painted span of a page line gives that row's shift directly.
FullWidthGlyph LeftColumnGlyph() {
  FullWidthGlyph glyph;
  glyph.fill(0x8000);
  return glyph;
}

class BannerTest : public ::testing::Test {
 protected:
  BannerTest() {
    machine_.SetScreenMode(84, 3, 0, 0);
    // Logging starts after the screen mode is set, so nothing from that step can appear in the
    // logs compared below.
    machine_.ports.EnableLog(true);
  }

  // Connects the devices to a font of the given glyphs; every other code is blank.
  void UseGlyphs(std::unique_ptr<GlyphSource> glyphs) {
    // The old devices must go first: they were built on the glyph source that the next line
    // destroys.
    devices_.reset();
    glyphs_ = std::move(glyphs);
    devices_ = std::make_unique<MachineDevices>(machine_, *glyphs_);
  }
  void UseGlyph(uint16_t jisCode, const FullWidthGlyph& glyph) {
    auto tables = std::make_unique<GlyphTables>();
    tables->SetFullWidth(jisCode, glyph);
    UseGlyphs(std::move(tables));
  }
  // Gives all 94 x 94 codes the same glyph, replacing the whole previous font. A blank cell then
  // means that no glyph was drawn, not that the font lacked one.
  void UseGlyphEverywhere(const FullWidthGlyph& glyph) {
    auto tables = std::make_unique<GlyphTables>();
    for (int row = 0x21; row <= 0x7E; ++row) {
      for (int cell = 0x21; cell <= 0x7E; ++cell)
        tables->SetFullWidth(static_cast<uint16_t>(row << 8 | cell), glyph);
    }
    UseGlyphs(std::move(tables));
  }

  int Pixel(int x, int y) const { return machine_.graphics.pixel(0, x, y); }
  // The first and last painted column of a page line, or {-1, -1} when it is clear.
  std::pair<int, int> PaintedSpan(int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (Pixel(x, y) == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    return {first, last};
  }
  // The JIS codes selected on ports 0xA1 and 0xA3, as (cell byte, row byte - 0x20).
  std::vector<std::pair<uint8_t, uint8_t>> SelectedCodes(const std::vector<PortAccess>& log) const {
    std::vector<std::pair<uint8_t, uint8_t>> codes;
    for (size_t i = 0; i + 1 < log.size(); ++i) {
      // The entry after each write to 0xA1 is taken as the row byte, the order pinned by
      // OneCharacterReadsBothHalvesRowByRow. The loop stops one short of the end so that this
      // entry exists.
      if (log[i].port == 0xA1) codes.push_back({log[i].value, log[i + 1].value});
    }
    return codes;
  }

  // The order of these members matters: each is built from those above it, and destruction runs
  // backwards, so the devices go before the glyphs and the machine.
  testing::TestHost host_;
  Machine machine_{host_};
  std::unique_ptr<GlyphSource> glyphs_;
  std::unique_ptr<MachineDevices> devices_;
};

TEST_F(BannerTest, OneCharacterReadsBothHalvesRowByRow) {
  // Each row carries its own number in both bytes, 0xA0 + row on the left and 0x10 + row on the
  // right, so a value read tells which half and row it came from.
  FullWidthGlyph glyph{};
  for (int row = 0; row < 16; ++row)
    glyph[row] = static_cast<uint16_t>((0xA0 + row) << 8 | (0x10 + row));
  UseGlyph(kSouJis, glyph);
  DrawBanner(machine_, 0, 0, kSou, 1, 1, 7, 0);

  // The cell byte goes out first, then the row less 0x20: 0x416D gives 0x6D and 0x41 - 0x20 =
  // 0x21. The left half is addressed at 0x20 + row and the right half at row alone, each address
  // followed by its read.
  std::vector<PortAccess> expected = {
      {Direction::Out, 0x68, 0x0B}, {Direction::Out, 0xA1, 0x6D}, {Direction::Out, 0xA3, 0x21}};
  for (int row = 0; row < 16; ++row) {
    expected.push_back({Direction::Out, 0xA5, static_cast<uint8_t>(row + 0x20)});
    expected.push_back({Direction::In, 0xA9, static_cast<uint8_t>(0xA0 + row)});
  }
  for (int row = 0; row < 16; ++row) {
    expected.push_back({Direction::Out, 0xA5, static_cast<uint8_t>(row)});
    expected.push_back({Direction::In, 0xA9, static_cast<uint8_t>(0x10 + row)});
  }
  expected.push_back({Direction::Out, 0x68, 0x0A});
  EXPECT_EQ(machine_.ports.TakeLog(), expected);
  // The final write of 0x0A must leave the access mode at Code.
  EXPECT_EQ(devices_->modeFlipFlops().kanjiAccess(), KanjiAccess::Code);
}

TEST_F(BannerTest, AnEmptyTextOnlySwitchesTheAccessMode) {
  UseGlyphEverywhere(BlockGlyph());
  const uint64_t generationBefore = machine_.graphics.generation();
  DrawBanner(machine_, 16, 0, "", 6, 1, 10, 2);
  const std::vector<PortAccess> expected = {{Direction::Out, 0x68, 0x0B},
                                            {Direction::Out, 0x68, 0x0A}};
  EXPECT_EQ(machine_.ports.TakeLog(), expected);
  EXPECT_EQ(machine_.graphics.generation(), generationBefore) << "nothing may be painted";
}

TEST_F(BannerTest, TheSlantShiftsEachRowTruncatingTowardZero) {
  struct Case {
    int16_t dotWidth;
    int16_t slant;
    std::array<int, 16> shiftByRow;
  };
  // The shift is (15 - row) x dotWidth x slant / 8, so the bottom row stays in place. Row 0 of the
  // first case gives 15 x 6 x 2 / 8 = 22.5, cut to 22. Negative values are cut toward zero as
  // well: for dotWidth 1 and slant -1, row 8 gives -7 / 8 = 0, where an arithmetic right shift
  // would give -1.
  const Case cases[] = {
      {6, 2, {22, 21, 19, 18, 16, 15, 13, 12, 10, 9, 7, 6, 4, 3, 1, 0}},
      {2, 2, {7, 7, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0}},
      {6, -2, {-22, -21, -19, -18, -16, -15, -13, -12, -10, -9, -7, -6, -4, -3, -1, 0}},
      {1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, -1, {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {6, 0, {}},
  };
  UseGlyph(kSouJis, LeftColumnGlyph());
  for (const Case& c : cases) {
    SCOPED_TRACE("dotWidth " + std::to_string(c.dotWidth) + ", slant " + std::to_string(c.slant));
    // Without clearing, boxes of the previous case would widen the spans measured here.
    machine_.ClearScreen(0);
    DrawBanner(machine_, 100, 10, kSou, c.dotWidth, 1, 7, c.slant);
    for (int row = 0; row < 16; ++row) {
      const int left = 100 + c.shiftByRow[row];
      EXPECT_EQ(PaintedSpan(10 + row), std::make_pair(left, left + c.dotWidth - 1))
          << "row " << row;
    }
  }
}

TEST_F(BannerTest, TheLeftHalfFillsColumnsZeroToSevenWithBitSevenLeftmost) {
  UseGlyph(kSouJis, DiagonalGlyph());
  DrawBanner(machine_, 0, 0, kSou, 1, 1, 5, 0);
  for (int row = 0; row < 16; ++row) {
    for (int column = 0; column < 16; ++column) {
      EXPECT_EQ(Pixel(column, row), column == row ? 5 : 0)
          << "row " << row << ", column " << column;
    }
  }
  // And the reads: the left half carries rows 0-7, the right half rows 8-15.
  const auto log = machine_.ports.TakeLog();
  // Only the values read are kept, in port order: sixteen for the left half, then sixteen for the
  // right.
  std::vector<uint8_t> reads;
  for (const PortAccess& access : log) {
    if (access.direction == Direction::In) reads.push_back(access.value);
  }
  std::vector<uint8_t> expected;
  for (int row = 0; row < 16; ++row)
    expected.push_back(row < 8 ? static_cast<uint8_t>(0x80 >> row) : 0);
  for (int row = 0; row < 16; ++row)
    expected.push_back(row < 8 ? 0 : static_cast<uint8_t>(0x80 >> (row - 8)));
  EXPECT_EQ(reads, expected);
}

TEST_F(BannerTest, EverySetDotIsABoxAndClearDotsKeepThePage) {
  UseGlyph(kSouJis, DiagonalGlyph());
  // The page starts in colour 3, so a clear dot painted as background would be seen.
  machine_.FillBox(0, 0, 639, 199, 3);
  DrawBanner(machine_, 40, 20, kSou, 3, 2, 12, 0);
  // The cell is 16 x 3 = 48 wide and 16 x 2 = 32 high; the scan adds two pixels on every side to
  // catch paint outside it.
  for (int y = 18; y < 20 + 32 + 2; ++y) {
    for (int x = 38; x < 40 + 48 + 2; ++x) {
      const bool inCell = x >= 40 && x < 40 + 48 && y >= 20 && y < 20 + 32;
      // Dividing by the dot size leads back to glyph column and row. At x 46, y 24 both are 2, so
      // that pixel lies on the diagonal.
      const bool dot = inCell && (x - 40) / 3 == (y - 20) / 2;
      ASSERT_EQ(Pixel(x, y), dot ? 12 : 3) << "x " << x << ", y " << y;
    }
  }
}

TEST_F(BannerTest, CellsFollowEachOtherWithoutAGap) {
  UseGlyphEverywhere(BlockGlyph());
  // Five characters of 16 x 2 = 32 pixels cover 160 columns, from 239 to 398.
  DrawBanner(machine_, 239, 28, kFullTestHeading, 2, 1, 7, 0);
  for (int row = 0; row < 16; ++row)
    EXPECT_EQ(PaintedSpan(28 + row), std::make_pair(239, 398)) << "row " << row;
  EXPECT_EQ(PaintedSpan(27), std::make_pair(-1, -1));
  EXPECT_EQ(PaintedSpan(44), std::make_pair(-1, -1));

  const std::vector<std::pair<uint8_t, uint8_t>> codes = {
      {0x6D, 0x21}, {0x67, 0x19}, {0x46, 0x05}, {0x39, 0x05}, {0x48, 0x05}};
  EXPECT_EQ(SelectedCodes(machine_.ports.TakeLog()), codes);
}

TEST_F(BannerTest, CharactersWithoutAGlyphTakeABlankCellAndReachNoPort) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<bool> cellPainted;
    size_t codesSelected;  // each of them 総
  };
  // A lead byte takes the byte after it even when the pair is invalid, so 0x81 0x20 leaves one
  // blank cell, not two, and the next character starts at x 16.
  const Case cases[] = {
      {"single-byte letter", "A\x91\x8D", {false, true}, 1},
      {"letter between kanji",
       "\x91\x8D"
       "A\x91\x8D",
       {true, false, true},
       2},
      {"half-width katakana", "\xB1\x91\x8D", {false, true}, 1},
      {"lead byte at the end", "\x91\x8D\x91", {true, false}, 1},
      {"lead byte alone", "\x91", {false}, 0},
      {"trail byte out of range, taken with its lead", "\x81\x20\x91\x8D", {false, true}, 1},
      {"beyond the 94 rows", "\xF0\x40\x91\x8D", {false, true}, 1},
  };
  UseGlyphEverywhere(BlockGlyph());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine_.ClearScreen(0);
    // Taking the log empties it, so the check below sees only this case's accesses.
    machine_.ports.TakeLog();
    DrawBanner(machine_, 0, 0, c.text, 1, 1, 7, 0);
    // One cell beyond the text is probed too, at its centre, to show that nothing follows the last
    // character.
    for (size_t cell = 0; cell < c.cellPainted.size() + 1; ++cell) {
      const bool painted = cell < c.cellPainted.size() && c.cellPainted[cell];
      EXPECT_EQ(Pixel(static_cast<int>(16 * cell + 8), 8) != 0, painted) << "cell " << cell;
    }
    const auto log = machine_.ports.TakeLog();
    const std::vector<std::pair<uint8_t, uint8_t>> sou(c.codesSelected, {0x6D, 0x21});
    EXPECT_EQ(SelectedCodes(log), sou);
    ASSERT_GE(log.size(), 2u);
    // The mode is switched on and back even when no character had a glyph.
    EXPECT_EQ(log.front(), (PortAccess{Direction::Out, 0x68, 0x0B}));
    EXPECT_EQ(log.back(), (PortAccess{Direction::Out, 0x68, 0x0A}));
  }
}

TEST_F(BannerTest, ArithmeticWrapsAtSixteenBits) {
  FullWidthGlyph topLeftDot{};
  topLeftDot[0] = 0x8000;

  // (15 - 0) * 2000 * 2 = 60000 wraps to -5536 before the division: the shift is -692.
  UseGlyph(kSouJis, topLeftDot);
  // The box starts at 1000 - 692 = 308 and would end 1999 pixels further on, so it is cut at the
  // page edge, 639.
  DrawBanner(machine_, 1000, 0, kSou, 2000, 1, 7, 2);
  EXPECT_EQ(PaintedSpan(0), std::make_pair(308, 639));

  // The far corner 32000 + 999 wraps to -32537, so the box spans the whole page line.
  machine_.ClearScreen(0);
  DrawBanner(machine_, 32000, 0, kSou, 1000, 1, 7, 0);
  EXPECT_EQ(PaintedSpan(0), std::make_pair(0, 639));

  // The pen: 32000 + 16 * 2096 = 65536 is x 0 again for the 2097th character.
  UseGlyphEverywhere(BlockGlyph());
  std::string longText;
  // Cells before the last lie right of the page or, after the wrap, left of it: the one before it
  // starts at -16 and ends at -1. Only the last paints columns 0 to 15.
  for (int i = 0; i < 2097; ++i) longText += kSou;
  DrawBanner(machine_, 32000, 100, longText, 1, 1, 7, 0);
  for (int row = 0; row < 16; ++row)
    EXPECT_EQ(PaintedSpan(100 + row), std::make_pair(0, 15)) << "row " << row;
}

// The real character generator: the dots on the page are the font's own glyph.
class BannerWithMachineFontsTest : public BannerTest {
 protected:
  // Skipping in SetUp also keeps the test body from running, where glyphs_ would still be null.
  void SetUp() override {
    try {
      UseGlyphs(LoadMachineFonts(""));
    } catch (const std::runtime_error& fault) {
      GTEST_SKIP() << fault.what();
    }
  }
  // Reads the same glyph source the devices were built on, bypassing the ports, so it is an
  // independent reference for the painted dots.
  bool Dot(uint16_t jisCode, int row, int column) const {
    return glyphs_->FullWidth(jisCode)[row] & (0x8000 >> column);
  }
};

TEST_F(BannerWithMachineFontsTest, UprightBoxesMatchTheGlyph) {
  DrawBanner(machine_, 20, 5, kSou, 3, 2, 10, 0);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 90; ++x) {
      const bool inCell = x >= 20 && x < 20 + 48 && y >= 5 && y < 5 + 32;
      const bool dot = inCell && Dot(kSouJis, (y - 5) / 2, (x - 20) / 3);
      ASSERT_EQ(Pixel(x, y), dot ? 10 : 0) << "x " << x << ", y " << y;
    }
  }
}

TEST_F(BannerWithMachineFontsTest, TheTitleFaceLeansByItsSlantTable) {
  constexpr std::array<int, 16> kShift = {22, 21, 19, 18, 16, 15, 13, 12, 10, 9, 7, 6, 4, 3, 1, 0};
  // 真偽
  DrawBanner(machine_, 16, 0, "\x90\x5E\x8B\x55", 6, 1, 10, 2);
  // The JIS codes of the two characters above, in text order.
  const uint16_t codes[] = {0x3F3F, 0x3536};
  for (int row = 0; row < 16; ++row) {
    for (int x = 0; x < kGraphicsWidth; ++x) {
      // Undoes the pen start and the row's shift, leaving the distance into the unslanted text.
      // Each character is 16 x 6 = 96 wide: offset 100 is character 1, column 4 / 6 = 0.
      const int offset = x - 16 - kShift[row];
      bool dot = false;
      // The lower bound is needed because integer division cuts toward zero, so offsets from -95
      // to -1 would otherwise count as character 0.
      if (offset >= 0 && offset < 2 * 96) dot = Dot(codes[offset / 96], row, offset % 96 / 6);
      ASSERT_EQ(Pixel(x, row), dot ? 10 : 0) << "x " << x << ", row " << row;
    }
  }
  EXPECT_EQ(PaintedSpan(16), std::make_pair(-1, -1));
}

}  // namespace
}  // namespace tfquiz
