// The beeper's services. The queue is a timeline on the machine clock, so every wait
// here is a sleep until a known moment: the next entry's start or the queue's end.

#include <algorithm>
#include <cmath>

#include "machine/machine.h"
#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

constexpr double kLowestToneHz = 38;
constexpr double kHighestToneHz = 65535;
constexpr double kLongestToneTicks = 65535;
constexpr double kClockTicksPerSecond = 18.2;
// The beeper's timer runs at 600 Hz: a tone lasts whole steps of it.
constexpr int64_t kToneStepsPerSecond = 600;

constexpr double kWarningBeepHz = 2000;
constexpr TimeNs kWarningBeepNs = 100 * kNsPerMillisecond;

int64_t ToneSteps(double durationTicks) {
  double steps = durationTicks / kClockTicksPerSecond * kToneStepsPerSecond;
  // A duration meant as a whole number of steps must not lose one to rounding in the
  // division above.
  int64_t whole = static_cast<int64_t>(std::floor(steps + 1e-9 * std::max(1.0, steps)));
  return std::max<int64_t>(whole, 1);
}

TimeNs StepsToNs(int64_t steps) {
  return (steps * kNsPerSecond + kToneStepsPerSecond / 2) / kToneStepsPerSecond;
}

}  // namespace

void Machine::PlayMusic(std::string_view music) {
  // Parsed in full first: a bad command anywhere leaves the queue and settings alone.
  ParsedMusic parsed = ParseMusic(music, musicSettings_);
  musicSettings_ = parsed.settingsAfter;
  if (!parsed.modeSwitches.empty()) playMode_ = parsed.modeSwitches.back();
  for (const MusicNote& note : parsed.notes) {
    QueueSound(note.frequencyHz, note.soundingNs, note.lengthNs,
               note.frequencyHz == 0 ? SoundKind::Rest : SoundKind::Note);
  }
  if (playMode_ == PlayMode::Foreground) WaitForSoundToEnd();
}

void Machine::Tone(double frequencyHz, double durationTicks) {
  // Written so that NaN fails too.
  if (!(frequencyHz >= kLowestToneHz && frequencyHz <= kHighestToneHz) ||
      !(durationTicks >= 0 && durationTicks <= kLongestToneTicks)) {
    RaiseError(error::kIllegalFunctionCall);
  }
  TimeNs lengthNs = StepsToNs(ToneSteps(durationTicks));
  QueueSound(frequencyHz, lengthNs, lengthNs, SoundKind::Tone);
  if (playMode_ == PlayMode::Foreground) WaitForSoundToEnd();
}

int Machine::PendingNotes() { return sound.Waiting(Now()); }

void Machine::WaitForPendingNotes() {
  while (PendingNotes() > 0) WaitUntil(sound.NextStartAfter(Now()), WaitReason::Sound);
}

void Machine::Beep() {
  WaitForSoundToEnd();
  QueueSound(kWarningBeepHz, kWarningBeepNs, kWarningBeepNs, SoundKind::WarningBeep);
  WaitForSoundToEnd();
}

void Machine::QueueSound(double frequencyHz, TimeNs soundingNs, TimeNs lengthNs, SoundKind kind) {
  // A full queue makes room when its next entry starts to sound.
  while (sound.Full(Now())) WaitUntil(sound.NextStartAfter(Now()), WaitReason::Sound);
  sound.Forget(Now());
  sound.Append(Now(), frequencyHz, soundingNs, lengthNs, kind);
  host().SoundQueued(sound);
}

void Machine::WaitForSoundToEnd() {
  while (Now() < sound.EndNs()) WaitUntil(sound.EndNs(), WaitReason::Sound);
}

}  // namespace tfquiz
