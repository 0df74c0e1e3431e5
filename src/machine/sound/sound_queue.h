#pragma once
// The beeper's queue on one timeline. Each entry knows when it starts and ends on the
// machine clock; PendingNotes, the 38-entry limit and Beep are answered from it, and
// the beeper hands its entries to the audio callback. Pure bookkeeping on the program's
// thread: callers pass the time.

#include <cstddef>
#include <cstdint>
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

  // Entries that sound at some time in [fromNs, toNs).
  std::vector<SoundEvent> EventsBetween(TimeNs fromNs, TimeNs toNs) const;
  // Drops entries that ended before nowNs.
  void Forget(TimeNs nowNs);

  // How many entries were ever appended.
  uint64_t appendedCount() const;
  // The kept entries appended as the n-th and after, in order.
  std::vector<SoundEvent> AppendedSince(uint64_t n) const;

  // The log of entries appended since the last TakeLog, for the harness's sound dump.
  void EnableLog(bool enabled);
  std::vector<SoundEvent> TakeLog();

 private:
  std::vector<SoundEvent> events_;
  uint64_t forgottenCount_ = 0;  // entries dropped from the front of events_
  TimeNs endNs_ = 0;
  bool logEnabled_ = false;
  std::vector<SoundEvent> log_;
};

}  // namespace tfquiz
