#pragma once
// The DOS file service as the program sees it: a question file opened read-only by its
// DOS path (Shift-JIS, '\' or '/' separators, an optional drive letter). Where the
// drives are is the host's business; every failure raises the DOS error number of the
// machine (RunTimeError).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace tfquiz {

// An open file, read from start to end (a host file, or bytes in memory for a tool or a
// test); closed when it is destroyed, so every way out of a reader closes it.
class DosFile {
 public:
  virtual ~DosFile() = default;
  // Reads up to size bytes; 0 at the end of the file. Raises a disk error (57 on a
  // read fault).
  virtual size_t Read(uint8_t* buffer, size_t size) = 0;
  // The bytes the file most likely holds (0: not known), so that a reader can take
  // them in one piece.
  virtual size_t SizeHint() const { return 0; }
};

class DosFileSystem {
 public:
  virtual ~DosFileSystem() = default;
  // Opens the existing regular file dosPath names. Raises 52 (empty), 64 (bad name),
  // 68 (no such drive), 71 (the drive is not ready), 76 (a directory of the path
  // missing), 53 (no such file), 75 (a directory, or access denied), 57 (other faults).
  virtual std::unique_ptr<DosFile> OpenForReading(std::string_view dosPath) const = 0;
};

// A machine without disk drives: every path names a drive that is not there.
class NoDiskDrives final : public DosFileSystem {
 public:
  std::unique_ptr<DosFile> OpenForReading(std::string_view dosPath) const override;
};

}  // namespace tfquiz
