#pragma once
// A question file opened read-only on the host. Closed by the destructor, so every way
// out of the reader closes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/dos/dos_file_system.h"

namespace tfquiz {

// The kinds of host file an open takes; any other kind is refused with 75.
enum class HostFileKinds : uint8_t {
  kRegular,        // a file on a drive
  kRegularOrPipe,  // also a pipe or FIFO that someone writes into (the checker's input)
};

class HostFile final : public DosFile {
 public:
  // Opens the file at hostPath; raises 75 when it is not of kinds (a FIFO without a
  // writer included, which could keep the reader waiting for ever) or the host refuses
  // to open it, 53 when it has vanished since it was found.
  explicit HostFile(const std::string& hostPath, HostFileKinds kinds = HostFileKinds::kRegular);
  // Standard input, read as it stands and left open: its end is the file's end.
  static std::unique_ptr<HostFile> AdoptStandardInput(HostFileKinds kinds);
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Reads up to size bytes; 0 at the end of the file. Raises 57 on a host read fault.
  size_t Read(uint8_t* buffer, size_t size) override;
  // A regular file's size when it was opened; 0 for a pipe.
  size_t SizeHint() const override { return sizeHint_; }

 private:
  HostFile(int descriptor, bool ownsDescriptor)
      : descriptor_(descriptor), ownsDescriptor_(ownsDescriptor) {}
  [[noreturn]] void Refuse(int16_t errorNumber);
  void RequireWriter();

  int descriptor_ = -1;
  bool ownsDescriptor_ = true;
  std::vector<uint8_t> ahead_;  // read while looking for a FIFO's writer
  size_t taken_ = 0;
  size_t sizeHint_ = 0;
};

}  // namespace tfquiz
