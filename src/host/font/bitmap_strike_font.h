#pragma once
// One bitmap strike of a font file read with FreeType, its glyphs placed in a cell of
// 16 raster rows as the character generator holds them.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tfquiz {

inline constexpr int kCellRows = 16;

// 16 rows, bit 15 the leftmost dot; a cell narrower than 16 dots uses the high bits.
using CellRows = std::array<uint16_t, kCellRows>;

class BitmapStrikeFont {
 public:
  // Opens the file and selects its first strike and its first charmap, in which the
  // character code is the font's own encoding (the raw JIS code for a JIS font).
  // Throws std::runtime_error with FreeType's reason when that fails.
  explicit BitmapStrikeFont(const std::filesystem::path& file);
  // The same for a font file's bytes (as FreeType reads them: BDF, PCF, gzip-packed).
  explicit BitmapStrikeFont(std::string fileBytes);
  ~BitmapStrikeFont();
  BitmapStrikeFont(const BitmapStrikeFont&) = delete;
  BitmapStrikeFont& operator=(const BitmapStrikeFont&) = delete;

  // The glyph of a character code, or nothing when the font lacks it. Dots outside
  // the 16-row cell or beyond cellWidthDots (at most 16) are cut off. Throws
  // std::runtime_error for a glyph that is damaged (a bounding box without a bitmap).
  std::optional<CellRows> RenderCell(uint32_t charCode, int cellWidthDots) const;

 private:
  struct FreeType;
  void SelectStrike();
  std::unique_ptr<FreeType> freeType_;
};

}  // namespace tfquiz
