#pragma once
// A host on a virtual clock, shared by the headless harness, the tests and the
// benchmarks: time passes only while the program waits, and at once, and keys are
// pressed only while it waits for one.

#include <cstdint>

#include "machine/host.h"

namespace tfquiz {

class VirtualClockHost : public Host {
 public:
  explicit VirtualClockHost(int32_t startTimeOfDayCs) : startTimeOfDayCs_(startTimeOfDayCs) {}

  TimeNs Now() const override { return nowNs_; }
  int32_t TimeOfDayCentiseconds() const override;
  // A wait for a key goes to KeyWait; every other wait ends at its deadline, at once.
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override;

  // Sets the clock, for a test that lets time pass outside the program's waits.
  void SetNow(TimeNs nowNs) { nowNs_ = nowNs; }

 protected:
  // The program waits for a key until deadlineNs (kNoDeadline: for ever). Press one
  // into machine.keyboard, or let time pass with PassTimeUntil, or both; the program
  // calls again while it has no key.
  virtual void KeyWait(Machine& machine, TimeNs deadlineNs) = 0;
  // Moves the clock on to timeNs; it never goes back, and kNoDeadline leaves it.
  void PassTimeUntil(TimeNs timeNs);

 private:
  int32_t startTimeOfDayCs_;
  TimeNs nowNs_ = 0;
};

}  // namespace tfquiz
