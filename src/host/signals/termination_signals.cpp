#include "host/signals/termination_signals.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/signals/signal_pipe.h"
#include "host/signals/termination_deadline.h"
#include "machine/exit_status.h"

namespace tfquiz {
namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr unsigned char kStopWatching = 0;

// The handler can only write to a pipe; the watcher thread reads it.
SignalPipe gSignalPipe;
struct sigaction gPreviousActions[kSignals.size()];
bool gInstalled[kSignals.size()];

// The window and the sound device go with the process; the terminal that started it
// was never changed.
void NothingToRestore() {}

extern "C" void HandOverSignal(int signalNumber) {
  // Where the program never comes back to a wait (a read that cannot be interrupted),
  // the deadline ends it.
  TerminationDeadline::Start(exit_status::ForSignal(signalNumber));
  HandSignalOver(gSignalPipe, static_cast<unsigned char>(signalNumber));
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int signalNumber)> onSignal)
    : onSignal_(std::move(onSignal)), deadline_(NothingToRestore) {
  if (!OpenSignalPipe(gSignalPipe, SignalPipeReading::Blocking))
    throw std::runtime_error(std::string("cannot create a pipe for signals: ") +
                             std::strerror(errno));
  watcher_ = std::thread([this] {
    for (;;) {
      unsigned char byte = kStopWatching;
      ssize_t got = read(gSignalPipe.readFd, &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got != 1 || byte == kStopWatching) break;
      onSignal_(byte);
    }
  });
  for (size_t i = 0; i < kSignals.size(); ++i) {
    struct sigaction previous {};
    sigaction(kSignals[i], nullptr, &previous);
    // A signal ignored when the program started (nohup, a background job) stays so.
    gInstalled[i] = previous.sa_handler != SIG_IGN;
    if (!gInstalled[i]) continue;
    struct sigaction action {};
    action.sa_handler = HandOverSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(kSignals[i], &action, &gPreviousActions[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (gInstalled[i]) sigaction(kSignals[i], &gPreviousActions[i], nullptr);
  }
  HandSignalOver(gSignalPipe, kStopWatching);
  watcher_.join();
  CloseSignalPipe(gSignalPipe);
}

}  // namespace tfquiz
