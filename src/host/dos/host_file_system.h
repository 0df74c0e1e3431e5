#pragma once
// DOS paths on the host: Shift-JIS byte strings with '\' (or '/') separators and an
// optional drive letter. Drives are host directories; C: is the host root, with the
// working directory as its current directory, unless --drive mounts it elsewhere.
// Every failure raises the DOS error number of the machine (RunTimeError).

#include <map>
#include <string>
#include <string_view>

namespace tfquiz {

class DosFileSystem {
 public:
  // C: = host root "/", current directory = the host working directory.
  DosFileSystem();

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

 private:
  struct Drive {
    std::string hostRoot;          // host directory of the drive's root
    std::string currentDirectory;  // relative to hostRoot, host components joined by '/'
  };
  std::map<char, Drive> drives_;
  char defaultDrive_ = 'C';
};

}  // namespace tfquiz
