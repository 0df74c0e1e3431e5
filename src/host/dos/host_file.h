#pragma once
// A question file opened read-only on the host. Closed by the destructor, so every way
// out of the reader closes it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/dos/dos_file_system.h"

namespace tfquiz {

class HostFile final : public DosFile {
 public:
  // Opens the regular file at hostPath; raises 75 when it is not one or the host
  // refuses to open it, 53 when it has vanished since it was found.
  explicit HostFile(const std::string& hostPath);
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Reads up to size bytes; 0 at the end of the file. Raises 57 on a host read fault.
  size_t Read(uint8_t* buffer, size_t size) override;

 private:
  int descriptor_ = -1;
};

}  // namespace tfquiz
