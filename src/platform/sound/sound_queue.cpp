/*
 * Keeps sounds laid end to end on one clock, so every query is a search by time through a sorted
 * list. Append extends the list at the back and Forget trims it at the front. Each method takes
 * the mutex itself and it is not recursive, so none may call another while holding it.
 */
#include "platform/sound/sound_queue.h"

#include <algorithm>

namespace tfquiz {
namespace {

// Entries are appended back to back, so they are ordered by start and by end.
auto FirstStartingAfter(const std::vector<SoundEvent>& events, TimeNs nowNs) {
  // An entry that starts exactly at nowNs counts as begun, not waiting.
  return std::upper_bound(events.begin(), events.end(), nowNs,
                          [](TimeNs t, const SoundEvent& e) { return t < e.startNs; });
}

}  // namespace

SoundEvent SoundQueue::Append(TimeNs nowNs, double frequencyHz, TimeNs soundingNs, TimeNs lengthNs,
                              SoundKind kind) {
  std::lock_guard lock(mutex_);
  // With endNs_ at 500, an append at 300 starts at 500, and one at 800 starts at 800 after a
  // silent gap.
  SoundEvent event{std::max(nowNs, endNs_), frequencyHz, soundingNs, lengthNs, kind};
  events_.push_back(event);
  endNs_ = event.endNs();
  if (logEnabled_) log_.push_back(event);
  return event;
}

int SoundQueue::Waiting(TimeNs nowNs) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(events_.end() - FirstStartingAfter(events_, nowNs));
}

TimeNs SoundQueue::NextStartAfter(TimeNs nowNs) const {
  std::lock_guard lock(mutex_);
  auto next = FirstStartingAfter(events_, nowNs);
  return next == events_.end() ? kNoDeadline : next->startNs;
}

TimeNs SoundQueue::EndNs() const {
  std::lock_guard lock(mutex_);
  return endNs_;
}

std::vector<SoundEvent> SoundQueue::EventsBetween(TimeNs fromNs, TimeNs toNs) const {
  std::lock_guard lock(mutex_);
  std::vector<SoundEvent> sounding;
  for (const SoundEvent& event : events_) {
    // Starts never decrease, so no later entry can fall inside the range.
    if (event.startNs >= toNs) break;
    // Rests are skipped, and so is the silent tail of a note: one that starts at 100 and sounds
    // for 50 is out when fromNs is 150.
    if (event.soundingNs > 0 && event.startNs + event.soundingNs > fromNs) {
      sounding.push_back(event);
    }
  }
  return sounding;
}

void SoundQueue::Forget(TimeNs nowNs) {
  std::lock_guard lock(mutex_);
  // If every entry has ended, this is end() and the list empties; endNs_ stays, so Append still
  // places the next entry correctly.
  auto firstKept = std::find_if(events_.begin(), events_.end(),
                                [nowNs](const SoundEvent& e) { return e.endNs() >= nowNs; });
  events_.erase(events_.begin(), firstKept);
}

void SoundQueue::EnableLog(bool enabled) {
  std::lock_guard lock(mutex_);
  logEnabled_ = enabled;
  if (!enabled) log_.clear();
}

std::vector<SoundEvent> SoundQueue::TakeLog() {
  std::lock_guard lock(mutex_);
  std::vector<SoundEvent> taken;
  taken.swap(log_);
  return taken;
}

}  // namespace tfquiz
