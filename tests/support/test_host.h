#pragma once
// A host on a virtual clock for unit tests: time passes only while the program waits,
// and keys are pressed from a list whenever it waits for one.

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "machine/host.h"
#include "machine/machine.h"

namespace tfquiz::testing {

struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the program waits for a key and none is left") {}
};

class TestHost : public Host {
 public:
  struct ScriptedKey {
    std::string bytes;                      // pressed as one key
    TimeNs notBeforeNs;                     // not pressed before this time
    std::function<bool()> ready = nullptr;  // if set, pressed only at a wait where it holds
  };

  TimeNs Now() const override { return nowNs; }
  int32_t TimeOfDayCentiseconds() const override {
    return static_cast<int32_t>((startTimeOfDayCs + nowNs / 10'000'000) % 8'640'000);
  }
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override {
    ++pumpCount;
    if (reason == WaitReason::Key && !keys.empty()) {
      TimeNs pressAt = std::max(nowNs, keys.front().notBeforeNs);
      bool ready = !keys.front().ready || keys.front().ready();
      if (ready && pressAt <= deadlineNs) {
        nowNs = pressAt;
        machine.keyboard.Press(keys.front().bytes);
        keys.pop_front();
        if (onKeyPressed) onKeyPressed();
        return;
      }
    }
    if (deadlineNs == kNoDeadline) throw OutOfKeys();
    nowNs = std::max(nowNs, deadlineNs);
  }

  void LineInput(bool reading) override { readingLine = reading; }

  // Queues a key pressed at the first key wait not before the given delay from now.
  void PressLater(std::string bytes, double afterSeconds = 0) {
    keys.push_back({std::move(bytes), nowNs + SecondsToNs(afterSeconds)});
  }
  // Queues a key pressed at the first key wait where ready() holds.
  void PressWhen(std::string bytes, std::function<bool()> ready) {
    keys.push_back({std::move(bytes), nowNs, std::move(ready)});
  }

  TimeNs nowNs = 0;
  int32_t startTimeOfDayCs = 12 * 360'000;
  std::deque<ScriptedKey> keys;
  std::function<void()> onKeyPressed;
  int pumpCount = 0;
  bool readingLine = false;  // as the machine last told
};

}  // namespace tfquiz::testing
