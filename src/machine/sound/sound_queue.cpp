/*
 * Lays sounds end to end on one timeline and tracks how far each reader has read. Append starts no
 * entry before the last one ends, which gives the order that the binary search needs. Forget
 * counts what it drops from the front, so that a reader's place, counted over every entry ever
 * appended, still turns into an index.
 */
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
  // With endNs_ at 500, an append at 300 starts at 500; one at 900 starts at 900 and leaves a gap.
  SoundEvent event{std::max(nowNs, endNs_), frequencyHz, soundingNs, lengthNs, kind};
  events_.push_back(event);
  endNs_ = event.endNs();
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

void SoundQueue::Forget(TimeNs nowNs) {
  // An entry that ends exactly at nowNs stays.
  auto firstKept = std::find_if(events_.begin(), events_.end(),
                                [nowNs](const SoundEvent& e) { return e.endNs() >= nowNs; });
  forgottenCount_ += static_cast<uint64_t>(firstKept - events_.begin());
  events_.erase(events_.begin(), firstKept);
}

std::span<const SoundEvent> SoundQueueReader::Unread(const SoundQueue& queue) const {
  // With next_ at 10 and 7 forgotten, 3 kept entries are skipped; a reader at 5 skips none.
  const uint64_t skipped = next_ > queue.forgottenCount_ ? next_ - queue.forgottenCount_ : 0;
  if (skipped >= queue.events_.size()) return {};
  return std::span<const SoundEvent>(queue.events_).subspan(static_cast<size_t>(skipped));
}

void SoundQueueReader::Take(const SoundQueue& queue, size_t count) {
  // Counted from the first entry kept when the reader is behind what was forgotten.
  next_ = std::max(next_, queue.forgottenCount_) + count;
}

std::span<const SoundEvent> SoundQueueReader::TakeAll(const SoundQueue& queue) {
  // The span points into events_, so it holds only until the queue next appends or forgets.
  std::span<const SoundEvent> unread = Unread(queue);
  Take(queue, unread.size());
  return unread;
}

}  // namespace tfquiz
