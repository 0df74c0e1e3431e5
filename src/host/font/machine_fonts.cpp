/*
 * Finds two bitmap fonts by XLFD name and renders them into one GlyphTables, handed back as a
 * GlyphSource. The path runs from choosing a directory, through its fonts.dir, to LoadFont, which
 * is called once per font with the render function for that cell width. A missing directory or
 * font ends in FailWithHint, which adds advice to the message. A baked table bypasses all of this
 * when no directory is named.
 */
#include "host/font/machine_fonts.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "host/font/bitmap_strike_font.h"
#include "host/font/font_directory.h"
#include "host/font/font_file.h"
#include "machine/font/glyph_table_file.h"
#include "machine/font/glyph_tables.h"

namespace tfquiz {

namespace {

namespace fs = std::filesystem;

struct FontWanted {
  const char* description;
  const char* xlfdName;
};

constexpr FontWanted kFullWidthFont{
    "16-dot JIS X 0208 font",
    "-shinonome-gothic-medium-r-normal--16-150-75-75-c-160-jisx0208.1990-0"};
constexpr FontWanted kHalfWidthFont{
    "8x16-dot JIS X 0201 font",
    "-shinonome-gothic-medium-r-normal--16-150-75-75-c-80-jisx0201.1976-0"};

// LoadFont relies on this never returning: it dereferences fileName straight after the check.
[[noreturn]] void FailWithHint(const std::string& problem) {
  throw std::runtime_error(problem +
                           " (install the Debian package xfonts-shinonome, or point --font-dir / " +
                           kFontDirectoryVariable + " at a directory with its fonts.dir)");
}

// A variable set to an empty string counts as unset, here and in both callers.
const char* DirectoryFromEnvironment() {
  const char* fromEnvironment = std::getenv(kFontDirectoryVariable);
  return fromEnvironment && *fromEnvironment ? fromEnvironment : nullptr;
}

fs::path ChosenDirectory(const std::string& fontDirectory) {
  if (!fontDirectory.empty()) return fontDirectory;
  if (const char* fromEnvironment = DirectoryFromEnvironment()) return fromEnvironment;
  return kDefaultFontDirectory;
}

std::vector<FontDirectoryEntry> ReadFontDirectory(const fs::path& directory) {
  // With an error code, is_directory reports false instead of throwing filesystem_error, so a
  // failed lookup also ends in the hint.
  std::error_code error;
  if (!fs::is_directory(directory, error))
    FailWithHint("font directory " + directory.string() + " not found");
  std::istringstream fontsDir;
  try {
    fontsDir.str(ReadFontFile(directory / "fonts.dir", kMaxFontsDirBytes));
  } catch (const std::runtime_error& fault) {
    FailWithHint("no readable fonts.dir in " + directory.string() + ": " + fault.what());
  }
  return ParseFontsDir(fontsDir);
}

void RenderFullWidth(const BitmapStrikeFont& font, GlyphTables& tables) {
  for (int rowByte = kFirstJisByte; rowByte <= kLastJisByte; ++rowByte) {
    for (int cellByte = kFirstJisByte; cellByte <= kLastJisByte; ++cellByte) {
      // The row byte goes in the high half: row 0x30 with cell 0x21 gives 0x3021.
      const auto jisCode = static_cast<uint16_t>(rowByte << 8 | cellByte);
      if (auto cell = font.RenderCell(jisCode, 16)) tables.SetFullWidth(jisCode, *cell);
    }
  }
}

void RenderHalfWidth(const BitmapStrikeFont& font, GlyphTables& tables) {
  for (int code = 0; code < 256; ++code) {
    auto cell = font.RenderCell(static_cast<uint32_t>(code), 8);
    if (!cell) continue;
    HalfWidthGlyph glyph{};
    // Keeps bits 8 to 15 of each row, so 0x3C00 becomes 0x3C; the low byte is dropped.
    for (int row = 0; row < kCellRows; ++row) glyph[row] = static_cast<uint8_t>((*cell)[row] >> 8);
    tables.SetHalfWidth(static_cast<uint8_t>(code), glyph);
  }
}

using RenderInto = void (*)(const BitmapStrikeFont& font, GlyphTables& tables);

void LoadFont(const fs::path& directory, const std::vector<FontDirectoryEntry>& entries,
              const FontWanted& wanted, GlyphTables& tables, RenderInto render) {
  auto fileName = FindFontFile(entries, wanted.xlfdName);
  if (!fileName)
    FailWithHint(std::string("no ") + wanted.description + " found in " + directory.string());
  const fs::path file = directory / *fileName;
  try {
    // The font is a temporary that lives only until render returns. A runtime_error from opening
    // it or from rendering is rethrown below with the font's description and path.
    render(BitmapStrikeFont(file), tables);
  } catch (const std::runtime_error& fault) {
    FailWithHint(std::string("cannot read the ") + wanted.description + " " + file.string() + ": " +
                 fault.what());
  }
}

}  // namespace

std::unique_ptr<GlyphSource> LoadMachineFonts(const std::string& fontDirectory) {
  const fs::path directory = ChosenDirectory(fontDirectory);
  const auto entries = ReadFontDirectory(directory);
  // Both fonts fill the same tables; if either load throws, the partly filled tables are released
  // and the caller gets nothing.
  auto tables = std::make_unique<GlyphTables>();
  LoadFont(directory, entries, kFullWidthFont, *tables, RenderFullWidth);
  LoadFont(directory, entries, kHalfWidthFont, *tables, RenderHalfWidth);
  return tables;
}

std::unique_ptr<GlyphSource> LoadMachineFonts(const std::string& fontDirectory,
                                              std::string_view bakedTable) {
  // A directory named by argument or environment wins over the baked table, and an empty table
  // falls through to reading fonts.
  if (fontDirectory.empty() && !DirectoryFromEnvironment() && !bakedTable.empty()) {
    return DecodeGlyphTable(bakedTable);
  }
  return LoadMachineFonts(fontDirectory);
}

}  // namespace tfquiz
