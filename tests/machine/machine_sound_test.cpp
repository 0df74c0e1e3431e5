// The beeper's services on the virtual clock: time passes only while the program
// waits, so every return time below is where a real program would stand.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/run_time_error.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

// Remembers every wait, so that a test can tell a sleep until a known moment from a
// loop that spins.
class RecordingHost : public testing::TestHost {
 public:
  // fromNs is the clock on entry to the wait and deadlineNs the moment it asked for, so the two
  // together show how long a sleep was meant to last.
  struct Wait {
    TimeNs fromNs;
    TimeNs deadlineNs;
    WaitReason reason;
  };

  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override {
    // The entry goes in before the base class pumps, because Now() has to be read while the clock
    // still stands where the wait began.
    waits.push_back({Now(), deadlineNs, reason});
    TestHost::Pump(machine, deadlineNs, reason);
  }
  void SoundQueued(const SoundQueue& queue) override {
    TestHost::SoundQueued(queue);
    // Counts queued entries, not PlayMusic calls: a string of settings adds nothing, "O4E4C2" adds
    // 2.
    ++soundQueuedCount;
  }

  std::vector<Wait> waits;
  int soundQueuedCount = 0;
};

class MachineSound : public ::testing::Test {
 protected:
  MachineSound() { host.KeepSoundLog(true); }

  double NowSeconds() const { return NsToSeconds(host.Now()); }
  void SetNowSeconds(double seconds) { host.SetNow(SecondsToNs(seconds)); }
  // Fails when the call returns normally or when the number is not 5; an exception of another type
  // passes through to the test framework.
  void ExpectError5(auto call) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), 5);
    }
  }
  // Every wait is for the sound, ends at a moment in the future and is reached.
  void ExpectOnlySleeps() {
    // An empty list passes as well, so the tests that need a sleep also check the clock or the
    // number of waits.
    for (const RecordingHost::Wait& wait : host.waits) {
      EXPECT_EQ(wait.reason, WaitReason::Sound);
      EXPECT_GT(wait.deadlineNs, wait.fromNs);
      EXPECT_NE(wait.deadlineNs, kNoDeadline);
    }
  }

  // The host has to stay declared before the machine: members are built in this order, and the
  // machine is constructed from the host.
  RecordingHost host;
  Machine machine{host};
};

// The sounding time is the audible part of the length. Notes here sound for 7/8 of it, 0.4375 s of
// 0.5 s, while tones and the beep fill it entirely.
struct ExpectedSound {
  double startSeconds;
  double frequencyHz;
  double soundingSeconds;
  double lengthSeconds;
};

void ExpectSounds(const std::vector<SoundEvent>& log, const std::vector<ExpectedSound>& expected) {
  // Guards the indexing below. A failed ASSERT leaves this helper but not the calling test, which
  // goes on with its own checks.
  ASSERT_EQ(log.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(log[i].startNs, SecondsToNs(expected[i].startSeconds));
    // The expected frequencies are written to three decimals, hence the tolerance; times are
    // compared to the exact nanosecond.
    EXPECT_NEAR(log[i].frequencyHz, expected[i].frequencyHz, 0.005);
    EXPECT_EQ(log[i].soundingNs, SecondsToNs(expected[i].soundingSeconds));
    EXPECT_EQ(log[i].lengthNs, SecondsToNs(expected[i].lengthSeconds));
  }
}

TEST_F(MachineSound, ForegroundIsTheModeBeforeAnyMB) {
  machine.PlayMusic("O4E4C2");
  // At tempo 120 a quarter note takes 60 / 120 = 0.5 s and the half note 1.0 s, so the call
  // returns at 1.5 s, after the last note's silent tail.
  EXPECT_DOUBLE_EQ(NowSeconds(), 1.5);
  ExpectSounds(host.TakeSoundLog(), {{0, 1318.510, 0.4375, 0.5}, {0.5, 1046.502, 0.875, 1.0}});
  ExpectOnlySleeps();
}

TEST_F(MachineSound, BackgroundReturnsAtOnce) {
  machine.PlayMusic("MBT120L4O3");
  EXPECT_TRUE(host.TakeSoundLog().empty());
  machine.PlayMusic("O4E4C2");
  EXPECT_EQ(host.Now(), 0);
  EXPECT_TRUE(host.waits.empty());
  EXPECT_EQ(host.soundQueuedCount, 2);
  // The clock still stands at 0, yet the queue already reaches to the end of the second note.
  EXPECT_EQ(machine.sound.EndNs(), SecondsToNs(1.5));
}

TEST_F(MachineSound, ForegroundWaitsForWhatWasQueuedBefore) {
  machine.PlayMusic("MBO4E4C2");
  machine.PlayMusic("MFA");
  // 1.5 s of background notes come first, then the A as a quarter note of 0.5 s.
  EXPECT_DOUBLE_EQ(NowSeconds(), 2.0);
  // Foreground stays on for the next call.
  machine.PlayMusic("A");
  EXPECT_DOUBLE_EQ(NowSeconds(), 2.5);
  ExpectOnlySleeps();
}

TEST_F(MachineSound, ToneFollowsThePlayMode) {
  machine.Tone(1000, 18.2);  // one second
  EXPECT_DOUBLE_EQ(NowSeconds(), 1.0);
  // A string holding nothing but the mode is enough to switch Tone to the background too.
  machine.PlayMusic("MB");
  machine.Tone(1000, 18.2);
  EXPECT_DOUBLE_EQ(NowSeconds(), 1.0);
  EXPECT_EQ(machine.sound.EndNs(), SecondsToNs(2.0));
}

TEST_F(MachineSound, SettingsStartAt120QuarterNotesOctave4AndPersist) {
  machine.PlayMusic("MBA");
  machine.PlayMusic("T60L2O2");
  // At tempo 60 a half note lasts 2 s, and two octaves down from 1760 Hz is 440 Hz. The length in
  // "A8" then holds for that one note: 60 / 60 / 2 = 0.5 s.
  machine.PlayMusic("A");
  machine.PlayMusic("A8");
  ExpectSounds(host.TakeSoundLog(),
               {{0, 1760, 0.4375, 0.5}, {0.5, 440, 1.75, 2.0}, {2.5, 440, 0.4375, 0.5}});
}

TEST_F(MachineSound, EachTuneOfTheProgramSetsItsOwnOctaveAndLengths) {
  machine.PlayMusic("MBT120L4O3");
  machine.PlayMusic("O1C2");
  machine.PlayMusic("O4E4C2");
  machine.PlayMusic("O4L16GFEDC2");
  ExpectSounds(host.TakeSoundLog(), {{0.0, 130.813, 0.875, 1.0},
                                     {1.0, 1318.510, 0.4375, 0.5},
                                     {1.5, 1046.502, 0.875, 1.0},
                                     {2.5, 1567.982, 0.109375, 0.125},
                                     {2.625, 1396.913, 0.109375, 0.125},
                                     {2.75, 1318.510, 0.109375, 0.125},
                                     {2.875, 1174.659, 0.109375, 0.125},
                                     {3.0, 1046.502, 0.875, 1.0}});
}

TEST_F(MachineSound, RestsAreQueuedSilent) {
  machine.PlayMusic("MBR8A");
  std::vector<SoundEvent> log = host.TakeSoundLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].kind, SoundKind::Rest);
  EXPECT_EQ(log[0].frequencyHz, 0);
  EXPECT_EQ(log[0].soundingNs, 0);
  EXPECT_EQ(log[1].kind, SoundKind::Note);
  // The rest is silent but keeps its length: an eighth at tempo 120 is 0.25 s, and the A starts
  // after it.
  EXPECT_EQ(log[1].startNs, SecondsToNs(0.25));
}

class BadMusicLeavesStateAlone : public MachineSound,
                                 public ::testing::WithParamInterface<const char*> {};

TEST_P(BadMusicLeavesStateAlone, NothingQueuedNothingChanged) {
  // These settings all differ from the defaults, so a reset would show as clearly as a change.
  // They queue no note, which keeps the count at 0 for the check below.
  machine.PlayMusic("MBT60L2O2");
  ExpectError5([&] { machine.PlayMusic(GetParam()); });
  EXPECT_TRUE(host.TakeSoundLog().empty());
  EXPECT_EQ(host.soundQueuedCount, 0);
  // Still background, still tempo 60, half notes, octave 2.
  machine.PlayMusic("A");
  // Had the bad string switched to foreground, this call would have slept until 2.0 s.
  EXPECT_EQ(host.Now(), 0);
  ExpectSounds(host.TakeSoundLog(), {{0, 440, 1.75, 2.0}});
}

// Several strings are valid up to their fault: "O4E4C2!" has two good notes and "MFA65" a good
// mode change, so a player that acted while still parsing would fail here. The others lie just
// outside a range, step past the octaves at either end, or lack a number.
INSTANTIATE_TEST_SUITE_P(MachineSound, BadMusicLeavesStateAlone,
                         ::testing::Values("MFT200L16O6CDEX", "O4E4C2!", "O9", "T31", "T256", "L65",
                                           "L0", "V16", "N97", "O8>", "O1<", "MFA65", "T"));

TEST_F(MachineSound, PendingNotesCountsWhatHasNotBegun) {
  machine.PlayMusic("MBO4E4C2");
  struct Case {
    double atSeconds;
    int pending;
  };
  // The times must rise, since the clock is set forward along one queue. An entry counts as begun
  // at its very start: at 0.5 s the second note is no longer pending.
  for (Case c : {Case{0, 1}, Case{0.3, 1}, Case{0.5, 0}, Case{1.2, 0}, Case{2.0, 0}}) {
    SetNowSeconds(c.atSeconds);
    EXPECT_EQ(machine.PendingNotes(), c.pending) << "at " << c.atSeconds << " s";
  }
}

TEST_F(MachineSound, WaitForPendingNotesSleepsUntilTheLastStarts) {
  machine.PlayMusic("MBO4E4C2");
  machine.WaitForPendingNotes();
  // The wait ends where the last note starts, not at 1.5 s where it stops.
  EXPECT_DOUBLE_EQ(NowSeconds(), 0.5);
  ASSERT_EQ(host.waits.size(), 1u);
  EXPECT_EQ(host.waits[0].deadlineNs, SecondsToNs(0.5));
  EXPECT_EQ(host.waits[0].reason, WaitReason::Sound);
  // Nothing left: no wait at all.
  machine.WaitForPendingNotes();
  EXPECT_EQ(host.waits.size(), 1u);
}

// The queue holds 38 waiting entries beside the one sounding; the caller that finds it
// full sleeps until the next entry starts.
struct FullQueueCase {
  // With 40 notes, one sounds and 38 wait, so the last must sleep until 0.5 s; with 45 there are
  // 45 - 39 = 6 sleeps, ending at 3.0 s.
  int notes;
  double returnSeconds;
  int waits;
};

class FullQueue : public MachineSound, public ::testing::WithParamInterface<FullQueueCase> {};

TEST_P(FullQueue, CallerSleepsUntilThereIsRoom) {
  const FullQueueCase& c = GetParam();
  machine.PlayMusic("MB" + std::string(c.notes, 'A'));
  EXPECT_DOUBLE_EQ(NowSeconds(), c.returnSeconds) << c.notes << " notes";
  EXPECT_EQ(static_cast<int>(host.waits.size()), c.waits);
  for (size_t i = 0; i < host.waits.size(); ++i) {
    // Each wait lasts until the next note starts: half a second.
    EXPECT_EQ(host.waits[i].deadlineNs, SecondsToNs(0.5 * (i + 1)));
  }
  ExpectOnlySleeps();
  EXPECT_EQ(host.soundQueuedCount, c.notes);
  // One note is sounding when the call returns, so short strings leave notes - 1 waiting and
  // longer ones a full queue.
  EXPECT_EQ(machine.PendingNotes(), std::min(c.notes - 1, SoundQueue::kCapacity));
}

INSTANTIATE_TEST_SUITE_P(MachineSound, FullQueue,
                         ::testing::Values(FullQueueCase{1, 0, 0}, FullQueueCase{38, 0, 0},
                                           FullQueueCase{39, 0, 0}, FullQueueCase{40, 0.5, 1},
                                           FullQueueCase{45, 3.0, 6}));

TEST_F(MachineSound, BeepWaitsForTheQueueThenSoundsATenthOfASecond) {
  machine.PlayMusic("MBO4E4C2");
  machine.Beep();
  // 1.5 s of queued notes and 0.1 s of beep: Beep sleeps through its own sound even though the
  // mode is background.
  EXPECT_DOUBLE_EQ(NowSeconds(), 1.6);
  std::vector<SoundEvent> log = host.TakeSoundLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].kind, SoundKind::WarningBeep);
  ExpectSounds({log[2]}, {{1.5, 2000, 0.1, 0.1}});
  ExpectOnlySleeps();
}

TEST_F(MachineSound, BeepOnAQuietQueueStartsAtOnce) {
  SetNowSeconds(7);
  machine.Beep();
  EXPECT_DOUBLE_EQ(NowSeconds(), 7.1);
  ExpectSounds(host.TakeSoundLog(), {{7, 2000, 0.1, 0.1}});
}

// Durations in clock ticks of 1/18.2 s become whole steps of the 600 Hz sound timer.
struct ToneLengthCase {
  // One step is 18.2 / 600, about 0.03033 ticks. Part steps are dropped: 0.0606 ticks make 1.998
  // steps and count as 1, 0.0607 make 2.001 and count as 2. A duration of 0 still gives one step.
  double durationTicks;
  int64_t steps;
};

class ToneLength : public MachineSound, public ::testing::WithParamInterface<ToneLengthCase> {};

TEST_P(ToneLength, WholeStepsOfTheSoundTimer) {
  const ToneLengthCase& c = GetParam();
  machine.PlayMusic("MB");
  machine.Tone(440, c.durationTicks);
  std::vector<SoundEvent> log = host.TakeSoundLog();
  ASSERT_EQ(log.size(), 1u);
  // The length is rounded to the nearest nanosecond after multiplying, so one step is 1,666,667 ns
  // and long tones gather no rounding error.
  TimeNs expectedNs = std::llround(c.steps * 1e9 / 600);
  EXPECT_EQ(log[0].lengthNs, expectedNs) << c.durationTicks << " ticks";
  EXPECT_EQ(log[0].soundingNs, log[0].lengthNs);
  EXPECT_EQ(log[0].kind, SoundKind::Tone);
}

INSTANTIATE_TEST_SUITE_P(MachineSound, ToneLength,
                         ::testing::Values(ToneLengthCase{0, 1}, ToneLengthCase{0.0405, 1},
                                           ToneLengthCase{0.0606, 1}, ToneLengthCase{0.0607, 2},
                                           ToneLengthCase{0.91, 30}, ToneLengthCase{1, 32},
                                           ToneLengthCase{18.2, 600},
                                           ToneLengthCase{65535, 2'160'494}));

TEST_F(MachineSound, DurationsOfWholeStepsLoseNoStepToRounding) {
  machine.PlayMusic("MB");
  for (int steps = 1; steps <= 3000; ++steps) {
    // In floating point such a duration can land a hair below the whole step, where plain
    // truncation would give one step too few.
    machine.Tone(440, steps * 18.2 / 600);
    std::vector<SoundEvent> log = host.TakeSoundLog();
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(log[0].lengthNs, std::llround(steps * 1e9 / 600)) << steps << " steps";
    machine.sound.Forget(kNoDeadline);
    // With the clock at the queue's end no tone is left waiting, so 3000 passes do not run into a
    // full queue.
    host.SetNow(machine.sound.EndNs());
  }
}

struct BadToneCase {
  double frequencyHz;
  double durationTicks;
};

class BadTone : public MachineSound, public ::testing::WithParamInterface<BadToneCase> {};

TEST_P(BadTone, RaisesError5AndQueuesNothing) {
  const BadToneCase& c = GetParam();
  ExpectError5([&] { machine.Tone(c.frequencyHz, c.durationTicks); });
  EXPECT_TRUE(host.TakeSoundLog().empty());
  // The mode is still foreground here, so a tone that got through would also have moved the clock.
  EXPECT_EQ(host.Now(), 0);
}

// NaN needs its own cases because it compares false with both limits, and a test for "too low or
// too high" would let it pass.
INSTANTIATE_TEST_SUITE_P(MachineSound, BadTone,
                         ::testing::Values(BadToneCase{37.99, 1}, BadToneCase{0, 1},
                                           BadToneCase{-440, 1}, BadToneCase{65536, 1},
                                           BadToneCase{440, -0.01}, BadToneCase{440, 65535.5},
                                           BadToneCase{std::nan(""), 1},
                                           BadToneCase{440, std::nan("")}));

TEST_F(MachineSound, ToneRangeEdgesAreAccepted) {
  machine.PlayMusic("MB");
  // Both limits belong to the range, and a duration of 0 is a valid tone.
  machine.Tone(38, 0);
  machine.Tone(65535, 65535);
  EXPECT_EQ(host.TakeSoundLog().size(), 2u);
}

// The closing sweep of the title screen: 1000 one-step tones queued back to back.
TEST_F(MachineSound, TitleSweepPlaysForOneThousandSteps) {
  machine.PlayMusic("MBT120L4O3");
  for (int n = 20; n >= 1; --n) {
    // The frequency falls by 1 Hz per tone even where n changes: 50 * 20 + 1 = 1001 is followed by
    // 50 * 19 + 50 = 1000. It runs from 1050 down to 51.
    for (int m = 50; m >= 1; --m) machine.Tone(50 * n + m, 0.0405);
  }
  std::vector<SoundEvent> log = host.TakeSoundLog();
  ASSERT_EQ(log.size(), 1000u);
  for (size_t i = 0; i < log.size(); ++i) {
    ASSERT_EQ(log[i].frequencyHz, 1050.0 - static_cast<double>(i)) << "tone " << i;
    if (i > 0) {
      ASSERT_EQ(log[i].startNs, log[i - 1].endNs()) << "tone " << i;
    }
  }
  EXPECT_EQ(log.front().startNs, 0);
  // The tolerance allows 1 ns of rounding for each of the 1000 tones.
  EXPECT_NEAR(static_cast<double>(log.back().endNs()), 1000 * 1e9 / 600, 1000);
  // The loop ran at the pace of the sound: it queued its last tone when 38 were
  // waiting again, one sleep per tone beyond the first 39.
  EXPECT_EQ(machine.PendingNotes(), SoundQueue::kCapacity);
  // Entries 962 to 999 are the 38 waiting, so 961 has just begun to sound.
  EXPECT_EQ(host.Now(), log[961].startNs);
  EXPECT_EQ(host.waits.size(), 1000u - 39u);
  ExpectOnlySleeps();
}

TEST_F(MachineSound, QueueStaysSmallOverALongRun) {
  machine.PlayMusic("MB");
  // The host's log would otherwise grow by 100,000 entries; the queue itself is what is measured.
  host.KeepSoundLog(false);
  size_t mostStored = 0;
  for (int i = 0; i < 100'000; ++i) {
    machine.Tone(1000 + i % 50, 0.0405);
    if (i % 100 == 0) {
      // A new reader has read nothing yet, so what it finds unread is what the queue still stores.
      mostStored = std::max(mostStored, SoundQueueReader().Unread(machine.sound).size());
    }
  }
  // Room for the 38 waiting, the one sounding and one more.
  EXPECT_LE(mostStored, static_cast<size_t>(SoundQueue::kCapacity + 2));
  EXPECT_EQ(host.waits.size(), 100'000u - 39u);
}

}  // namespace
}  // namespace tfquiz
