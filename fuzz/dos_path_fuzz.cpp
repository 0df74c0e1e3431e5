// Arbitrary bytes as a DOS path, resolved and opened on a temporary directory that is
// mounted as A: and C:. Only the machine's run-time errors may come out, and no path
// may lead out of the drive.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "host/dos/host_file_system.h"
#include "machine/dos/dos_file_system.h"
#include "machine/run_time_error.h"

namespace {

namespace fs = std::filesystem;

// A small tree with the names that matter to the path rules: a case variant, a
// Shift-JIS name with trail byte 0x5C, a blank in a name, a directory, a link loop.
class FuzzDrive {
 public:
  FuzzDrive() {
    std::string pattern = (fs::temp_directory_path() / "tfquiz-dos-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    root_ = pattern;
    for (const char* name : {"TF.QST", "sub/math.qst", "sub/deeper/Deep.Qst", "ソ/inner.txt",
                             "表.txt", "my file.txt", "ab", "AB"}) {
      const fs::path file = root_ / name;
      fs::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary) << "text,1\r\n";
    }
    fs::create_symlink("loop", root_ / "loop");
    mkfifo((root_ / "fifo").c_str(), 0600);
    fileSystem_.Mount('A', root_.string());
    fileSystem_.Mount('C', (root_ / "sub").string());
    prefix_ = fs::absolute(root_).lexically_normal().string();
  }
  ~FuzzDrive() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const tfquiz::HostFileSystem& fileSystem() const { return fileSystem_; }
  bool IsInside(const std::string& hostPath) const {
    return hostPath.size() > prefix_.size() && hostPath.compare(0, prefix_.size(), prefix_) == 0 &&
           hostPath[prefix_.size()] == '/';
  }

 private:
  fs::path root_;
  std::string prefix_;
  tfquiz::HostFileSystem fileSystem_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDrive drive;
  const std::string_view dosPath(reinterpret_cast<const char*>(data), size);
  try {
    const std::string hostPath = drive.fileSystem().ResolveFileForReading(dosPath);
    if (!drive.IsInside(hostPath)) __builtin_trap();
    const std::unique_ptr<tfquiz::DosFile> file = drive.fileSystem().OpenForReading(dosPath);
    uint8_t buffer[64];
    while (file->Read(buffer, sizeof buffer) != 0) {
    }
  } catch (const tfquiz::RunTimeError&) {
  }
  return 0;
}
