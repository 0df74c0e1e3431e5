#pragma once
// The virtual clock for unit tests, with keys pressed from a list whenever the program
// waits for one.

#include <algorithm>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "frontends/headless/virtual_clock_host.h"
#include "machine/machine.h"

namespace tfquiz::testing {

struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the program waits for a key and none is left") {}
};

class TestHost : public VirtualClockHost {
 public:
  struct ScriptedKey {
    std::string bytes;                      // pressed as one key
    TimeNs notBeforeNs;                     // not pressed before this time
    std::function<bool()> ready = nullptr;  // if set, pressed only at a wait where it holds
  };

  TestHost() : VirtualClockHost(12 * 360'000) {}

  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override {
    ++pumpCount;
    // Nothing but a key could end such a wait, and none will come.
    if (reason != WaitReason::Key && deadlineNs == kNoDeadline) throw OutOfKeys();
    VirtualClockHost::Pump(machine, deadlineNs, reason);
  }

  void LineInput(bool reading) override { readingLine = reading; }

  // Queues a key pressed at the first key wait not before the given delay from now.
  void PressLater(std::string bytes, double afterSeconds = 0) {
    keys.push_back({std::move(bytes), Now() + SecondsToNs(afterSeconds)});
  }
  // Queues a key pressed at the first key wait where ready() holds.
  void PressWhen(std::string bytes, std::function<bool()> ready) {
    keys.push_back({std::move(bytes), Now(), std::move(ready)});
  }

  std::deque<ScriptedKey> keys;
  std::function<void()> onKeyPressed;
  int pumpCount = 0;
  bool readingLine = false;  // as the machine last told

 protected:
  void KeyWait(Machine& machine, TimeNs deadlineNs) override {
    if (!keys.empty()) {
      const TimeNs pressAt = std::max(Now(), keys.front().notBeforeNs);
      const bool ready = !keys.front().ready || keys.front().ready();
      if (ready && pressAt <= deadlineNs) {
        PassTimeUntil(pressAt);
        machine.keyboard.Press(keys.front().bytes);
        keys.pop_front();
        if (onKeyPressed) onKeyPressed();
        return;
      }
    }
    if (deadlineNs == kNoDeadline) throw OutOfKeys();
    PassTimeUntil(deadlineNs);
  }
};

}  // namespace tfquiz::testing
