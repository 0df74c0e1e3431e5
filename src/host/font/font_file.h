#pragma once
// Reads a font or fonts.dir whole, refusing anything that is not a regular file: a
// FIFO or a device in the font directory would otherwise hang the start or never end.

#include <filesystem>
#include <string>

namespace tfquiz {

// The bytes of file; throws std::runtime_error saying what is wrong (not a regular
// file, the host's reason) without naming the file.
std::string ReadFontFile(const std::filesystem::path& file);

}  // namespace tfquiz
