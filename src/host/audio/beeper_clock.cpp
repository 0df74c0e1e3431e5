#include "host/audio/beeper_clock.h"

#include <algorithm>

namespace tfquiz {

BeeperClock::BeeperClock(TimeNs startMonotonicNs) : baseMonotonicNs_(startMonotonicNs) {}

BeeperClock::Base BeeperClock::Read() const {
  for (;;) {
    const uint64_t before = sequence_.load(std::memory_order_acquire);
    // Read with acquire: a value from a write under way makes that write's odd count
    // visible to the check below.
    Base base{followingDevice_.load(std::memory_order_acquire),
              baseNs_.load(std::memory_order_acquire),
              baseMonotonicNs_.load(std::memory_order_acquire)};
    // A write is short (three stores): a reader that met one reads again at once.
    if (before % 2 == 0 && sequence_.load(std::memory_order_relaxed) == before) return base;
  }
}

void BeeperClock::Write(const Base& base) {
  const uint64_t sequence = sequence_.load(std::memory_order_relaxed);
  sequence_.store(sequence + 1, std::memory_order_relaxed);
  followingDevice_.store(base.followingDevice, std::memory_order_release);
  baseNs_.store(base.baseNs, std::memory_order_release);
  baseMonotonicNs_.store(base.baseMonotonicNs, std::memory_order_release);
  sequence_.store(sequence + 2, std::memory_order_release);
}

TimeNs BeeperClock::Now(TimeNs monotonicNs) {
  const Base base = Read();
  const TimeNs elapsedNs = std::max<TimeNs>(0, monotonicNs - base.baseMonotonicNs);
  TimeNs nowNs;
  if (!base.followingDevice) {
    nowNs = base.baseNs + elapsedNs;
  } else if (elapsedNs <= kStallNs) {
    // Not between samples: the machine forgets entries that ended before Now(), and
    // they must have been rendered by then.
    nowNs = base.baseNs;
  } else {
    // The device has stopped calling back: the program must not wait for it forever.
    nowNs = base.baseNs + (elapsedNs - kStallNs);
  }
  TimeNs latestNs = latestNs_.load(std::memory_order_relaxed);
  while (latestNs < nowNs &&
         !latestNs_.compare_exchange_weak(latestNs, nowNs, std::memory_order_relaxed)) {
  }
  return std::max(latestNs, nowNs);
}

TimeNs BeeperClock::Start(TimeNs monotonicNs) {
  const TimeNs startNs = latestNs_.load(std::memory_order_relaxed);
  Write({true, startNs, monotonicNs});
  return startNs;
}

void BeeperClock::Stop(TimeNs monotonicNs) { Write({false, Now(monotonicNs), monotonicNs}); }

bool BeeperClock::followingDevice() const { return Read().followingDevice; }

TimeNs BeeperClock::RenderFrom(TimeNs monotonicNs, TimeNs renderPositionNs) {
  // Normally the clock stands at the render position; past it only after a stall, and
  // the sound the device missed is not played late.
  return std::max(renderPositionNs, Now(monotonicNs));
}

void BeeperClock::Rendered(TimeNs monotonicNs, TimeNs renderedUpToNs) {
  if (!Read().followingDevice) return;
  Write({true, renderedUpToNs, monotonicNs});
}

}  // namespace tfquiz
