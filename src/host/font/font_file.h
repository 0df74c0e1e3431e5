#pragma once
// Reads a font or fonts.dir whole, within the bounds such files have.

#include <cstddef>
#include <filesystem>
#include <string>

#include "host/files/bounded_file.h"

namespace tfquiz {

// fonts.dir lists a directory's fonts, a line each: 1 MiB holds some ten thousand.
inline constexpr size_t kMaxFontsDirBytes = 1 << 20;
// A bitmap font of the JIS X 0208 kanji at 16 dots is about 1 MiB unpacked.
inline constexpr size_t kMaxFontFileBytes = 16 << 20;

// The bytes of file, at most maxBytes; throws std::runtime_error saying what is wrong
// (not a regular file, too large, the host's reason) without naming the file.
inline std::string ReadFontFile(const std::filesystem::path& file, size_t maxBytes) {
  return ReadBoundedFile(file, maxBytes);
}

}  // namespace tfquiz
