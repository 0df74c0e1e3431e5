#pragma once
// A beeper whose output is opened only when it is first needed: at the first sound
// queued while it is not muted, or when it is unmuted. Until then, and for good when
// the output cannot be had, it is silent on the monotonic clock. So a run shows its
// first frame before the sound library is loaded (the program sounds nothing before
// its menu), a muted run never loads it, and the clock runs on unbroken when the
// output opens.

#include <functional>
#include <memory>

#include "host/audio/beeper_audio.h"

namespace tfquiz {

// Opens the real output with its clock at 0 on originMonotonicNs; null when there is
// none (the opener has said why).
using BeeperOutputOpener = std::function<std::unique_ptr<BeeperAudio>(TimeNs originMonotonicNs)>;

std::unique_ptr<BeeperAudio> OpenDeferredBeeper(bool mute, BeeperOutputOpener open);

// A beeper that never has an output: silent on the monotonic clock from now on.
std::unique_ptr<BeeperAudio> OpenSilentBeeper(bool mute);

}  // namespace tfquiz
