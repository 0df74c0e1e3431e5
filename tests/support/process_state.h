#pragma once
// What another process is doing, read from /proc: which file a descriptor names and
// whether the process sleeps in a read of it. For tests that signal a program at a
// chosen point of its work.

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tfquiz::testing {

// The lowest descriptor of process pid that is open on file, if any.
inline std::optional<int> DescriptorOn(pid_t pid, const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, error);
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  std::optional<int> lowest;
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry.path(), linkError) != wanted || linkError) continue;
    const int fd = std::stoi(entry.path().filename().string());
    if (!lowest || fd < *lowest) lowest = fd;
  }
  return lowest;
}

// Whether the main thread of pid sleeps in read(fd, ...) at this moment.
inline bool SleepsInReadOf(pid_t pid, int fd) {
  std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string firstArgument;
  if (!(syscall >> number >> firstArgument)) return false;
  return number == SYS_read && std::stol(firstArgument, nullptr, 16) == fd;
}

// Whether any process has file open; false when /proc cannot tell.
inline bool AnyProcessHasOpen(const std::filesystem::path& file) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (DescriptorOn(static_cast<pid_t>(std::stol(name)), file)) return true;
  }
  return false;
}

// The reason a blocked read of /proc/kmsg cannot be tried here, or "" when it can.
// Reading takes the kernel's messages from the one syslog reader, so a machine whose
// log daemon reads them is left alone.
inline std::string KmsgUnavailableReason() {
  if (geteuid() != 0) return "only root can read /proc/kmsg";
  const int kmsg = open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (kmsg < 0) return "/proc/kmsg cannot be opened here";
  close(kmsg);
  if (AnyProcessHasOpen("/proc/kmsg")) return "a log daemon reads /proc/kmsg";
  return "";
}

}  // namespace tfquiz::testing
