#pragma once
// The beeper on an SDL audio device, with the settings that BeeperAudio::Open fixes
// open for tests.

#include <memory>
#include <optional>
#include <ostream>

#include "host/audio/beeper_audio.h"

namespace tfquiz {

struct BeeperSettings {
  bool mute = false;
  // The device closes once the queue has been silent this long, and opens again for
  // the next entry: an open device keeps a thread and the sound server busy.
  TimeNs restAfterNs = 2 * kNsPerSecond;
  // SDL's disk driver writes its file anew on every opening, so normally it never rests.
  bool diskDriverRests = false;
  // When the clock stood at 0 on the monotonic clock (by default when it opens), so
  // that a beeper opened later goes on from the clock a run has kept so far.
  std::optional<TimeNs> clockOriginMonotonicNs;
};

std::unique_ptr<BeeperAudio> OpenSdlBeeper(const BeeperSettings& settings, std::ostream& warnings);

}  // namespace tfquiz
