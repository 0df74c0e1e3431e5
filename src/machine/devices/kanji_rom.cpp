/*
 * Combines the latched row, cell and dot-row bytes into one glyph lookup at the moment of reading.
 */
#include "machine/devices/kanji_rom.h"

#include "machine/devices/io_map.h"
#include "machine/font/glyph_tables.h"

namespace tfquiz {

uint8_t KanjiRom::ReadPattern() const {
  if (modes_->kanjiAccess() != KanjiAccess::Dot) return 0;
  const int rowByte = rowByteMinus0x20_ + 0x20;
  // A latched 0xE0 would give 0x100, whose top bit the 16-bit code would lose.
  if (rowByte > 0xFF) return 0;
  const auto jisCode = static_cast<uint16_t>(rowByte << 8 | cellByte_);
  if (!JisTableIndex(jisCode)) return 0;
  const int dotRow = dotRowSelect_ & port_value::kKanjiDotRowMask;
  // The mask lets through 0 to 31, but a glyph has 16 rows.
  if (dotRow >= static_cast<int>(FullWidthGlyph{}.size())) return 0;
  const uint16_t dots = glyphs_->FullWidth(jisCode)[dotRow];
  return static_cast<uint8_t>((dotRowSelect_ & port_value::kKanjiLeftHalf) ? dots >> 8
                                                                           : dots & 0xFF);
}

}  // namespace tfquiz
