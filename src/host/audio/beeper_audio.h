#pragma once
// The beeper's output: what plays the entries of the sound queue (the sound device, the
// page's Web Audio, the harness's log) and the machine clock that goes with it. Every
// front end gives its machine the clock and the sound through one of these, attached
// to its host (beeper_host.h); all but the clock do nothing by default.

#include <functional>
#include <memory>
#include <ostream>

#include "machine/sound/sound_queue.h"
#include "machine/time_units.h"

namespace tfquiz {

class BeeperAudio {
 public:
  virtual ~BeeperAudio() = default;
  // The machine clock: while sound really plays it follows the samples played, so the
  // queue's waits keep to what is heard; otherwise the monotonic clock (or the page's,
  // or the harness's virtual one). Starts near 0.
  virtual TimeNs Now() const = 0;
  // queue has new entries, to be read with a SoundQueueReader; wakes the output if it
  // sleeps. Always the machine's one queue.
  virtual void SoundQueued(const SoundQueue& queue) { (void)queue; }
  // From when the output may rest, the queue having played out a while ago
  // (kNoDeadline while it may not). A front end about to sleep past it calls Rest.
  virtual TimeNs RestFromNs() const { return kNoDeadline; }
  // Closes the sound device until the next SoundQueued, so that a waiting program
  // costs no CPU; meanwhile the clock runs on the monotonic clock.
  virtual void Rest() {}
  // The step of a front end about to sleep: rests the output when it may, and otherwise
  // gives the time to wake and rest it (kNoDeadline when it may not rest at all).
  TimeNs RestOrWakeAt(TimeNs nowNs) {
    const TimeNs restNs = RestFromNs();
    if (restNs > nowNs) return restNs;
    Rest();
    return kNoDeadline;
  }
  // Silences the output or gives it back; the clock and the queue go on as before.
  // The one mute state of a run.
  virtual void SetMuted(bool muted) { (void)muted; }
  virtual bool Muted() const { return false; }

  // Opens the sound device. When no device can be opened it says so once on warnings
  // and goes on silent with the same timing; mute does the same silently. (Built with
  // the window, beside the SDL front end.)
  static std::unique_ptr<BeeperAudio> Open(bool mute, std::ostream& warnings);
};

// Opens a beeper as BeeperAudio::Open does, wherever its output comes from.
using BeeperOpener = std::function<std::unique_ptr<BeeperAudio>(bool mute, std::ostream& warnings)>;

}  // namespace tfquiz
