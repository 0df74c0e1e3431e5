#pragma once
// A question file opened read-only through the DOS file service. Closed by the
// destructor, so every way out of the reader closes it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "machine/dos/dos_file_system.h"

namespace tfquiz {

class DosFile {
 public:
  // Raises the error numbers of DosFileSystem::ResolveFileForReading, and 75 when the
  // host refuses to open the file.
  DosFile(const DosFileSystem& fileSystem, std::string_view dosPath);
  ~DosFile();
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;

  // Reads up to size bytes; 0 at the end of the file. Raises 57 on a host read fault.
  size_t Read(uint8_t* buffer, size_t size);

 private:
  int descriptor_ = -1;
};

}  // namespace tfquiz
