#pragma once
// The character generator's patterns held in memory: every JIS X 0208 cell of the
// 94 x 94 table and every JIS X 0201 code, filled once and read without any work.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/font/glyph_source.h"

namespace tfquiz {

// Row and cell bytes of JIS X 0208 each run from 0x21 to 0x7E.
inline constexpr int kJisTableSide = 94;
inline constexpr uint8_t kFirstJisByte = 0x21;
inline constexpr uint8_t kLastJisByte = 0x7E;

// The place of a JIS X 0208 code in the 94 x 94 table, or nothing for a code outside it.
constexpr std::optional<int> JisTableIndex(uint16_t jisCode) {
  int rowByte = jisCode >> 8;
  int cellByte = jisCode & 0xFF;
  if (rowByte < kFirstJisByte || rowByte > kLastJisByte) return std::nullopt;
  if (cellByte < kFirstJisByte || cellByte > kLastJisByte) return std::nullopt;
  return (rowByte - kFirstJisByte) * kJisTableSide + (cellByte - kFirstJisByte);
}

class GlyphTables : public GlyphSource {
 public:
  GlyphTables();

  // A code outside the table is dropped: no glyph can ever be looked up for it.
  void SetFullWidth(uint16_t jisCode, const FullWidthGlyph& glyph);
  void SetHalfWidth(uint8_t code, const HalfWidthGlyph& glyph);

  HalfWidthGlyph HalfWidth(uint8_t code) const override { return halfWidth_[code]; }
  FullWidthGlyph FullWidth(uint16_t jisCode) const override;

 private:
  std::vector<FullWidthGlyph> fullWidth_;  // on the heap: about 280 KiB
  std::array<HalfWidthGlyph, 256> halfWidth_{};
};

}  // namespace tfquiz
