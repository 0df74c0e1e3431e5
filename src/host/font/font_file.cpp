/*
 * Reads a regular file whole into a string through a POSIX descriptor, reporting failures as
 * std::runtime_error.
 */
#include "host/font/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tfquiz {

std::string ReadFontFile(const std::filesystem::path& file) {
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  int descriptor;
  do {
    descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) throw std::runtime_error(std::strerror(errno));
  struct stat status {};
  // Checked on the open descriptor, not the path, so the file tested is the one read even if the
  // path is replaced meanwhile.
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    throw std::runtime_error("not a regular file");
  }
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    // Saved before close, which may overwrite errno; a count of 0 is the end of the file and
    // leaves readError 0.
    const int readError = count < 0 ? errno : 0;
    close(descriptor);
    if (readError != 0) throw std::runtime_error(std::strerror(readError));
    return bytes;
  }
}

}  // namespace tfquiz
