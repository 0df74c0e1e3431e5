#pragma once
// The last word after a termination signal. The program normally notices the signal
// at its next wait and ends through its own way out, restoring the host in order. A
// read that the kernel will not interrupt (a hung network or FUSE file, /proc/kmsg)
// or a long computation never reaches that wait; so the signal also starts a grace
// period here, watched by a thread of its own, and when it runs out before the
// deadline is disarmed, the host is restored with async-signal-safe calls and the
// process ends at once with the signal's exit status.

#include <thread>

#include "machine/time_units.h"

namespace tfquiz {

class TerminationDeadline {
 public:
  static constexpr TimeNs kDefaultGraceNs = 500 * kNsPerMillisecond;

  // restoreHost runs on the watcher thread while the program thread may be anywhere
  // (inside malloc, holding a stdio lock), so it may only make async-signal-safe calls.
  // One deadline at a time.
  explicit TerminationDeadline(void (*restoreHost)(), TimeNs graceNs = kDefaultGraceNs);
  // Disarms: the program has come out of its run in order.
  ~TerminationDeadline();
  TerminationDeadline(const TerminationDeadline&) = delete;
  TerminationDeadline& operator=(const TerminationDeadline&) = delete;

  // Async-signal-safe, for signal handlers: starts the grace period after which the
  // process ends with exitStatus (1 to 255). A later call while it runs changes nothing.
  // Does nothing when no deadline exists.
  static void Start(int exitStatus);

 private:
  void Watch();

  void (*restoreHost_)();
  TimeNs graceNs_;
  int pipe_[2] = {-1, -1};
  std::thread watcher_;
};

}  // namespace tfquiz
