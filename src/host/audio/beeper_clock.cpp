#include "host/audio/beeper_clock.h"

#include <algorithm>
#include <chrono>

namespace tfquiz {

TimeNs MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

BeeperClock::BeeperClock(TimeNs startMonotonicNs) : baseMonotonicNs_(startMonotonicNs) {}

TimeNs BeeperClock::NowLocked(TimeNs monotonicNs) {
  TimeNs elapsedNs = std::max<TimeNs>(0, monotonicNs - baseMonotonicNs_);
  TimeNs nowNs;
  if (!followingDevice_) {
    nowNs = baseNs_ + elapsedNs;
  } else if (elapsedNs <= kStallNs) {
    // Not between samples: the machine forgets entries that ended before Now(), and
    // they must have been rendered by then.
    nowNs = baseNs_;
  } else {
    // The device has stopped calling back: the program must not wait for it forever.
    nowNs = baseNs_ + (elapsedNs - kStallNs);
  }
  latestNs_ = std::max(latestNs_, nowNs);
  return latestNs_;
}

TimeNs BeeperClock::Now(TimeNs monotonicNs) {
  std::lock_guard lock(mutex_);
  return NowLocked(monotonicNs);
}

TimeNs BeeperClock::Start(TimeNs monotonicNs) {
  std::lock_guard lock(mutex_);
  followingDevice_ = true;
  baseNs_ = latestNs_;
  baseMonotonicNs_ = monotonicNs;
  return baseNs_;
}

void BeeperClock::Stop(TimeNs monotonicNs) {
  std::lock_guard lock(mutex_);
  baseNs_ = NowLocked(monotonicNs);
  baseMonotonicNs_ = monotonicNs;
  followingDevice_ = false;
}

bool BeeperClock::followingDevice() const {
  std::lock_guard lock(mutex_);
  return followingDevice_;
}

TimeNs BeeperClock::RenderFrom(TimeNs monotonicNs, TimeNs renderPositionNs) {
  std::lock_guard lock(mutex_);
  // Normally the clock stands at the render position; past it only after a stall, and
  // the sound the device missed is not played late.
  return std::max(renderPositionNs, NowLocked(monotonicNs));
}

void BeeperClock::Rendered(TimeNs monotonicNs, TimeNs renderedUpToNs) {
  std::lock_guard lock(mutex_);
  if (!followingDevice_) return;
  baseNs_ = renderedUpToNs;
  baseMonotonicNs_ = monotonicNs;
}

}  // namespace tfquiz
