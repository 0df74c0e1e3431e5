#pragma once
// An X11 font directory: its fonts.dir names every font file by its XLFD name. The
// JIS-encoded bitmap fonts are found this way because fontconfig does not index them.

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tfquiz {

struct FontDirectoryEntry {
  std::string fileName;
  std::string xlfdName;
  bool operator==(const FontDirectoryEntry&) const = default;
};

// The entries of a fonts.dir: a count line, then one "file name  XLFD name" per line.
// Lines that do not have both parts are skipped.
std::vector<FontDirectoryEntry> ParseFontsDir(std::istream& fontsDir);

// The file of the first entry whose XLFD name matches (XLFD names ignore case).
std::optional<std::string> FindFontFile(const std::vector<FontDirectoryEntry>& entries,
                                        std::string_view xlfdName);

}  // namespace tfquiz
