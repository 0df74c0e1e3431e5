#pragma once
// The kanji character-generator ROM as seen through its ports: a JIS X 0208 code
// selected by its cell byte and row byte - 0x20, a dot row and half selected, and the
// eight dots of that row and half read (the ports are in the I/O map).

#include <cstdint>

#include "machine/devices/mode_flip_flop.h"
#include "machine/font/glyph_source.h"

namespace tfquiz {

class KanjiRom {
 public:
  KanjiRom(const GlyphSource& glyphs, const ModeFlipFlops& modes)
      : glyphs_(&glyphs), modes_(&modes) {}

  void WriteCellByte(uint8_t value) { cellByte_ = value; }
  void WriteRowByte(uint8_t value) { rowByteMinus0x20_ = value; }
  // Bits 0-4 the dot row, bit 5 set for the left half (columns 0-7).
  void WriteDotRow(uint8_t value) { dotRowSelect_ = value; }
  // Bit 7 the leftmost dot of the half. A read in code-access mode, of a code outside
  // the 94 x 94 table or of a row past the 16th gives 0, as a ROM without the glyph.
  uint8_t ReadPattern() const;

 private:
  const GlyphSource* glyphs_;
  const ModeFlipFlops* modes_;
  uint8_t cellByte_ = 0;
  uint8_t rowByteMinus0x20_ = 0;
  uint8_t dotRowSelect_ = 0;
};

}  // namespace tfquiz
