#pragma once
// The one outlet of the machine to its front end: the clock and the time of day, the
// sound queue's new entries, waiting for input until a deadline, and presenting frames.
// Every front end's host gives the clock and the sound the same way, through one
// output (host/audio/beeper_host.h).

#include <cstdint>

#include "machine/time_units.h"

namespace tfquiz {

class Machine;
class SoundQueue;

// Why the program waits: for a key press, for room or silence in the sound queue, or
// for a moment to pass. The harness presses keys only while the program waits for one.
enum class WaitReason { Key, Sound, Time };

class Host {
 public:
  virtual ~Host() = default;
  // The machine clock.
  virtual TimeNs Now() const = 0;
  // The time of day at Now(), in hundredths of a second since midnight.
  virtual int32_t TimeOfDayCentiseconds() const = 0;
  // Sleeps until a key arrives (pressed into machine.keyboard), deadlineNs passes, or
  // something else needs the program; it may return early, callers loop. Presents a
  // frame when the display changed.
  virtual void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) = 0;
  // The sound queue got new entries: the host hands them to what plays them.
  virtual void SoundQueued(const SoundQueue& queue) { (void)queue; }
  // Asked between the pieces of a long read, where the program does not wait: throws
  // ProgramExit when the user (a closed window) or a signal has asked it to end.
  virtual void CheckForExit() {}
  // The program reads a line of text from now on (true), or single keys again (false):
  // a host with an input method lets it compose text only in a line.
  virtual void LineInput(bool reading) { (void)reading; }
};

}  // namespace tfquiz
