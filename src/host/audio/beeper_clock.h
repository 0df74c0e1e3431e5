#pragma once
// The machine clock that goes with the beeper output. While a device plays, the clock
// stands at the end of what has been rendered for it and moves on with each callback.
// So an entry queued at Now() always begins in a buffer still to come, an entry that
// ended before Now() has been played, and every wait keeps to what is heard. Without a
// device it is the monotonic clock. It never goes back.
//
// The audio callback and the program's thread share it without a lock: its base is
// published under a sequence count, which a reader checks before and after reading.
// One thread writes at a time: the callback while a device plays, the program's thread
// while none does (Start before the device runs, Stop once it has stopped).

#include <atomic>
#include <cstdint>

#include "machine/time_units.h"

namespace tfquiz {

class BeeperClock {
 public:
  // A device that stops calling back for this long no longer holds the clock.
  static constexpr TimeNs kStallNs = 250 * kNsPerMillisecond;

  // Runs freely, at 0 when the monotonic clock reads startMonotonicNs.
  explicit BeeperClock(TimeNs startMonotonicNs);

  TimeNs Now(TimeNs monotonicNs);
  // A device starts: its first buffer begins at the returned time, the latest the
  // program has read, so the entry it has just queued sounds whole.
  TimeNs Start(TimeNs monotonicNs);
  // The device stopped; the clock runs freely on from where it stands.
  void Stop(TimeNs monotonicNs);
  bool followingDevice() const;

  // A callback is about to render from renderPositionNs. Returns where it should
  // render from instead: later after a stall, so that the sound catches up.
  TimeNs RenderFrom(TimeNs monotonicNs, TimeNs renderPositionNs);
  // The callback that began at monotonicNs has rendered everything before renderedUpToNs.
  void Rendered(TimeNs monotonicNs, TimeNs renderedUpToNs);

 private:
  // Free running: the clock read baseNs at baseMonotonicNs. Following the device:
  // everything before baseNs was rendered by the callback at baseMonotonicNs.
  struct Base {
    bool followingDevice;
    TimeNs baseNs;
    TimeNs baseMonotonicNs;
  };
  Base Read() const;
  void Write(const Base& base);

  std::atomic<uint64_t> sequence_ = 0;  // odd while a write is under way
  std::atomic<bool> followingDevice_ = false;
  std::atomic<TimeNs> baseNs_ = 0;
  std::atomic<TimeNs> baseMonotonicNs_ = 0;
  std::atomic<TimeNs> latestNs_ = 0;  // the latest time read, which the clock never goes below
};

}  // namespace tfquiz
