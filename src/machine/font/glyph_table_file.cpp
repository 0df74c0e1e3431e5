/*
 * Converts glyphs to and from one flat byte table: the magic, the half-width glyphs by code, then
 * the full-width glyphs by row and cell. Nothing in the table marks where a glyph starts, so
 * encoder and decoder must walk it in the same order.
 */
#include "machine/font/glyph_table_file.h"

#include <stdexcept>

namespace tfquiz {
namespace {

// 256 codes of 16 one-byte rows, 4096 bytes.
constexpr size_t kHalfWidthBytes = 256 * 16;
constexpr size_t kFullWidthBytes = size_t{kJisTableSide} * kJisTableSide * 16 * 2;
constexpr size_t kTableBytes = kGlyphTableMagic.size() + kHalfWidthBytes + kFullWidthBytes;

// Turns indexes counted from 0 into a JIS code; index 0 stands for kFirstJisByte in either byte.
uint16_t JisCodeAt(int rowIndex, int cellIndex) {
  return static_cast<uint16_t>((kFirstJisByte + rowIndex) << 8 | (kFirstJisByte + cellIndex));
}

}  // namespace

std::string EncodeGlyphTable(const GlyphSource& glyphs) {
  std::string bytes(kGlyphTableMagic);
  bytes.reserve(kTableBytes);
  for (int code = 0; code < 256; ++code) {
    for (uint8_t dots : glyphs.HalfWidth(static_cast<uint8_t>(code)))
      bytes.push_back(static_cast<char>(dots));
  }
  for (int row = 0; row < kJisTableSide; ++row) {
    for (int cell = 0; cell < kJisTableSide; ++cell) {
      for (uint16_t dots : glyphs.FullWidth(JisCodeAt(row, cell))) {
        // High byte first, whatever the host's byte order: 0x8001 is stored as 0x80, 0x01.
        bytes.push_back(static_cast<char>(dots >> 8));
        bytes.push_back(static_cast<char>(dots & 0xFF));
      }
    }
  }
  return bytes;
}

std::unique_ptr<GlyphTables> DecodeGlyphTable(std::string_view bytes) {
  // The exact size is required because byteAt below does not check its offsets.
  if (bytes.size() != kTableBytes || bytes.substr(0, kGlyphTableMagic.size()) != kGlyphTableMagic)
    throw std::runtime_error("the glyph table is damaged or of another version");
  auto tables = std::make_unique<GlyphTables>();
  auto byteAt = [&bytes](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  // One running offset passes through both loops, so each must consume exactly the bytes of its
  // section.
  size_t at = kGlyphTableMagic.size();
  for (int code = 0; code < 256; ++code) {
    HalfWidthGlyph glyph;
    for (uint8_t& dots : glyph) dots = byteAt(at++);
    tables->SetHalfWidth(static_cast<uint8_t>(code), glyph);
  }
  for (int row = 0; row < kJisTableSide; ++row) {
    for (int cell = 0; cell < kJisTableSide; ++cell) {
      FullWidthGlyph glyph;
      for (uint16_t& dots : glyph) {
        dots = static_cast<uint16_t>(byteAt(at) << 8 | byteAt(at + 1));
        at += 2;
      }
      tables->SetFullWidth(JisCodeAt(row, cell), glyph);
    }
  }
  return tables;
}

}  // namespace tfquiz
