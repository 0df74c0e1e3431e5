#include "host/files/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tfquiz {

namespace {

// Closes the descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void TooLarge(size_t maxBytes) {
  throw std::runtime_error("larger than " + SizeInWords(maxBytes));
}

}  // namespace

std::string SizeInWords(size_t bytes) {
  constexpr size_t kKib = 1024;
  if (bytes >= kKib * kKib && bytes % (kKib * kKib) == 0)
    return std::to_string(bytes / (kKib * kKib)) + " MiB";
  if (bytes >= kKib && bytes % kKib == 0) return std::to_string(bytes / kKib) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string ReadBoundedFile(const std::filesystem::path& file, size_t maxBytes) {
  // Non-blocking, so that opening a FIFO without a writer returns at once.
  int fd;
  do {
    fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw std::runtime_error(std::strerror(errno));
  const Descriptor descriptor(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0) throw std::runtime_error(std::strerror(errno));
  if (S_ISDIR(status.st_mode)) throw std::runtime_error("a directory, not a file");
  if (!S_ISREG(status.st_mode)) throw std::runtime_error("not a regular file");
  if (status.st_size > 0 && static_cast<uintmax_t>(status.st_size) > maxBytes) TooLarge(maxBytes);
  // Files of /proc tell no size and may go on for ever: the bound counts what is read.
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      if (static_cast<size_t>(count) > maxBytes - bytes.size()) TooLarge(maxBytes);
      bytes.append(buffer, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw std::runtime_error(std::strerror(errno));
    return bytes;
  }
}

}  // namespace tfquiz
