#pragma once
// A small real file system for a test, mounted over a directory and filled to its last
// block, so that a write meets ENOSPC as on a full disk. Needs root and a kernel that
// lets the test mount tmpfs; unavailable() says why not otherwise.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tfquiz::testing {

// A small file system of its own, mounted for the test and filled to the last block.
class FullFileSystem {
 public:
  explicit FullFileSystem(const std::filesystem::path& mountPoint) : mountPoint_(mountPoint) {
    std::filesystem::create_directories(mountPoint_);
    if (geteuid() != 0) {
      reason_ = "mounting a file system needs root";
      return;
    }
    const std::string command =
        "mount -t tmpfs -o size=64k tfquiz-full '" + mountPoint_.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) {
      reason_ = "tmpfs cannot be mounted here";
      return;
    }
    mounted_ = true;
    const int filler = open((mountPoint_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (filler >= 0 && write(filler, block.data(), block.size()) > 0) {
    }
    if (filler >= 0) close(filler);
  }
  ~FullFileSystem() {
    if (mounted_) std::system(("umount '" + mountPoint_.string() + "'").c_str());
  }
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  // Why none could be mounted, or "".
  const std::string& unavailable() const { return reason_; }

 private:
  std::filesystem::path mountPoint_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace tfquiz::testing
