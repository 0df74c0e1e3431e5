#include "app/checked_file_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "host/dos/host_error.h"
#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

constexpr char kStandardInput[] = "-";

bool IsReadable(const struct stat& status) {
  return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode);
}

int16_t LookupErrorNumber(int hostError, const std::string& path) {
  if (hostError != ENOENT) return DosErrorForHostError(hostError);
  // DOS tells a missing file from a missing directory on its way.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return DosErrorForHostError(hostError);
  struct stat status {};
  const std::string parent = path.substr(0, slash);
  const bool parentIsDirectory = stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return DosErrorForHostError(hostError,
                              parentIsDirectory ? HostLookup::File : HostLookup::Directory);
}

class CheckedFileSource final : public ByteSource {
 public:
  explicit CheckedFileSource(const std::string& path) {
    if (path == kStandardInput) {
      // Open already, and read as it is: its end is the file's end.
      struct stat status {};
      if (fstat(STDIN_FILENO, &status) != 0) RaiseError(DosErrorForHostError(errno));
      if (!IsReadable(status)) RaiseError(error::kPathFileAccessError);
      descriptor_ = STDIN_FILENO;
      ownsDescriptor_ = false;
      return;
    }
    if (path.empty()) RaiseError(error::kBadFileNameOrNumber);
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) RaiseError(LookupErrorNumber(errno, path));
    if (!IsReadable(status)) RaiseError(error::kPathFileAccessError);
    // Non-blocking: opened so, a FIFO without a writer does not hold the open.
    do {
      descriptor_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0) RaiseError(LookupErrorNumber(errno, path));
    // What was opened, which may not be what was looked at.
    if (fstat(descriptor_, &status) != 0 || !IsReadable(status)) Refuse();
    if (S_ISFIFO(status.st_mode)) RequireWriter();
    const int flags = fcntl(descriptor_, F_GETFL);
    if (flags >= 0) fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK);
  }
  ~CheckedFileSource() override {
    if (ownsDescriptor_) close(descriptor_);
  }
  CheckedFileSource(const CheckedFileSource&) = delete;
  CheckedFileSource& operator=(const CheckedFileSource&) = delete;

  size_t Read(uint8_t* buffer, size_t size) override {
    if (taken_ < ahead_.size()) {
      const size_t count = std::min(size, ahead_.size() - taken_);
      std::memcpy(buffer, ahead_.data() + taken_, count);
      taken_ += count;
      return count;
    }
    for (;;) {
      const ssize_t got = read(descriptor_, buffer, size);
      if (got >= 0) return static_cast<size_t>(got);
      if (errno == EINTR) continue;
      RaiseError(error::kDeviceIoError);
    }
  }

 private:
  [[noreturn]] void Refuse() {
    close(descriptor_);
    RaiseError(error::kPathFileAccessError);
  }

  // A FIFO opened without waiting has a writer when a read without waiting finds
  // bytes or would wait for them; the end at once means nobody writes. The first
  // bytes found are kept for the loader.
  void RequireWriter() {
    ahead_.resize(4096);
    for (;;) {
      const ssize_t got = read(descriptor_, ahead_.data(), ahead_.size());
      if (got > 0) {
        ahead_.resize(static_cast<size_t>(got));
        return;
      }
      if (got == 0) Refuse();
      if (errno == EINTR) continue;
      ahead_.clear();
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      close(descriptor_);
      RaiseError(error::kDeviceIoError);
    }
  }

  int descriptor_ = -1;
  bool ownsDescriptor_ = true;
  std::vector<uint8_t> ahead_;  // read while looking for a writer
  size_t taken_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> OpenCheckedFile(const std::string& hostPath) {
  return std::make_unique<CheckedFileSource>(hostPath);
}

}  // namespace tfquiz
