#include "frontends/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>

#include "host/signals/signal_pipe.h"
#include "host/signals/termination_deadline.h"
#include "machine/exit_status.h"

namespace tfquiz {

namespace {

constexpr char kEnterSequence[] = "\x1B[?1049h\x1B[?25l";
// Colours reset and the picture cleared before the switch back, for a terminal that
// has no alternate screen (GNU screen without altscreen) and would leave the picture
// under the shell's prompt; the cursor shown after it.
constexpr char kRestoreSequence[] = "\x1B[0m\x1B[H\x1B[2J\x1B[?1049l\x1B[?25h";
// Sixel display mode as found: off, as a terminal starts, unless it was on. Off, a
// later sixel viewer draws at its cursor.
constexpr char kSixelDisplayModeOff[] = "\x1B[?80l";
constexpr char kSixelDisplayModeOn[] = "\x1B[?80h";

constexpr int kEventSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
constexpr int kStopSignal = SIGTSTP;

// What the signal handlers need, set up before any of them is installed. Handlers
// only read it and call async-signal-safe functions.
struct SessionState {
  SignalPipe signalPipe;
  termios cooked{};
  termios raw{};
  int savedStderr = -1;     // the terminal, while standard error goes to the capture
  int capturedStderr = -1;  // what was written to standard error meanwhile
  volatile sig_atomic_t terminalTaken = 0;
  volatile sig_atomic_t sixelDisplayModeUsed = 0;
  volatile sig_atomic_t sixelDisplayModeWasSet = 0;
  struct sigaction previousEvent[std::size(kEventSignals)]{};
  bool eventInstalled[std::size(kEventSignals)]{};
  struct sigaction previousCrash[std::size(kCrashSignals)]{};
  struct sigaction previousStop {};
  stack_t previousAltStack{};
};

SessionState g_session;
bool g_sessionExists = false;
// Held while a frame goes out, so that a restore from the deadline's thread never lands
// in the middle of one and no frame follows it.
std::timed_mutex g_terminalWrites;
// Room to report a crash from a stack overflow.
alignas(16) char g_altStack[64 * 1024];

void WriteFully(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, 100);
      continue;
    }
    return;  // the terminal is gone; nothing more can be shown
  }
}

// The following three are async-signal-safe.
void GiveTerminalBack() {
  if (!g_session.terminalTaken) return;
  g_session.terminalTaken = 0;
  if (g_session.sixelDisplayModeUsed) {
    if (g_session.sixelDisplayModeWasSet)
      WriteFully(STDOUT_FILENO, kSixelDisplayModeOn, sizeof kSixelDisplayModeOn - 1);
    else
      WriteFully(STDOUT_FILENO, kSixelDisplayModeOff, sizeof kSixelDisplayModeOff - 1);
  }
  WriteFully(STDOUT_FILENO, kRestoreSequence, sizeof kRestoreSequence - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_session.cooked);
}

void TakeTerminal() {
  if (g_session.terminalTaken) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_session.raw);
  WriteFully(STDOUT_FILENO, kEnterSequence, sizeof kEnterSequence - 1);
  g_session.terminalTaken = 1;
}

void ReplayCapturedStderr() {
  if (g_session.capturedStderr < 0) return;
  dup2(g_session.savedStderr, STDERR_FILENO);
  const int captured = g_session.capturedStderr;
  g_session.capturedStderr = -1;
  lseek(captured, 0, SEEK_SET);
  char buffer[4096];
  for (;;) {
    ssize_t count = read(captured, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    WriteFully(STDERR_FILENO, buffer, static_cast<size_t>(count));
  }
  close(captured);
  close(g_session.savedStderr);
  g_session.savedStderr = -1;
}

// Runs on the deadline's thread when the program did not end in time.
void RestoreTerminalFromAnywhere() {
  // A frame that cannot finish (a terminal that reads nothing) must not keep the
  // terminal from coming back; the lock is kept to the end of the process.
  [[maybe_unused]] const bool frameFinished =
      g_terminalWrites.try_lock_for(std::chrono::milliseconds(100));
  GiveTerminalBack();
  ReplayCapturedStderr();
}

extern "C" void OnEventSignal(int signal) {
  const int savedErrno = errno;
  // Noticed at the program's next wait; the deadline ends it where no wait comes.
  TerminationDeadline::Start(ExitStatusForSignal(signal));
  // After a stop that was not ours to catch, the shell may have changed the modes.
  if (signal == SIGCONT && g_session.terminalTaken)
    tcsetattr(STDIN_FILENO, TCSANOW, &g_session.raw);
  errno = savedErrno;
  HandSignalOver(g_session.signalPipe, static_cast<unsigned char>(signal));
}

extern "C" void OnStopSignal(int) {
  const int savedErrno = errno;
  GiveTerminalBack();
  // Stopped by the default action, which the system leaves out when no shell could
  // continue the program (started straight by a terminal window, say): then it goes on
  // at once rather than hang for ever.
  struct sigaction stopByDefault {};
  stopByDefault.sa_handler = SIG_DFL;
  struct sigaction ours {};
  sigaction(kStopSignal, &stopByDefault, &ours);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, kStopSignal);
  sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
  raise(kStopSignal);
  sigaction(kStopSignal, &ours, nullptr);
  // Continued: the terminal is taken again; the host draws the picture anew.
  TakeTerminal();
  errno = savedErrno;
}

extern "C" void OnCrashSignal(int signal) {
  GiveTerminalBack();
  ReplayCapturedStderr();
  // The handler was reset to the default on entry: the signal now ends the program as
  // it would have, with its core dump.
  raise(signal);
}

void Install(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigfillset(&action.sa_mask);
  sigaction(signal, &action, previous);
}

termios RawModes(const termios& cooked) {
  termios raw = cooked;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | INPCK | PARMRK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // Ctrl+C is the only key the terminal turns into a signal: it must end the program
  // even while it reads a file and reads no keys. The queues are kept so that a frame
  // is not cut off in the middle of an escape sequence.
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VINTR] = 0x03;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cflag |= CS8;
  // Reads return at once with what is there; poll() does the waiting.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

int ExitStatusForSignal(int signal) {
  switch (signal) {
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
      return exit_status::ForSignal(signal);
    default:
      return 0;
  }
}

TerminalSession::TerminalSession() {
  assert(!g_sessionExists && "one terminal session at a time");
  g_session = SessionState{};
  if (tcgetattr(STDIN_FILENO, &g_session.cooked) != 0) {
    throw TerminalUnavailable(std::string("cannot read the terminal's modes: ") +
                              std::strerror(errno));
  }
  g_sessionExists = true;
  g_session.raw = RawModes(g_session.cooked);
  // A host without a pipe to give: a signal then ends the program through the deadline.
  OpenSignalPipe(g_session.signalPipe, SignalPipeReading::NonBlocking);

  if (isatty(STDERR_FILENO)) {
    // Anything written to the terminal meanwhile would land in the picture and vanish
    // with the alternate screen; it is kept and shown once the screen is back.
    std::fflush(stderr);
    int capture = memfd_create("tfquiz-stderr", MFD_CLOEXEC);
    int saved = capture >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved >= 0 && dup2(capture, STDERR_FILENO) >= 0) {
      g_session.savedStderr = saved;
      g_session.capturedStderr = capture;
    } else {
      if (capture >= 0) close(capture);
      if (saved >= 0) close(saved);
    }
  }

  // The way back is in place before the terminal is changed.
  stack_t altStack{};
  altStack.ss_sp = g_altStack;
  altStack.ss_size = sizeof g_altStack;
  sigaltstack(&altStack, &g_session.previousAltStack);
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    Install(kCrashSignals[i], OnCrashSignal, SA_RESETHAND | SA_ONSTACK | SA_NODEFER,
            &g_session.previousCrash[i]);
  }
  for (size_t i = 0; i < std::size(kEventSignals); ++i) {
    // A signal that ends the program, ignored when it started (nohup, a background
    // job), stays ignored.
    struct sigaction inherited {};
    sigaction(kEventSignals[i], nullptr, &inherited);
    if (ExitStatusForSignal(kEventSignals[i]) != 0 && inherited.sa_handler == SIG_IGN) continue;
    Install(kEventSignals[i], OnEventSignal, SA_RESTART, &g_session.previousEvent[i]);
    g_session.eventInstalled[i] = true;
  }
  Install(kStopSignal, OnStopSignal, SA_RESTART, &g_session.previousStop);
  try {
    deadline_ = std::make_unique<TerminationDeadline>(RestoreTerminalFromAnywhere);
  } catch (...) {
    // Nothing of the terminal was changed yet; what was written meanwhile is shown, and
    // so is the reason, which the caller reports.
    Undo();
    throw;
  }

  TakeTerminal();
}

TerminalSession::~TerminalSession() {
  // From here the program gives the terminal back itself.
  deadline_.reset();
  Undo();
}

void TerminalSession::Undo() {
  GiveTerminalBack();
  ReplayCapturedStderr();
  for (size_t i = 0; i < std::size(kEventSignals); ++i) {
    if (g_session.eventInstalled[i])
      sigaction(kEventSignals[i], &g_session.previousEvent[i], nullptr);
  }
  sigaction(kStopSignal, &g_session.previousStop, nullptr);
  for (size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &g_session.previousCrash[i], nullptr);
  sigaltstack(&g_session.previousAltStack, nullptr);
  CloseSignalPipe(g_session.signalPipe);
  g_sessionExists = false;
}

int TerminalSession::signalFd() const { return g_session.signalPipe.readFd; }

std::vector<int> TerminalSession::TakeSignals() {
  std::vector<int> signals;
  unsigned char numbers[64];
  for (;;) {
    ssize_t count = read(g_session.signalPipe.readFd, numbers, sizeof numbers);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    signals.insert(signals.end(), numbers, numbers + count);
  }
  return signals;
}

void TerminalSession::Suspend() { raise(kStopSignal); }

void TerminalSession::UsesSixelDisplayMode() { g_session.sixelDisplayModeUsed = 1; }

void TerminalSession::FoundSixelDisplayMode(bool set) { g_session.sixelDisplayModeWasSet = set; }

void TerminalSession::Write(std::string_view bytes) {
  std::lock_guard<std::timed_mutex> whole(g_terminalWrites);
  WriteFully(STDOUT_FILENO, bytes.data(), bytes.size());
}

TerminalSize TerminalSession::Size() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return TerminalSize{};
  return TerminalSize{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

}  // namespace tfquiz
