/*
 * Checks how ParseMusic turns a music string and the settings in force into notes, mode switches
 * and the settings left afterwards. The parser is handed its settings, so the tests pass
 * settingsAfter of one string into the next call where state must carry over. ExpectNotes compares
 * whole note lists. Two parameterised tables cover strings that give one note and strings that
 * must raise run-time error 5, and the remaining tests cover longer strings and the pitch formula.
 */
#include "machine/sound/music_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

// Pitches on the machine's scale (A of octave 4 at 1760 Hz), from a frequency table.
constexpr double kC1Hz = 130.813;
constexpr double kA2Hz = 440.0;
constexpr double kA3Hz = 880.0;
constexpr double kB3Hz = 987.767;
constexpr double kC4Hz = 1046.502;
constexpr double kD4Hz = 1174.659;
constexpr double kE4Hz = 1318.510;
constexpr double kF4Hz = 1396.913;
constexpr double kG4Hz = 1567.982;
constexpr double kA4Hz = 1760.0;
constexpr double kASharp4Hz = 1864.655;
constexpr double kC5Hz = 2093.005;
constexpr double kA5Hz = 3520.0;
constexpr double kB8Hz = 31608.531;
// The pitches above are rounded to three decimals, so a computed frequency can differ from them by
// up to 0.0005 Hz.
constexpr double kHzTolerance = 0.005;

struct ExpectedNote {
  double frequencyHz;
  double lengthSeconds;
};

// A frequency of 0 marks a rest. Lengths are compared exactly after SecondsToNs, so only the pitch
// has a tolerance.
void ExpectNotes(const ParsedMusic& parsed, const std::vector<ExpectedNote>& expected) {
  // A fatal assertion returns from this helper, which keeps the indexing below within both lists
  // when the sizes differ.
  ASSERT_EQ(parsed.notes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("note " + std::to_string(i));
    const MusicNote& note = parsed.notes[i];
    EXPECT_NEAR(note.frequencyHz, expected[i].frequencyHz, kHzTolerance);
    EXPECT_EQ(note.lengthNs, SecondsToNs(expected[i].lengthSeconds));
    if (expected[i].frequencyHz == 0) {
      EXPECT_EQ(note.soundingNs, 0);
    } else {
      // A note sounds for seven eighths of its length and is silent for the rest: 0.5 s gives
      // 437,500,000 ns of sound.
      EXPECT_EQ(note.soundingNs, note.lengthNs * 7 / 8);
    }
  }
}

// The tunes the program plays, from the settings in force at start-up.
TEST(MusicParser, TunesOfTheProgram) {
  // The order is tempo, default length, octave. A number after a note letter is its length, not an
  // octave: with O4E4C2 at tempo 120, E lasts 240 / (120 x 4) = 0.5 s and C lasts 240 / (120 x 2)
  // = 1 s.
  const MusicSettings afterStartUp{120, 4, 3};
  ExpectNotes(ParseMusic("O4E4C2", afterStartUp), {{kE4Hz, 0.5}, {kC4Hz, 1.0}});
  ExpectNotes(ParseMusic("O1C2", afterStartUp), {{kC1Hz, 1.0}});
  ExpectNotes(ParseMusic("O4L16GFEDC2", afterStartUp),
              {{kG4Hz, 0.125}, {kF4Hz, 0.125}, {kE4Hz, 0.125}, {kD4Hz, 0.125}, {kC4Hz, 1.0}});
}

TEST(MusicParser, StartUpStringSetsEverythingAndQueuesNothing) {
  // The three starting values differ from those in the string, so a command that was ignored would
  // show.
  ParsedMusic parsed = ParseMusic("MBT120L4O3", MusicSettings{200, 16, 6});
  EXPECT_TRUE(parsed.notes.empty());
  EXPECT_EQ(parsed.settingsAfter.tempo, 120);
  EXPECT_EQ(parsed.settingsAfter.defaultLength, 4);
  EXPECT_EQ(parsed.settingsAfter.octave, 3);
  EXPECT_EQ(parsed.modeSwitches, std::vector<PlayMode>{PlayMode::Background});
}

TEST(MusicParser, DefaultsAreTempo120QuarterNotesOctave4) {
  MusicSettings defaults;
  EXPECT_EQ(defaults.tempo, 120);
  EXPECT_EQ(defaults.defaultLength, 4);
  EXPECT_EQ(defaults.octave, 4);
  ExpectNotes(ParseMusic("A", defaults), {{kA4Hz, 0.5}});
}

TEST(MusicParser, SettingsCarryOverToTheNextString) {
  ParsedMusic first = ParseMusic("T60L2O2", MusicSettings{});
  EXPECT_TRUE(first.notes.empty());
  // 240 / (60 x 2) = 2 s.
  ExpectNotes(ParseMusic("A", first.settingsAfter), {{kA2Hz, 2.0}});
  // This starts again from octave 2, because the call for "A" left first.settingsAfter as it was.
  // Two shifts give octave 4.
  ParsedMusic shifted = ParseMusic(">>", first.settingsAfter);
  EXPECT_EQ(shifted.settingsAfter.octave, 4);
  EXPECT_EQ(shifted.settingsAfter.tempo, 60);
  EXPECT_EQ(shifted.settingsAfter.defaultLength, 2);
}

TEST(MusicParser, EmptyStringChangesNothing) {
  // None of these equals a default, so falling back to the defaults would be noticed.
  MusicSettings settings{90, 8, 5};
  ParsedMusic parsed = ParseMusic("", settings);
  EXPECT_TRUE(parsed.notes.empty());
  EXPECT_TRUE(parsed.modeSwitches.empty());
  EXPECT_EQ(parsed.settingsAfter.tempo, 90);
  EXPECT_EQ(parsed.settingsAfter.defaultLength, 8);
  EXPECT_EQ(parsed.settingsAfter.octave, 5);
}

struct SingleNoteCase {
  const char* music;
  double frequencyHz;  // 0 for a rest
  double lengthSeconds;
};

class SingleNote : public ::testing::TestWithParam<SingleNoteCase> {};

TEST_P(SingleNote, PitchAndLength) {
  const SingleNoteCase& c = GetParam();
  SCOPED_TRACE(c.music);
  // Each case starts from fresh default settings, so the table's order does not matter and the
  // string must yield exactly one note.
  ExpectNotes(ParseMusic(c.music, MusicSettings{}), {{c.frequencyHz, c.lengthSeconds}});
}

// A4.. lasts 0.5 + 0.25 + 0.125 = 0.875 s. N46 is 45 semitones above C of octave 1, three octaves
// and nine semitones, hence A of octave 4. It ignores the current octave but takes the default
// length, as O1L2N46 shows. Blanks are skipped even inside a number, so "t1 20a" plays at tempo
// 120.
INSTANTIATE_TEST_SUITE_P(
    MusicParser, SingleNote,
    ::testing::Values(
        // Sharps and flats, also across the octave's edges.
        SingleNoteCase{"A#", kASharp4Hz, 0.5}, SingleNoteCase{"A+", kASharp4Hz, 0.5},
        SingleNoteCase{"B-", kASharp4Hz, 0.5}, SingleNoteCase{"C-", kB3Hz, 0.5},
        SingleNoteCase{"B#", kC5Hz, 0.5},
        // Lengths and dots: each dot adds half of the previous addition.
        SingleNoteCase{"A1", kA4Hz, 2.0}, SingleNoteCase{"A64", kA4Hz, 240.0 / (120 * 64)},
        SingleNoteCase{"A4.", kA4Hz, 0.75}, SingleNoteCase{"A4..", kA4Hz, 0.875},
        SingleNoteCase{"A2.", kA4Hz, 1.5}, SingleNoteCase{"A#8.", kASharp4Hz, 0.375},
        SingleNoteCase{"L8A", kA4Hz, 0.25}, SingleNoteCase{"L8A2", kA4Hz, 1.0},
        SingleNoteCase{"L8A.", kA4Hz, 0.375},
        // Rests.
        SingleNoteCase{"R", 0, 0.5}, SingleNoteCase{"R2", 0, 1.0}, SingleNoteCase{"R8.", 0, 0.375},
        SingleNoteCase{"N0", 0, 0.5},
        // Octaves.
        SingleNoteCase{"O2A", kA2Hz, 0.5}, SingleNoteCase{"<A", kA3Hz, 0.5},
        SingleNoteCase{">A", kA5Hz, 0.5}, SingleNoteCase{"O8<>A", 28160.0, 0.5},
        // Note numbers count semitones from C of octave 1.
        SingleNoteCase{"N1", kC1Hz, 0.5}, SingleNoteCase{"N46", kA4Hz, 0.5},
        SingleNoteCase{"N96", kB8Hz, 0.5}, SingleNoteCase{"O1L2N46", kA4Hz, 1.0},
        // Tempo.
        SingleNoteCase{"T60A", kA4Hz, 1.0}, SingleNoteCase{"T32A", kA4Hz, 240.0 / (32 * 4)},
        SingleNoteCase{"T255L64A", kA4Hz, 240.0 / (255 * 64)},
        // Case, blanks and the volume the beeper does not have.
        SingleNoteCase{"a", kA4Hz, 0.5}, SingleNoteCase{" o 2 a 2 ", kA2Hz, 1.0},
        SingleNoteCase{"t1 20a", kA4Hz, 0.5}, SingleNoteCase{"V15A", kA4Hz, 0.5},
        SingleNoteCase{"V0A", kA4Hz, 0.5}, SingleNoteCase{"mfA", kA4Hz, 0.5}));

TEST(MusicParser, ModeSwitchesInOrder) {
  // Background is listed twice: a switch back to an earlier mode is recorded again. The note
  // between the switches goes to its own list.
  ParsedMusic parsed = ParseMusic("MBAMFMB", MusicSettings{});
  EXPECT_EQ(parsed.modeSwitches, (std::vector<PlayMode>{PlayMode::Background, PlayMode::Foreground,
                                                        PlayMode::Background}));
  EXPECT_EQ(parsed.notes.size(), 1u);
}

TEST(MusicParser, LengthOfOneNoteDoesNotBecomeTheDefault) {
  ExpectNotes(ParseMusic("C8D", MusicSettings{}), {{kC4Hz, 0.25}, {kD4Hz, 0.5}});
}

TEST(MusicParser, NoteFrequencyHz) {
  // The arguments are octave and semitone above C, so 9 is A. Semitone 12 is accepted and runs on
  // into the next octave, which B# relies on.
  EXPECT_DOUBLE_EQ(NoteFrequencyHz(4, 9), 1760.0);
  EXPECT_DOUBLE_EQ(NoteFrequencyHz(1, 9), 220.0);
  EXPECT_NEAR(NoteFrequencyHz(4, 0), kC4Hz, kHzTolerance);
  EXPECT_NEAR(NoteFrequencyHz(1, 0), kC1Hz, kHzTolerance);
  EXPECT_NEAR(NoteFrequencyHz(4, 12), kC5Hz, kHzTolerance);
}

class BadMusic : public ::testing::TestWithParam<const char*> {};

TEST_P(BadMusic, RaisesError5) {
  const char* music = GetParam();
  try {
    ParseMusic(music, MusicSettings{});
    // Reached only if nothing was thrown; without it a string that parses would pass unnoticed.
    ADD_FAILURE() << "no error for \"" << music << "\"";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), 5) << music;
  }
}

// The strings are read from octave 4, so the first three shifts of "<<<<" are valid and the fourth
// fails. The twenty-digit numbers exceed 64 bits and must be refused, not wrapped into range. A
// valid beginning does not help: O4E4C2Z still raises the error.
INSTANTIATE_TEST_SUITE_P(MusicParser, BadMusic,
                         ::testing::Values(
                             // Not a command.
                             "H", "X", "!", "#", "-", ".", "1", "P", "S", "O4E4C2Z",
                             // Missing numbers.
                             "O", "L", "T", "N", "V", "OA",
                             // Values out of range.
                             "O0", "O9", "L0", "L65", "T31", "T256", "N97", "V16", "C0", "C65",
                             "R0", "R65", "O99999999999999999999", "T99999999999999999999A",
                             // Octave shifts past the ends.
                             "O8>", "O1<", "<<<<",
                             // Unknown or unfinished mode commands.
                             "M", "MN", "ML", "MS", "MX",
                             // A sign in the wrong place.
                             "A.#", "C#-", "R#"));

}  // namespace
}  // namespace tfquiz
