// What the user hears, on the harness's one timeline: the warning beep after the
// title's sweep and the pause after the beep; the answer tunes and the results tune
// against the keys that end the pauses. The times of the dumps say when the program
// waited for a key, the sound dumps when each note sounds.
//
// Pitches: equal temperament with A of octave 4 at 1760 Hz, so a note n semitones from
// that A has 1760 x 2^(n/12) Hz: G4 1568.0 (-2), F4 1396.9 (-4), E4 1318.5 (-5),
// D4 1174.7 (-7), C4 1046.5 (-9), C1 130.8 (-45). Lengths at tempo 120: a quarter
// note 0.5 s, a half 1 s, a sixteenth 0.125 s, each sounding 7/8 of it.

#include <gtest/gtest.h>

#include <sstream>

#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

// A dump's header has three decimals, a sound line four.
constexpr double kHeaderTolerance = 0.0006;
constexpr double kSoundTolerance = 0.00006;
constexpr double kToneSeconds = 1.0 / 600;  // one step of the beeper's timer

struct Note {
  double start, hz, sounding, length;
};

std::vector<Note> Notes(const Dump& dump) {
  EXPECT_EQ(dump.name, "sound");
  std::vector<Note> notes;
  for (const std::string& line : dump.lines) {
    std::istringstream fields(line);
    Note note{};
    fields >> note.start >> note.hz >> note.sounding >> note.length;
    EXPECT_FALSE(fields.fail()) << line;
    notes.push_back(note);
  }
  return notes;
}

struct Expected {
  double startAfter;  // seconds after the reference time
  double hz, sounding, length;
};

void ExpectNotes(const std::vector<Note>& notes, double referenceSeconds,
                 const std::vector<Expected>& expected) {
  ASSERT_EQ(notes.size(), expected.size());
  for (size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "note " << i + 1);
    EXPECT_NEAR(notes[i].start, referenceSeconds + expected[i].startAfter, kHeaderTolerance);
    EXPECT_EQ(notes[i].hz, expected[i].hz);
    EXPECT_NEAR(notes[i].sounding, expected[i].sounding, kSoundTolerance);
    EXPECT_NEAR(notes[i].length, expected[i].length, kSoundTolerance);
  }
}

const Expected kE4Quarter{0, 1318.5, 0.4375, 0.5};
const Expected kC4Half{0.5, 1046.5, 0.875, 1};

// The question number that row 8 shows.
std::string QuestionOn(const Dump& screen) { return screen.lines.at(7).substr(0, 12); }

TEST(SoundTimelineEndToEnd, TheBeepFollowsTheSweepAndThePauseFollowsTheBeep) {
  TemporaryDirectory directory;
  directory.Write("empty/.keep", "");
  directory.Write("script", "key 1\nsound\nwait 3\nscreen\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path(), {"DAT=empty"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> dumps = SplitDumps(run.out);
  ASSERT_EQ(dumps.size(), 2u) << run.out;

  std::vector<Note> notes = Notes(dumps[0]);
  ASSERT_EQ(notes.size(), 1001u);
  const double sweepStart = notes[0].start;
  EXPECT_GT(sweepStart, 0);
  EXPECT_LT(sweepStart, 0.5);  // the echoed choice stays only briefly
  for (size_t i = 0; i < 1000; ++i) {
    SCOPED_TRACE(::testing::Message() << "tone " << i + 1);
    EXPECT_EQ(notes[i].hz, 1050.0 - static_cast<double>(i));
    EXPECT_NEAR(notes[i].start, sweepStart + static_cast<double>(i) * kToneSeconds,
                kSoundTolerance);
  }
  // The beep waits for the sweep to play out, then sounds by itself.
  const Note& beep = notes[1000];
  EXPECT_NEAR(beep.start, sweepStart + 1000 * kToneSeconds, 2 * kSoundTolerance);
  EXPECT_GT(beep.hz, 0);
  EXPECT_GT(beep.sounding, 0);
  EXPECT_LE(beep.length, 0.5);
  // The three-second pause starts when the beep has ended.
  const double beepEnd = beep.start + beep.length;
  EXPECT_NEAR(dumps[0].time, beepEnd, kHeaderTolerance);
  EXPECT_EQ(dumps[1].name, "screen");
  EXPECT_NEAR(dumps[1].time, beepEnd + 3, kHeaderTolerance);
  EXPECT_NE(dumps[1].lines.at(22).find("選択"), std::string::npos) << dumps[1].lines.at(22);
}

TEST(SoundTimelineEndToEnd, AnswerTunesAgainstTheKeysThatEndThePause) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", "Q1,1\r\nQ2,2\r\nQ3,1\r\n");
  directory.Write("script",
                  "key 1\nwait 2\nsound\n"       // the sweep has played out
                  "key 1\nsound\n"               // question 1, right
                  "wait 0.2\nkey x\nscreen\n"    // a key 0.2 s into the pause
                  "key 1\nsound\n"               // question 2 at once, wrong
                  "wait 0.2\nkey x\nscreen\n"    // again a key 0.2 s into the pause
                  "wait 2\nkey 1\nsound\n"       // question 3 in quiet, right
                  "wait 3\nscreen\nkey Space\n"  // no key: the pause runs out
                  "key 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> dumps = SplitDumps(run.out);
  ASSERT_EQ(dumps.size(), 7u) << run.out;
  EXPECT_EQ(Notes(dumps[0]).size(), 1000u);  // the sweep

  // Right: E then C, from the moment of the answer. The key at 0.2 s ends the pause,
  // but question 2 waits until the C has begun, and the C sounds on under it.
  const double right1 = dumps[1].time;
  ExpectNotes(Notes(dumps[1]), right1, {kE4Quarter, kC4Half});
  EXPECT_NEAR(dumps[2].time, right1 + 0.5, kHeaderTolerance);
  EXPECT_EQ(QuestionOn(dumps[2]), "  Ｑ：   2");

  // Wrong, answered while that C still sounds: the low C is queued behind it, and
  // question 3 waits until the low C has begun.
  EXPECT_NEAR(dumps[3].time, right1 + 0.5, kHeaderTolerance);
  ExpectNotes(Notes(dumps[3]), right1, {{1.5, 130.8, 0.875, 1}});
  EXPECT_NEAR(dumps[4].time, right1 + 1.5, kHeaderTolerance);
  EXPECT_EQ(QuestionOn(dumps[4]), "  Ｑ：   3");

  // Right in quiet; without a key the pause lasts its three seconds.
  const double right3 = dumps[5].time;
  EXPECT_NEAR(right3, right1 + 3.5, kHeaderTolerance);
  ExpectNotes(Notes(dumps[5]), right3, {kE4Quarter, kC4Half});
  EXPECT_NEAR(dumps[6].time, right3 + 3, kHeaderTolerance);
  EXPECT_EQ(dumps[6].lines.at(9), std::string(34, ' ') + "問題数：   3");
}

TEST(SoundTimelineEndToEnd, TheResultsTuneSoundsOnUnderTheMenu) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", "Q1,1\r\n");
  directory.Write("script",
                  "key 1\nkey 1\n"             // the only question, right
                  "wait 3\nsound\n"            // the pause runs out: the results
                  "wait 0.3\nkey x\nscreen\n"  // a key 0.3 s into the 60-second wait
                  "key 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> dumps = SplitDumps(run.out);
  ASSERT_EQ(dumps.size(), 2u) << run.out;

  // The results: G F E D as sixteenths, then C as a half note, from the results on.
  const double results = dumps[0].time;
  std::vector<Note> notes = Notes(dumps[0]);
  ASSERT_GE(notes.size(), 5u);
  notes.erase(notes.begin(), notes.end() - 5);  // the sweep and the answer's tune
  ExpectNotes(notes, results,
              {{0, 1568.0, 0.1094, 0.125},
               {0.125, 1396.9, 0.1094, 0.125},
               {0.25, 1318.5, 0.1094, 0.125},
               {0.375, 1174.7, 0.1094, 0.125},
               {0.5, 1046.5, 0.875, 1}});
  // The key ends the wait at once; the menu is back while the C still sounds.
  EXPECT_NEAR(dumps[1].time, results + 0.3, kHeaderTolerance);
  EXPECT_NE(dumps[1].lines.at(22).find("選択"), std::string::npos) << dumps[1].lines.at(22);
}

TEST(SoundTimelineEndToEnd, TheNextSweepWaitsForTheResultsTune) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", "Q1,1\r\n");
  directory.Write("script",
                  "key 1\nkey 1\nwait 3\n"  // the only question, right; the pause runs out
                  "sound\nkey x\n"          // the results; a key at once
                  "key 1\nsound\n"          // the full test again: its first question
                  "key 1\nkey Esc\nkey x\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<Dump> dumps = SplitDumps(run.out);
  ASSERT_EQ(dumps.size(), 2u) << run.out;
  const double tuneEnd = dumps[0].time + 0.5 + 1;  // the results tune's C ends
  std::vector<Note> sweep = Notes(dumps[1]);
  ASSERT_EQ(sweep.size(), 1000u);
  EXPECT_EQ(sweep[0].hz, 1050);
  EXPECT_NEAR(sweep[0].start, tuneEnd, kHeaderTolerance);
}

}  // namespace
}  // namespace tfquiz::testing
