#include "host/font/bitmap_strike_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "host/font/font_file.h"

namespace tfquiz {

namespace {

// FreeType's own messages, built from its error list as its documentation shows;
// FT_Error_String gives nothing when the library was built without them.
struct FreeTypeErrorText {
  int code;
  const char* text;
};

// clang-format off
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}}
constexpr FreeTypeErrorText kFreeTypeErrorTexts[] =
#include FT_ERRORS_H
;
// clang-format on

std::string FreeTypeReason(FT_Error error) {
  for (const FreeTypeErrorText& known : kFreeTypeErrorTexts) {
    if (known.text && known.code == error) return known.text;
  }
  return "FreeType error " + std::to_string(error);
}

std::string HexCode(uint32_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  do {
    digits.insert(digits.begin(), kHex[code & 0xF]);
    code >>= 4;
  } while (code != 0);
  return digits;
}

[[noreturn]] void Fail(const char* step, FT_Error error) {
  throw std::runtime_error(std::string(step) + ": " + FreeTypeReason(error));
}

}  // namespace

struct BitmapStrikeFont::FreeType {
  std::string fileBytes;  // FreeType reads a memory face from here for its whole life
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  int ascentRows = 0;

  ~FreeType() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

BitmapStrikeFont::BitmapStrikeFont(const std::filesystem::path& file)
    : BitmapStrikeFont(ReadFontFile(file, kMaxFontFileBytes)) {}

BitmapStrikeFont::BitmapStrikeFont(std::string fileBytes)
    : freeType_(std::make_unique<FreeType>()) {
  freeType_->fileBytes = std::move(fileBytes);
  if (FT_Error error = FT_Init_FreeType(&freeType_->library)) Fail("cannot start FreeType", error);
  const std::string& bytes = freeType_->fileBytes;
  if (FT_Error error =
          FT_New_Memory_Face(freeType_->library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                             static_cast<FT_Long>(bytes.size()), 0, &freeType_->face)) {
    Fail("cannot open the font", error);
  }
  SelectStrike();
}

void BitmapStrikeFont::SelectStrike() {
  FT_Face face = freeType_->face;
  if (face->num_fixed_sizes < 1 || face->num_charmaps < 1) {
    throw std::runtime_error("not a bitmap font with a character map");
  }
  if (FT_Error error = FT_Set_Charmap(face, face->charmaps[0]))
    Fail("cannot select the character map", error);
  if (FT_Error error = FT_Select_Size(face, 0)) Fail("cannot select the bitmap strike", error);
  // A strike has fixed metrics: its ascent puts the baseline at the same row in every cell.
  freeType_->ascentRows = static_cast<int>(face->size->metrics.ascender >> 6);
}

BitmapStrikeFont::~BitmapStrikeFont() = default;

std::optional<CellRows> BitmapStrikeFont::RenderCell(uint32_t charCode, int cellWidthDots) const {
  FT_Face face = freeType_->face;
  FT_UInt glyphIndex = FT_Get_Char_Index(face, charCode);
  // Glyph 0 is the font's default character, not the one asked for.
  if (glyphIndex == 0) return std::nullopt;
  if (FT_Error error = FT_Load_Glyph(face, glyphIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) {
    Fail("cannot render a glyph", error);
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch < 0) {
    throw std::runtime_error("the font's glyphs are not one-bit bitmaps");
  }
  // A damaged BDF or PCF glyph can have a bounding box and no bitmap behind it.
  const bool hasDots = bitmap.rows > 0 && bitmap.width > 0;
  if (hasDots && (bitmap.buffer == nullptr ||
                  static_cast<uint64_t>(bitmap.pitch) * 8 < static_cast<uint64_t>(bitmap.width))) {
    throw std::runtime_error("the glyph of character 0x" + HexCode(charCode) +
                             " has a bounding box but no bitmap");
  }
  if (!hasDots) return CellRows{};

  CellRows cell{};
  // 64 bits: the offsets of a damaged font may be anything an int holds.
  const int64_t topRow = int64_t{freeType_->ascentRows} - slot->bitmap_top;
  const int64_t leftColumn = slot->bitmap_left;
  const int widthDots = std::min(cellWidthDots, 16);
  // The bitmap's columns that land inside the cell, at most 16: taken a row at a time
  // from the two or three bytes that hold them.
  const int64_t firstColumn = std::max<int64_t>(0, -leftColumn);
  const int64_t endColumn = std::min<int64_t>(bitmap.width, widthDots - leftColumn);
  if (firstColumn >= endColumn) return cell;
  const int firstByte = static_cast<int>(firstColumn / 8);
  const int endByte = static_cast<int>((endColumn + 7) / 8);
  const int columnCount = static_cast<int>(endColumn - firstColumn);
  const int dropRight = endByte * 8 - static_cast<int>(endColumn);
  const int placeLeft = 16 - static_cast<int>(leftColumn + firstColumn) - columnCount;
  for (int bitmapRow = 0; bitmapRow < static_cast<int>(bitmap.rows); ++bitmapRow) {
    const int64_t row = topRow + bitmapRow;
    if (row < 0 || row >= kCellRows) continue;
    const unsigned char* bits = bitmap.buffer + bitmapRow * bitmap.pitch;
    uint32_t dots = 0;
    for (int byte = firstByte; byte < endByte; ++byte) dots = dots << 8 | bits[byte];
    dots = (dots >> dropRight) & ((uint32_t{1} << columnCount) - 1);
    cell[row] = static_cast<uint16_t>(dots << placeLeft);
  }
  return cell;
}

}  // namespace tfquiz
