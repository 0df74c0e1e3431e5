/*
 * Keeps machine time as the page clock's reading less its reading at construction, and passes
 * newly queued sounds to the page with their nanosecond times turned into seconds.
 */
#include "frontends/web/page_beeper.h"

#include "frontends/web/page_bridge.h"

namespace tfquiz {

PageBeeper::PageBeeper() : startMs_(page::NowMs()) { page::ClockStarted(startMs_); }

TimeNs PageBeeper::Now() const {
  return static_cast<TimeNs>((page::NowMs() - startMs_) * kNsPerMillisecond);
}

void PageBeeper::SoundQueued(const SoundQueue& queue) {
  for (const SoundEvent& event : played_.TakeAll(queue)) {
    page::PlaySound(NsToSeconds(event.startNs), event.frequencyHz, NsToSeconds(event.soundingNs),
                    NsToSeconds(event.lengthNs));
  }
}

}  // namespace tfquiz
