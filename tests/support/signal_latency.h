#pragma once
// How long a process that a signal ends at once takes to be seen gone, on this machine
// and at this moment: the share of a measured signal-to-exit time that belongs to the
// machine's load (delivery, scheduling, the test's own looking) and not to the program.
// A test that bounds how soon a program ends after a signal subtracts it, so that the
// bound itself stays what the program promises.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tfquiz::testing {

// How often the tests look whether a signalled process is gone.
inline constexpr std::chrono::milliseconds kExitPollInterval{2};

// The time from sending signalNumber to a child that waits in pause() (the signal's
// default action ends it) until waitpid sees it gone, looking every kExitPollInterval.
inline std::chrono::steady_clock::duration ReferenceSignalLatency(int signalNumber) {
  int ready[2];
  if (pipe(ready) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    signal(signalNumber, SIG_DFL);
    close(ready[0]);
    close(ready[1]);  // the parent's read returns: the child is about to pause
    for (;;) pause();
  }
  close(ready[1]);
  char byte;
  [[maybe_unused]] const ssize_t got = read(ready[0], &byte, 1);
  close(ready[0]);
  const auto sent = std::chrono::steady_clock::now();
  kill(child, signalNumber);
  while (waitpid(child, nullptr, WNOHANG) == 0) std::this_thread::sleep_for(kExitPollInterval);
  return std::chrono::steady_clock::now() - sent;
}

}  // namespace tfquiz::testing
