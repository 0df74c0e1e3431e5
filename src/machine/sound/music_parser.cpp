#include "machine/sound/music_parser.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

constexpr int kLowestOctave = 1;
constexpr int kHighestOctave = 8;
constexpr int kShortestLength = 64;
constexpr int kSlowestTempo = 32;
constexpr int kFastestTempo = 255;
constexpr int kHighestNoteNumber = kHighestOctave * 12;  // N 1 is C of octave 1
constexpr int kLoudestVolume = 15;
// Digits beyond this cannot make a valid value; stopping here keeps a long run of
// digits from overflowing.
constexpr int kNumberCeiling = 1'000'000;

[[noreturn]] void BadMusic() { RaiseError(error::kIllegalFunctionCall); }

class MusicReader {
 public:
  explicit MusicReader(std::string_view music) {
    // Blanks may stand anywhere, even inside a number, and mean nothing.
    text_.reserve(music.size());
    for (char c : music) {
      if (c == ' ' || c == '\t') continue;
      text_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }

  bool AtEnd() const { return position_ >= text_.size(); }
  char Take() { return text_[position_++]; }
  bool TakeIf(char c) {
    if (AtEnd() || text_[position_] != c) return false;
    ++position_;
    return true;
  }

  std::optional<int> TakeNumber() {
    if (AtEnd() || !IsDigit(text_[position_])) return std::nullopt;
    int value = 0;
    while (!AtEnd() && IsDigit(text_[position_])) {
      if (value < kNumberCeiling) value = value * 10 + (text_[position_] - '0');
      ++position_;
    }
    return value;
  }

  int TakeRequiredNumber(int lowest, int highest) {
    std::optional<int> value = TakeNumber();
    if (!value || *value < lowest || *value > highest) BadMusic();
    return *value;
  }

  // An optional length after a note or rest; the default when absent.
  int TakeLength(int defaultLength) {
    std::optional<int> value = TakeNumber();
    if (!value) return defaultLength;
    if (*value < 1 || *value > kShortestLength) BadMusic();
    return *value;
  }

  // Each dot adds half of what the previous one added: 1.5, 1.75, 1.875 ...
  double TakeDots() {
    double factor = 1.0;
    double added = 0.5;
    while (TakeIf('.')) {
      factor += added;
      added /= 2;
    }
    return factor;
  }

 private:
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  std::string text_;
  size_t position_ = 0;
};

// Semitone of a note letter within its octave, C = 0.
int LetterSemitone(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      return -1;
  }
}

MusicNote MakeNote(double frequencyHz, int tempo, int length, double dotFactor) {
  // A whole note is four beats: 240 s / tempo.
  TimeNs lengthNs = SecondsToNs(240.0 * dotFactor / (static_cast<double>(tempo) * length));
  if (frequencyHz == 0) return MusicNote{0, 0, lengthNs};
  // The beeper stops for the last eighth so that repeated notes stay apart.
  return MusicNote{frequencyHz, lengthNs * 7 / 8, lengthNs};
}

}  // namespace

double NoteFrequencyHz(int octave, int semitone) {
  constexpr double kAOfOctave4Hz = 1760.0;
  constexpr int kSemitoneOfA = 9;
  double semitonesFromA = (octave - 4) * 12.0 + (semitone - kSemitoneOfA);
  return kAOfOctave4Hz * std::exp2(semitonesFromA / 12.0);
}

ParsedMusic ParseMusic(std::string_view music, const MusicSettings& settings) {
  ParsedMusic parsed;
  MusicSettings& now = parsed.settingsAfter;
  now = settings;
  MusicReader reader(music);

  while (!reader.AtEnd()) {
    char command = reader.Take();
    if (int semitone = LetterSemitone(command); semitone >= 0) {
      // A sharp or flat may leave the octave: C- is the B below, B# the C above.
      if (reader.TakeIf('#') || reader.TakeIf('+')) {
        ++semitone;
      } else if (reader.TakeIf('-')) {
        --semitone;
      }
      int length = reader.TakeLength(now.defaultLength);
      double dots = reader.TakeDots();
      parsed.notes.push_back(
          MakeNote(NoteFrequencyHz(now.octave, semitone), now.tempo, length, dots));
      continue;
    }
    switch (command) {
      case 'R': {
        int length = reader.TakeLength(now.defaultLength);
        double dots = reader.TakeDots();
        parsed.notes.push_back(MakeNote(0, now.tempo, length, dots));
        break;
      }
      case 'N': {
        // Note numbers count semitones from C of octave 1 (N 1); N 0 is a rest.
        int number = reader.TakeRequiredNumber(0, kHighestNoteNumber);
        double frequencyHz =
            number == 0 ? 0.0 : NoteFrequencyHz((number - 1) / 12 + 1, (number - 1) % 12);
        parsed.notes.push_back(MakeNote(frequencyHz, now.tempo, now.defaultLength, 1.0));
        break;
      }
      case 'O':
        now.octave = reader.TakeRequiredNumber(kLowestOctave, kHighestOctave);
        break;
      case '>':
        if (now.octave >= kHighestOctave) BadMusic();
        ++now.octave;
        break;
      case '<':
        if (now.octave <= kLowestOctave) BadMusic();
        --now.octave;
        break;
      case 'L':
        now.defaultLength = reader.TakeRequiredNumber(1, kShortestLength);
        break;
      case 'T':
        now.tempo = reader.TakeRequiredNumber(kSlowestTempo, kFastestTempo);
        break;
      case 'V':
        // The beeper has one loudness; the value is checked and dropped.
        reader.TakeRequiredNumber(0, kLoudestVolume);
        break;
      case 'M':
        if (reader.TakeIf('B')) {
          parsed.modeSwitches.push_back(PlayMode::Background);
        } else if (reader.TakeIf('F')) {
          parsed.modeSwitches.push_back(PlayMode::Foreground);
        } else {
          BadMusic();
        }
        break;
      default:
        BadMusic();
    }
  }
  return parsed;
}

}  // namespace tfquiz
