#pragma once
// Reads an outside file the program needs whole (a font, fonts.dir, a script), refusing
// anything that is not a regular file and anything larger than its bound: a FIFO or a
// device would hang the start or never end, /proc/self/pagemap or a file of gigabytes
// would take all memory.

#include <cstddef>
#include <filesystem>
#include <string>

namespace tfquiz {

// The bytes of file, at most maxBytes; throws std::runtime_error saying what is wrong
// (not a regular file, larger than the bound, the host's reason) without naming the
// file.
std::string ReadBoundedFile(const std::filesystem::path& file, size_t maxBytes);

// "16 MiB", "512 KiB", "100 bytes": a bound as the messages and the manual say it.
std::string SizeInWords(size_t bytes);

}  // namespace tfquiz
