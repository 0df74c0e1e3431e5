#pragma once
// The music language of the machine's PLAY statement: notes, rests, tempo, length,
// octave and the foreground/background switches.

#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/time_units.h"

namespace tfquiz {

struct MusicSettings {
  int tempo = 120;        // quarter notes per minute
  int defaultLength = 4;  // 1/n of a whole note
  int octave = 4;
};

enum class PlayMode { Foreground, Background };

struct MusicNote {
  double frequencyHz;  // 0 for a rest
  TimeNs soundingNs;   // 7/8 of the length for a note, 0 for a rest
  TimeNs lengthNs;
};

struct ParsedMusic {
  std::vector<MusicNote> notes;
  MusicSettings settingsAfter;
  std::vector<PlayMode> modeSwitches;  // MB / MF in the order met; the last one counts
};

// Parses music against the settings in force. Raises error 5 for a bad command or a
// value out of range; nothing is changed then.
// The language, case-insensitive, blanks ignored anywhere:
//   C D E F G A B [# + -] [length 1-64] [dots]   a note; each dot adds half the last addition
//   R [length] [dots]                            a rest
//   N n (0-96)   note number at the default length: n-1 counts semitones from C of octave 1;
//                N0 is a rest
//   O n (1-8), > and < (within 1-8), L n (1-64), T n (32-255)
//   V n (0-15)   accepted and dropped: the beeper has one loudness
//   MB, MF       background and foreground play
ParsedMusic ParseMusic(std::string_view music, const MusicSettings& settings);

// Equal temperament with A of octave 4 at 1760 Hz; semitone 0 = C, 11 = B.
double NoteFrequencyHz(int octave, int semitone);

}  // namespace tfquiz
