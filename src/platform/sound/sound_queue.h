#pragma once
// The beeper's queue on one timeline. Each entry knows when it starts and ends on the
// machine clock; PendingNotes, the 38-entry limit and Beep are answered from it, and
// the audio callback plays it. Pure bookkeeping: callers pass the time.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/time_units.h"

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

  // Entries that sound at some time in [fromNs, toNs), for the audio callback.
  std::vector<SoundEvent> EventsBetween(TimeNs fromNs, TimeNs toNs) const;
  // Drops entries that ended before nowNs.
  void Forget(TimeNs nowNs);

  // The log of entries appended since the last TakeLog, for the harness's sound dump.
  void EnableLog(bool enabled);
  std::vector<SoundEvent> TakeLog();

 private:
  mutable std::mutex mutex_;  // the audio callback reads from its own thread
  std::vector<SoundEvent> events_;
  TimeNs endNs_ = 0;
  bool logEnabled_ = false;
  std::vector<SoundEvent> log_;
};

}  // namespace tfquiz
