#pragma once
// A test host that writes down on one timeline what the program did: each port access,
// each note or tone it queued (with the moment it was queued) and each wait for a key.
// The clock moves only inside Pump, so every port access between two calls of the host
// happened at the time the host saw at the second call; a queued sound calls the host
// at once, so the accesses collected then came before that sound.

#include <vector>

#include "machine/machine.h"
#include "support/test_host.h"

namespace tfquiz::testing {

struct TimelineEntry {
  enum class Kind { Port, Sound, KeyWait } kind;
  TimeNs atNs;          // when it happened (for a sound: when it was queued)
  PortAccess access{};  // Port
  SoundEvent sound{};   // Sound: its place on the beeper's timeline
  TimeNs deadlineNs{};  // KeyWait: when the wait gives up (kNoDeadline for none)
};

class TimelineHost : public TestHost {
 public:
  // Turns the logs on; call before the program runs.
  void Record(Machine& machine) {
    machine_ = &machine;
    machine.ports.EnableLog(true);
    KeepSoundLog(true);
  }

  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override {
    Collect();
    if (reason == WaitReason::Key) {
      timeline.push_back({TimelineEntry::Kind::KeyWait, Now(), {}, {}, deadlineNs});
    }
    TestHost::Pump(machine, deadlineNs, reason);
  }
  void SoundQueued(const SoundQueue& queue) override {
    TestHost::SoundQueued(queue);
    Collect();
  }

  // Takes in what the logs hold; call once more after the program's last step.
  void Collect() {
    if (!machine_) return;
    for (const PortAccess& access : machine_->ports.TakeLog()) {
      timeline.push_back({TimelineEntry::Kind::Port, Now(), access, {}, {}});
    }
    for (const SoundEvent& sound : TakeSoundLog()) {
      timeline.push_back({TimelineEntry::Kind::Sound, Now(), {}, sound, {}});
    }
  }

  std::vector<TimelineEntry> timeline;

 private:
  Machine* machine_ = nullptr;
};

}  // namespace tfquiz::testing
