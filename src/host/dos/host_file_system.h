#pragma once
// The DOS file service on the host's file system. Drives are host directories; C: is
// the host root, with the working directory as its current directory, unless a mount
// puts it elsewhere. Names are found without regard to ASCII case and converted to
// the host's UTF-8.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "machine/dos/dos_file_system.h"

namespace tfquiz {

class HostFileSystem final : public DosFileSystem {
 public:
  // C: = host root "/", current directory = the host working directory.
  HostFileSystem();

  // Mounts hostDirectory as drive letter (A-Z, either case); its current directory is
  // its root. Replaces an earlier mount of the same letter, the default C: included.
  void Mount(char letter, std::string hostDirectory);
  // The drive used when a path names none (C: unless C: is not mounted, then the first).
  char defaultDrive() const { return defaultDrive_; }

  // The host path of the existing regular file dosPath names, found component by
  // component without regard to ASCII case. Raises 52 (empty), 64 (bad name), 68 (no
  // such drive), 71 (mounted directory missing), 76 (a directory of the path missing),
  // 53 (no such file), 75 (a directory, or access denied), 57 (other host faults).
  std::string ResolveFileForReading(std::string_view dosPath) const;

  // The file ResolveFileForReading finds, opened; 75 when the host refuses to open it.
  std::unique_ptr<DosFile> OpenForReading(std::string_view dosPath) const override;

 private:
  struct Drive {
    std::string hostRoot;          // host directory of the drive's root
    std::string currentDirectory;  // relative to hostRoot, host components joined by '/'
  };
  std::map<char, Drive> drives_;
  char defaultDrive_ = 'C';
};

}  // namespace tfquiz
