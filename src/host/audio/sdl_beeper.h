#pragma once
// The beeper on an SDL audio device, with the settings that BeeperAudio::Open fixes
// open for tests.

#include <memory>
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
};

std::unique_ptr<BeeperAudio> OpenSdlBeeper(SoundQueue& queue, const BeeperSettings& settings,
                                           std::ostream& warnings);

}  // namespace tfquiz
