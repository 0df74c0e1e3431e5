#include "host/dos/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "host/dos/host_error.h"
#include "machine/run_time_error.h"

namespace tfquiz {

HostFile::HostFile(const std::string& hostPath) {
  // Non-blocking, so that a FIFO swapped in after the lookup cannot hang the open; the
  // flag means nothing for the regular file that is checked for below.
  int descriptor;
  do {
    descriptor = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  // ENOENT here: the file vanished between finding and opening it.
  if (descriptor < 0) RaiseError(DosErrorForHostError(errno));
  descriptor_ = descriptor;

  struct stat status {};
  if (fstat(descriptor_, &status) != 0) {
    close(descriptor_);
    RaiseError(error::kDeviceIoError);
  }
  if (!S_ISREG(status.st_mode)) {
    close(descriptor_);
    RaiseError(error::kPathFileAccessError);
  }
  const int flags = fcntl(descriptor_, F_GETFL);
  if (flags >= 0) fcntl(descriptor_, F_SETFL, flags & ~O_NONBLOCK);
}

HostFile::~HostFile() {
  // Not retried on EINTR: Linux releases the descriptor whatever close reports.
  if (descriptor_ >= 0) close(descriptor_);
}

size_t HostFile::Read(uint8_t* buffer, size_t size) {
  for (;;) {
    const ssize_t count = read(descriptor_, buffer, size);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno != EINTR) RaiseError(error::kDeviceIoError);
  }
}

}  // namespace tfquiz
