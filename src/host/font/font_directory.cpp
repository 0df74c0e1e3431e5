/*
 * Turns the text of a fonts.dir into a list of entries and looks names up in it. ParseFontsDir
 * hands each line to ParseLine, which splits it into file name and XLFD name; FindFontFile then
 * searches that list in file order. Nothing is kept between calls, so the caller holds the list.
 */
#include "host/font/font_directory.h"

#include <algorithm>
#include <cctype>

namespace tfquiz {

namespace {

// getline removes only the newline; with \r here, a file with CRLF line ends leaves no carriage
// return on the XLFD name.
constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The parameters are unsigned char because tolower is undefined for negative values other than
  // EOF.
  return std::ranges::equal(a, b, [](unsigned char left, unsigned char right) {
    return std::tolower(left) == std::tolower(right);
  });
}

// mkfontdir quotes a file name only when it holds blanks.
std::optional<FontDirectoryEntry> ParseLine(std::string_view line) {
  line = Trim(line);
  std::string_view fileName;
  std::string_view rest;
  if (line.starts_with('"')) {
    size_t closing = line.find('"', 1);
    if (closing == std::string_view::npos) return std::nullopt;
    // For "a b.pcf" in quotes, closing is 8 and the name is the 7 characters from index 1.
    fileName = line.substr(1, closing - 1);
    rest = line.substr(closing + 1);
  } else {
    size_t gap = line.find_first_of(kBlanks);
    if (gap == std::string_view::npos) return std::nullopt;
    fileName = line.substr(0, gap);
    rest = line.substr(gap);
  }
  // Only the first gap splits the line, so blanks inside the XLFD name stay.
  std::string_view xlfdName = Trim(rest);
  if (fileName.empty() || xlfdName.empty()) return std::nullopt;
  return FontDirectoryEntry{std::string(fileName), std::string(xlfdName)};
}

}  // namespace

std::vector<FontDirectoryEntry> ParseFontsDir(std::istream& fontsDir) {
  std::vector<FontDirectoryEntry> entries;
  std::string line;
  // The count line has no second part, so it is skipped like any malformed line.
  while (std::getline(fontsDir, line)) {
    if (auto entry = ParseLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

std::optional<std::string> FindFontFile(const std::vector<FontDirectoryEntry>& entries,
                                        std::string_view xlfdName) {
  auto found = std::ranges::find_if(entries, [&](const FontDirectoryEntry& entry) {
    return EqualIgnoringCase(entry.xlfdName, xlfdName);
  });
  if (found == entries.end()) return std::nullopt;
  return found->fileName;
}

}  // namespace tfquiz
