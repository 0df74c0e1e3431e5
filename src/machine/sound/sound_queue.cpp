#include "machine/sound/sound_queue.h"

#include <algorithm>

namespace tfquiz {
namespace {

// Entries are appended back to back, so they are ordered by start and by end.
auto FirstStartingAfter(const std::vector<SoundEvent>& events, TimeNs nowNs) {
  return std::upper_bound(events.begin(), events.end(), nowNs,
                          [](TimeNs t, const SoundEvent& e) { return t < e.startNs; });
}

}  // namespace

SoundEvent SoundQueue::Append(TimeNs nowNs, double frequencyHz, TimeNs soundingNs, TimeNs lengthNs,
                              SoundKind kind) {
  SoundEvent event{std::max(nowNs, endNs_), frequencyHz, soundingNs, lengthNs, kind};
  events_.push_back(event);
  endNs_ = event.endNs();
  if (logEnabled_) log_.push_back(event);
  return event;
}

int SoundQueue::Waiting(TimeNs nowNs) const {
  return static_cast<int>(events_.end() - FirstStartingAfter(events_, nowNs));
}

TimeNs SoundQueue::NextStartAfter(TimeNs nowNs) const {
  auto next = FirstStartingAfter(events_, nowNs);
  return next == events_.end() ? kNoDeadline : next->startNs;
}

TimeNs SoundQueue::EndNs() const { return endNs_; }

std::vector<SoundEvent> SoundQueue::EventsBetween(TimeNs fromNs, TimeNs toNs) const {
  std::vector<SoundEvent> sounding;
  for (const SoundEvent& event : events_) {
    if (event.startNs >= toNs) break;
    if (event.soundingNs > 0 && event.startNs + event.soundingNs > fromNs) {
      sounding.push_back(event);
    }
  }
  return sounding;
}

void SoundQueue::Forget(TimeNs nowNs) {
  auto firstKept = std::find_if(events_.begin(), events_.end(),
                                [nowNs](const SoundEvent& e) { return e.endNs() >= nowNs; });
  forgottenCount_ += static_cast<uint64_t>(firstKept - events_.begin());
  events_.erase(events_.begin(), firstKept);
}

uint64_t SoundQueue::appendedCount() const { return forgottenCount_ + events_.size(); }

std::vector<SoundEvent> SoundQueue::AppendedSince(uint64_t n) const {
  const uint64_t skipped = n > forgottenCount_ ? n - forgottenCount_ : 0;
  if (skipped >= events_.size()) return {};
  return std::vector<SoundEvent>(events_.begin() + static_cast<std::ptrdiff_t>(skipped),
                                 events_.end());
}

void SoundQueue::EnableLog(bool enabled) {
  logEnabled_ = enabled;
  if (!enabled) log_.clear();
}

std::vector<SoundEvent> SoundQueue::TakeLog() {
  std::vector<SoundEvent> taken;
  taken.swap(log_);
  return taken;
}

}  // namespace tfquiz
