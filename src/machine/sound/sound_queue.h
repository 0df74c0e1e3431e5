#pragma once
// The beeper's queue on one timeline. Each entry knows when it starts and ends on the
// machine clock; PendingNotes, the 38-entry limit and Beep are answered from it, and
// the beeper hands its entries to the audio callback. Pure bookkeeping on the program's
// thread: callers pass the time.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/time_units.h"

namespace tfquiz {

enum class SoundKind { Note, Rest, Tone, WarningBeep };

struct SoundEvent {
  TimeNs startNs;
  double frequencyHz;  // 0 for a rest
  TimeNs soundingNs;   // from startNs
  TimeNs lengthNs;     // from startNs
  SoundKind kind;
  TimeNs endNs() const { return startNs + lengthNs; }
};

class SoundQueue {
 public:
  static constexpr int kCapacity = 38;  // entries waiting; the sounding one no longer counts

  // Appends an entry that starts when the last one ends, or at nowNs if the queue has
  // played out. Returns it.
  SoundEvent Append(TimeNs nowNs, double frequencyHz, TimeNs soundingNs, TimeNs lengthNs,
                    SoundKind kind);
  // Entries that have not begun to sound at nowNs.
  int Waiting(TimeNs nowNs) const;
  bool Full(TimeNs nowNs) const { return Waiting(nowNs) >= kCapacity; }
  // The start of the first entry still waiting at nowNs (kNoDeadline if none).
  TimeNs NextStartAfter(TimeNs nowNs) const;
  // When everything queued has played out (<= nowNs when idle).
  TimeNs EndNs() const;

  // Drops entries that ended before nowNs.
  void Forget(TimeNs nowNs);

 private:
  friend class SoundQueueReader;

  std::vector<SoundEvent> events_;
  uint64_t forgottenCount_ = 0;  // entries dropped from the front of events_
  TimeNs endNs_ = 0;
};

// A consumer's place in the queue: the one way that the sound device's feed, the
// page's Web Audio and the harness's log read it. A reader that takes at every
// SoundQueued of the host sees every entry: the queue forgets only when it appends.
class SoundQueueReader {
 public:
  // The entries appended since this reader last took, as far as the queue keeps them,
  // in the order queued.
  std::span<const SoundEvent> Unread(const SoundQueue& queue) const;
  // The first count entries of Unread are taken.
  void Take(const SoundQueue& queue, size_t count);
  // Unread, all taken.
  std::span<const SoundEvent> TakeAll(const SoundQueue& queue);
  // Reads again from the first entry the queue keeps, as a new reader does.
  void StartOver() { next_ = 0; }

 private:
  uint64_t next_ = 0;  // counted over every entry ever appended
};

}  // namespace tfquiz
