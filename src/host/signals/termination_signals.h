#pragma once
// Ctrl+C in the terminal that started the window, SIGTERM and SIGHUP: the program must
// end through its own way out, so that the host is restored. While a
// TerminationSignals lives, these signals no longer end the process; each is handed to
// onSignal on a thread of its own (never inside the signal handler), and a program that
// does not end within the deadline's grace period is ended.

#include <functional>
#include <thread>

#include "host/signals/termination_deadline.h"

namespace tfquiz {

class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void(int signalNumber)> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  std::function<void(int)> onSignal_;
  std::thread watcher_;
  TerminationDeadline deadline_;
};

}  // namespace tfquiz
