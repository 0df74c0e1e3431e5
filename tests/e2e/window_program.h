#pragma once
// The real program in a window on a virtual X display: Xvfb started for the test, the
// program started beside it without waiting for it, keys sent with xdotool.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/wait_until.h"

namespace tfquiz::testing {

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= directories.size()) {
    size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    std::filesystem::path candidate =
        std::filesystem::path(directories.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Starts a child with the output going to outPath (nothing: /dev/null), after
// changing to directory and the environment (NAME=VALUE; NAME= removes it).
inline pid_t StartChild(const std::vector<std::string>& argv,
                        const std::filesystem::path& directory,
                        const std::vector<std::string>& environment,
                        const std::filesystem::path& outPath, const std::filesystem::path& errPath,
                        int keepFd = -1) {
  pid_t child = fork();
  if (child != 0) return child;
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
  // A test run in the background ignores these; the program must see them as a user would.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  ApplyEnvironment(environment);
  int in = open("/dev/null", O_RDONLY);
  int out =
      open(outPath.empty() ? "/dev/null" : outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err =
      open(errPath.empty() ? "/dev/null" : errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0) _exit(126);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  // Nothing else of the test's own leaks into the child.
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keepFd) close(fd);
  }
  std::vector<char*> pointers;
  std::vector<std::string> copies = argv;
  for (std::string& argument : copies) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  execvp(pointers[0], pointers.data());
  _exit(127);
}

// What WaitForChild reports for a child that a signal killed: this plus the signal, so
// that it is never taken for an exit status of the program's own.
inline constexpr int kKilledBySignal = 1000;

// Waits up to timeout for the child to end; its exit status.
inline std::optional<int> WaitForChild(pid_t child, std::chrono::milliseconds timeout) {
  auto giveUp = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBySignal + WTERMSIG(status);
    if (done < 0 || std::chrono::steady_clock::now() >= giveUp) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// An X server of its own for the test, on the first free display number.
class XvfbDisplay {
 public:
  XvfbDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = StartChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1400x900x24",
                       "-nolisten", "tcp", "-noreset"},
                      {}, {}, {}, {}, fds[1]);
    close(fds[1]);
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp && number.find('\n') == std::string::npos) {
      if (poll(&readable, 1, 100) <= 0) continue;
      char byte;
      if (read(fds[0], &byte, 1) != 1) break;
      number += byte;
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos) name_ = ":" + number.substr(0, number.find('\n'));
  }
  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool ready() const { return !name_.empty(); }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Runs xdotool on display with arguments; its standard output.
inline std::string Xdotool(const std::string& display, const std::vector<std::string>& arguments) {
  TemporaryDirectory scratch;
  const std::filesystem::path outPath = scratch.path() / "out";
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_t child = StartChild(argv, {}, {"DISPLAY=" + display}, outPath, {});
  WaitForChild(child, std::chrono::seconds(10));
  return ReadFile(outPath);
}

// The sanitizers' settings for a program with a window, in a sanitizer build (they
// change nothing elsewhere); suppressions are written into directory.
inline std::vector<std::string> WindowSanitizerSettings(const std::filesystem::path& directory) {
  // In a sanitizer build: the D-Bus library, which SDL uses for input methods, keeps
  // allocations for the life of the process; they are not the program's leaks.
  std::filesystem::path suppressions = directory / ".leak-suppressions";
  std::ofstream(suppressions) << "leak:libdbus-1.so\nleak:libubsan.so\n";
  const char* leakOptions = std::getenv("LSAN_OPTIONS");
  std::string leakSetting = "LSAN_OPTIONS=" + std::string(leakOptions ? leakOptions : "") +
                            (leakOptions && *leakOptions ? ":" : "") +
                            "suppressions=" + suppressions.string();
  // SDL loads the X11 libraries itself and unloads them when it quits, so what they
  // keep to the end can no longer be named, nor told from the program's own leaks:
  // leak checking is left to the tests that run without a window.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  std::string asanSetting = "ASAN_OPTIONS=" + std::string(asanOptions ? asanOptions : "") +
                            (asanOptions && *asanOptions ? ":" : "") + "detect_leaks=0";
  return {leakSetting, asanSetting};
}

// tfquiz in a window on display, in directory; killed if still running at the end.
class WindowProgram {
 public:
  WindowProgram(const std::string& display, const std::vector<std::string>& arguments,
                const std::filesystem::path& directory, std::vector<std::string> environment)
      : display_(display), errPath_(directory / ".window-stderr") {
    std::vector<std::string> argv = {TF_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::vector<std::string> sanitizers = WindowSanitizerSettings(directory);
    environment.insert(environment.begin(), sanitizers.begin(), sanitizers.end());
    environment.insert(environment.begin(), {"DISPLAY=" + display, "WAYLAND_DISPLAY=", "DAT="});
    pid_ = StartChild(argv, directory, environment, directory / ".window-stdout", errPath_);
  }
  ~WindowProgram() {
    if (!exitStatus_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  pid_t pid() const { return pid_; }
  std::string err() const { return ReadFile(errPath_); }

  // Gives the window the keyboard, as a click on it would.
  void Focus(unsigned long window) {
    Xdotool(display_, {"windowfocus", "--sync", std::to_string(window)});
  }
  void Key(const std::string& keyName) { Xdotool(display_, {"key", keyName}); }
  void Type(const std::string& utf8) { Xdotool(display_, {"type", "--delay", "20", utf8}); }

  // The exit status once the program has ended within timeout.
  std::optional<int> Exited(std::chrono::milliseconds timeout) {
    if (!exitStatus_) exitStatus_ = WaitForChild(pid_, timeout);
    return exitStatus_;
  }

 private:
  std::string display_;
  std::filesystem::path errPath_;
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
};

}  // namespace tfquiz::testing
