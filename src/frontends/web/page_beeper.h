#pragma once
// The beeper on the page's Web Audio, with the page's clock as the machine clock. Each
// entry goes to the page as soon as it is queued, while it still lies ahead: the
// machine clock leads what is heard by a fixed moment, so an entry queued at its now
// still lies ahead on the audio clock and sounds whole.

#include "host/audio/beeper_audio.h"

namespace tfquiz {

class PageBeeper : public BeeperAudio {
 public:
  // The clock reads 0 now.
  PageBeeper();

  TimeNs Now() const override;
  void SoundQueued(const SoundQueue& queue) override;

 private:
  double startMs_;
  SoundQueueReader played_;
};

}  // namespace tfquiz
