#pragma once
// The real program on a pseudo-terminal whose other side the test plays: it reads
// what the program writes (the start-up questions, the frames) and answers, or types,
// when and how it likes, as a terminal over a slow link would. Status requests
// (CSI 5 n) are answered (CSI 0 n) as soon as they are read, as every terminal does
// once it has taken in what came before, unless the options say otherwise.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/terminal/character_width.h"
#include "frontends/terminal/virtual_terminal.h"
#include "support/run_program.h"

namespace tfquiz::testing {

class PlayedTerminal {
 public:
  using Clock = std::chrono::steady_clock;

  struct Options {
    std::vector<std::string> arguments = {"--frontend=terminal", "--mute"};
    std::vector<std::string> environment;  // NAME=VALUE, NAME= removes
    unsigned short columns = 80;
    unsigned short rows = 25;
    unsigned short widthPx = 0;
    unsigned short heightPx = 0;
    // The most of what the program wrote that is kept (the rest is only counted).
    size_t keptBytes = 16 << 20;
    std::optional<rlim_t> openFiles;  // ulimit -n for the program
    std::vector<int> ignoredSignals;  // ignored when the program starts, as by nohup
    // Off: a terminal that answers the device attributes but no status request.
    bool answersStatusRequests = true;
    // The first so many status requests (the one at start) are the test's to answer,
    // in order with the other answers it plays.
    int statusRequestsLeftToTheTest = 0;
  };

  PlayedTerminal(const std::filesystem::path& directory, const Options& options)
      : keptBytes_(options.keptBytes),
        answersStatusRequests_(options.answersStatusRequests),
        statusRequestsLeft_(options.statusRequestsLeftToTheTest) {
    winsize size{};
    size.ws_col = options.columns;
    size.ws_row = options.rows;
    size.ws_xpixel = options.widthPx;
    size.ws_ypixel = options.heightPx;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DAT", "TMUX"}) unsetenv(name);
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      setenv("LANG", "C.UTF-8", 1);
      ApplyEnvironment(options.environment);
      for (int signal : options.ignoredSignals) ::signal(signal, SIG_IGN);
      if (options.openFiles) {
        const rlimit limit{*options.openFiles, *options.openFiles};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      std::vector<std::string> copies = options.arguments;
      std::string binary = TF_BINARY;
      std::vector<char*> argv{binary.data()};
      for (std::string& argument : copies) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    if (master_ >= 0) fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PlayedTerminal() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PlayedTerminal(const PlayedTerminal&) = delete;
  PlayedTerminal& operator=(const PlayedTerminal&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  // A row of what the terminal shows, as far as the program's cells go.
  std::string ShownRow(int row) const { return shown_.RowText(row); }
  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }
  size_t bytesWritten() const { return bytesWritten_; }

  void Type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t count = write(master_, bytes.data(), bytes.size());
      if (count > 0) {
        bytes.remove_prefix(static_cast<size_t>(count));
      } else if (count < 0 && errno == EAGAIN) {
        // The program reads slowly: what it wrote meanwhile is taken, as a terminal does.
        ReadFor(std::chrono::milliseconds(1));
      } else if (count < 0 && errno != EINTR) {
        return;
      }
    }
  }
  void Resize(unsigned short columns, unsigned short rows) {
    winsize size{};
    size.ws_col = columns;
    size.ws_row = rows;
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Reads what the program writes until done(output) holds or timeout passed.
  bool ReadUntil(const std::function<bool(const std::string&)>& done,
                 std::chrono::milliseconds timeout) {
    const Clock::time_point giveUp = Clock::now() + timeout;
    for (;;) {
      if (done(output_)) return true;
      const auto left = giveUp - Clock::now();
      if (left <= Clock::duration::zero() || !ReadSome(left)) return done(output_);
    }
  }
  bool ReadUntilContains(std::string_view text, std::chrono::milliseconds timeout) {
    return ReadUntil([&](const std::string& out) { return out.find(text) != std::string::npos; },
                     timeout);
  }
  // Goes on reading, as a terminal that answers late still shows what comes.
  void ReadFor(Clock::duration duration) { ReadUntilTime(Clock::now() + duration); }
  void ReadUntilTime(Clock::time_point until) {
    while (Clock::now() < until && ReadSome(until - Clock::now())) {
    }
  }

  // The program's exit status once it ended within timeout; what it wrote meanwhile
  // is read.
  std::optional<int> Status(std::chrono::milliseconds timeout) {
    const Clock::time_point giveUp = Clock::now() + timeout;
    while (!status_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (Clock::now() >= giveUp) return std::nullopt;
      // After the program's end a read fails at once; the wait looks again soon.
      if (!ReadSome(std::chrono::milliseconds(20))) poll(nullptr, 0, 10);
    }
    // What it wrote before its end is all there: read to the last byte.
    for (pollfd readable{master_, POLLIN, 0};
         poll(&readable, 1, 0) > 0 && (readable.revents & POLLIN);) {
      if (!ReadSome(Clock::duration::zero())) break;
    }
    return status_;
  }

  // The most memory the program has held, in KiB (VmHWM).
  long PeakMemoryKib() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
  }

 private:
  // One read, waiting up to left; false when nothing more can come (the program ended).
  bool ReadSome(Clock::duration left) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    pollfd readable{master_, POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(std::max<long long>(ms, 0)));
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return true;
    char buffer[65536];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count < 0) return errno == EINTR || errno == EAGAIN;
    if (count == 0) return false;
    bytesWritten_ += static_cast<size_t>(count);
    if (output_.size() < keptBytes_)
      output_.append(buffer, std::min(static_cast<size_t>(count), keptBytes_ - output_.size()));
    Show(std::string_view(buffer, static_cast<size_t>(count)));
    if (answersStatusRequests_)
      AnswerStatusRequests(std::string_view(buffer, static_cast<size_t>(count)));
    return true;
  }

  // Answers each status request in bytes, one cut off at the end of the last read
  // included; an answer the program does not take yet waits for the next read.
  void AnswerStatusRequests(std::string_view bytes) {
    static constexpr std::string_view kRequest = "\x1B[5n";
    std::string scanned = requestStart_ + std::string(bytes);
    for (size_t at = scanned.find(kRequest); at != std::string::npos;
         at = scanned.find(kRequest, at + kRequest.size())) {
      if (statusRequestsLeft_ > 0)
        --statusRequestsLeft_;
      else
        unanswered_ += "\x1B[0n";
    }
    // A request may go on in the next read: keep what could begin one.
    requestStart_.clear();
    for (size_t keep = std::min(kRequest.size() - 1, scanned.size()); keep > 0; --keep) {
      if (kRequest.starts_with(std::string_view(scanned).substr(scanned.size() - keep))) {
        requestStart_ = scanned.substr(scanned.size() - keep);
        break;
      }
    }
    while (!unanswered_.empty()) {
      const ssize_t written = write(master_, unanswered_.data(), unanswered_.size());
      if (written <= 0) return;
      unanswered_.erase(0, static_cast<size_t>(written));
    }
  }

  // Feeds the screen up to the last whole sequence and character; the rest waits for
  // the next read.
  void Show(std::string_view bytes) {
    unshown_.append(bytes);
    size_t whole = unshown_.size();
    const size_t escape = unshown_.rfind('\x1B');
    if (escape != std::string::npos) {
      size_t at = escape + 1;
      if (at < unshown_.size() && unshown_[at] == '[') ++at;
      while (at < unshown_.size() && (unshown_[at] < 0x40 || unshown_[at] > 0x7E)) ++at;
      if (at >= unshown_.size()) whole = escape;
    }
    // A character cut off at the end.
    size_t lead = whole;
    while (lead > 0 && lead + 4 > whole && (unshown_[lead - 1] & 0xC0) == 0x80) --lead;
    if (lead > 0 && (unshown_[lead - 1] & 0x80)) {
      const auto byte = static_cast<unsigned char>(unshown_[lead - 1]);
      const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
      if (lead - 1 + length > whole) whole = lead - 1;
    }
    shown_.Feed(std::string_view(unshown_).substr(0, whole));
    unshown_.erase(0, whole);
  }

  int master_ = -1;
  pid_t pid_ = -1;
  size_t keptBytes_;
  bool answersStatusRequests_;
  int statusRequestsLeft_;
  std::string output_;
  size_t bytesWritten_ = 0;
  VirtualTerminal shown_{80, 25, [](std::string_view c) { return TerminalColumns(c); }};
  std::string unshown_;
  std::optional<int> status_;
  std::string requestStart_;  // the start of a status request cut off by the last read
  std::string unanswered_;    // answers not yet taken by the program
};

}  // namespace tfquiz::testing
