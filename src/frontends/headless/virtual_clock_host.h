#pragma once
// A host on a virtual clock, shared by the headless harness, the tests and the
// benchmarks: time passes only while the program waits, and at once, and keys are
// pressed only while it waits for one. Its sound output is the clock itself, which
// keeps a log of what was queued when asked to.

#include <cstdint>
#include <vector>

#include "host/audio/beeper_host.h"

namespace tfquiz {

class VirtualClockHost : public BeeperHost {
 public:
  explicit VirtualClockHost(int32_t startTimeOfDayCs);

  // A wait for a key goes to KeyWait; every other wait ends at its deadline, at once.
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override;

  // Sets the clock, for a test that lets time pass outside the program's waits.
  void SetNow(TimeNs nowNs) { clock_->nowNs = nowNs; }

  // Keeps every entry queued from now on in the sound log (the log grows with the run,
  // so it is kept only when it is to be read), or no longer.
  void KeepSoundLog(bool keep);
  // The entries logged since the last take, in the order queued.
  std::vector<SoundEvent> TakeSoundLog();

 protected:
  // The program waits for a key until deadlineNs (kNoDeadline: for ever). Press one
  // into machine.keyboard, or let time pass with PassTimeUntil, or both; the program
  // calls again while it has no key.
  virtual void KeyWait(Machine& machine, TimeNs deadlineNs) = 0;
  // Moves the clock on to timeNs; it never goes back, and kNoDeadline leaves it.
  void PassTimeUntil(TimeNs timeNs);

 private:
  class VirtualClock : public BeeperAudio {
   public:
    TimeNs Now() const override { return nowNs; }
    void SoundQueued(const SoundQueue& queue) override;

    TimeNs nowNs = 0;
    bool keepLog = false;
    SoundQueueReader reader;
    std::vector<SoundEvent> log;
  };

  VirtualClock* clock_;  // the attached output
};

}  // namespace tfquiz
