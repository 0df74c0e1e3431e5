#pragma once
// Waiting in end-to-end tests: on a condition, looked at now and then, with a deadline,
// never on a guessed length of time.

#include <chrono>
#include <thread>

namespace tfquiz::testing {

// Whether condition() came to hold within timeout; it is looked at once more at the end.
template <typename Condition>
bool WaitUntil(Condition&& condition, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(20)) {
  auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (condition()) return true;
    std::this_thread::sleep_for(interval);
  }
  return condition();
}

}  // namespace tfquiz::testing
