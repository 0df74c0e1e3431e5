#include "host/dos/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/dos/host_error.h"
#include "machine/run_time_error.h"

namespace tfquiz {

namespace {

bool IsOfKinds(const struct stat& status, HostFileKinds kinds) {
  if (S_ISREG(status.st_mode)) return true;
  return kinds == HostFileKinds::kRegularOrPipe && S_ISFIFO(status.st_mode);
}

}  // namespace

HostFile::HostFile(const std::string& hostPath, HostFileKinds kinds) {
  // Non-blocking, so that a FIFO (asked for, or swapped in after the lookup) cannot
  // hang the open; the flag is cleared again once the kind is known.
  int descriptor;
  do {
    descriptor = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  // ENOENT here: the file vanished between finding and opening it.
  if (descriptor < 0) RaiseError(DosErrorForHostError(errno));
  descriptor_ = descriptor;

  // What was opened, which may not be what was looked at.
  struct stat status {};
  if (fstat(descriptor_, &status) != 0) Refuse(error::kDeviceIoError);
  if (!IsOfKinds(status, kinds)) Refuse(error::kPathFileAccessError);
  if (S_ISFIFO(status.st_mode)) RequireWriter();
  if (S_ISREG(status.st_mode) && status.st_size > 0)
    sizeHint_ = static_cast<size_t>(status.st_size);
  const int flags = fcntl(descriptor_, F_GETFL);
  if (flags >= 0) fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK);
}

std::unique_ptr<HostFile> HostFile::AdoptStandardInput(HostFileKinds kinds) {
  struct stat status {};
  if (fstat(STDIN_FILENO, &status) != 0) RaiseError(DosErrorForHostError(errno));
  if (!IsOfKinds(status, kinds)) RaiseError(error::kPathFileAccessError);
  std::unique_ptr<HostFile> file(new HostFile(STDIN_FILENO, false));
  // Read from where it stands, which may not be its start.
  if (S_ISREG(status.st_mode)) {
    const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (at >= 0 && at < status.st_size) file->sizeHint_ = static_cast<size_t>(status.st_size - at);
  }
  return file;
}

HostFile::~HostFile() {
  // Not retried on EINTR: Linux releases the descriptor whatever close reports.
  if (ownsDescriptor_ && descriptor_ >= 0) close(descriptor_);
}

void HostFile::Refuse(int16_t errorNumber) {
  close(descriptor_);
  descriptor_ = -1;
  RaiseError(errorNumber);
}

// A FIFO opened without waiting has a writer when a read without waiting finds bytes
// or would wait for them; the end at once means nobody writes. The first bytes found
// are kept for the reader.
void HostFile::RequireWriter() {
  ahead_.resize(4096);
  for (;;) {
    const ssize_t got = read(descriptor_, ahead_.data(), ahead_.size());
    if (got > 0) {
      ahead_.resize(static_cast<size_t>(got));
      return;
    }
    if (got == 0) Refuse(error::kPathFileAccessError);
    if (errno == EINTR) continue;
    ahead_.clear();
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;
    Refuse(error::kDeviceIoError);
  }
}

size_t HostFile::Read(uint8_t* buffer, size_t size) {
  if (taken_ < ahead_.size()) {
    const size_t count = std::min(size, ahead_.size() - taken_);
    std::memcpy(buffer, ahead_.data() + taken_, count);
    taken_ += count;
    return count;
  }
  for (;;) {
    const ssize_t count = read(descriptor_, buffer, size);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR) RaiseError(error::kDeviceIoError);
  }
}

}  // namespace tfquiz
