#include "frontends/headless/virtual_clock_host.h"

#include <algorithm>

#include "machine/time_of_day.h"

namespace tfquiz {

int32_t VirtualClockHost::TimeOfDayCentiseconds() const {
  return TimeOfDayAfter(startTimeOfDayCs_, nowNs_);
}

void VirtualClockHost::Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) {
  if (reason == WaitReason::Key) {
    KeyWait(machine, deadlineNs);
  } else {
    PassTimeUntil(deadlineNs);
  }
}

void VirtualClockHost::PassTimeUntil(TimeNs timeNs) {
  if (timeNs != kNoDeadline) nowNs_ = std::max(nowNs_, timeNs);
}

}  // namespace tfquiz
