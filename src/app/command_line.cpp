/*
 * Turns the program's arguments into a HostOptions and writes the help from the same table, so
 * that parser and help cannot list different options. ParseHostOptions walks the arguments from
 * left to right and hands each option to TakeOption, which finds its row in kOptions, cuts off the
 * value as the row's ValueForm says and calls the row's take function; for a choice, TakeChoice
 * first turns the word into an index. The take functions write into one shared HostOptions, so a
 * later option overrides an earlier one, while --drive adds to a list. A refused value leaves as
 * an OptionError, and the first argument that is no option starts the DOS command tail.
 */
#include "app/command_line.h"

#include <array>
#include <charconv>
#include <span>

namespace tfquiz {

namespace {

// True only when the whole text is one decimal int: "2x" stops from_chars before the end, and an
// empty text, a leading blank or a "+" makes it fail at once. A number too large for int is
// refused as well.
bool ParseNumber(std::string_view text, int& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Two decimal digits; from_chars alone would also take a sign ("-1").
bool ParseTwoDigits(std::string_view text, int& value) {
  // The length is tested first, so that neither index can reach past the end of a shorter text.
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return false;
  value = (text[0] - '0') * 10 + (text[1] - '0');
  return true;
}

// The help row of --scale spells this limit out as "1 to 16", so the two have to change together.
constexpr int kMaxScale = 16;

// The words of a choice, in the order of their values.
constexpr std::array<std::string_view, 3> kFrontendWords = {"sdl", "terminal", "headless"};
// Paired with the words by position: the index TakeChoice finds in one array is used in the other,
// so a word added or moved there needs the same change here. FrontendChoice::Automatic has no
// word; it is what remains when nothing chose a front end.
constexpr std::array<FrontendChoice, 3> kFrontendValues = {
    FrontendChoice::Window, FrontendChoice::Terminal, FrontendChoice::Headless};
constexpr std::array<std::string_view, 3> kAmbiguousWidthWords = {"auto", "narrow", "wide"};
constexpr std::array<AmbiguousWidth, 3> kAmbiguousWidthValues = {
    AmbiguousWidth::Ask, AmbiguousWidth::Narrow, AmbiguousWidth::Wide};
constexpr std::array<std::string_view, 4> kTerminalGraphicsWords = {"auto", "cells", "sixel",
                                                                    "kitty"};
constexpr std::array<TerminalGraphics, 4> kTerminalGraphicsValues = {
    TerminalGraphics::Ask, TerminalGraphics::Cells, TerminalGraphics::Sixel,
    TerminalGraphics::Kitty};

// How an option takes its value: none (a switch), after "=", after "=" or as the next
// argument, or one of the words of a choice after "=".
enum class ValueForm { None, Joined, JoinedOrNext, Choice };

// One row of the help: the option as written there, and what it does (lines joined
// by '\n', each indented under the first).
struct HelpRow {
  std::string_view usage;
  std::string_view meaning;
};

// The take member is a plain function pointer, so the lambdas in the table cannot capture; all
// they work on comes in through the parameters.
struct OptionDeclaration {
  std::string_view name;
  ValueForm form;
  // A view of the constant word arrays above, which last as long as the program.
  std::span<const std::string_view> choices;  // ValueForm::Choice only
  // Takes the value (the choice's index for a choice); throws OptionError for a value
  // it refuses.
  void (*take)(HostOptions& options, std::string_view value, size_t choice);
  std::array<HelpRow, 2> help;  // a row without usage is none; a choice's usage is made
};

std::string Quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

// One declaration a host option: its parser, its values and its help stand together.
constexpr OptionDeclaration kOptions[] = {
    {"--frontend",
     ValueForm::Choice,
     kFrontendWords,
     [](HostOptions& options, std::string_view, size_t choice) {
       // The index needs no check here, since TakeChoice passes on only the position of a word it
       // has matched.
       options.frontend = kFrontendValues[choice];
     },
     {{{"",
        "where to show the machine (default: a\n"
        "window when a display exists, else the terminal)"}}}},
    {"--script",
     ValueForm::Joined,
     {},
     [](HostOptions& options, std::string_view value, size_t) {
       if (value.empty()) throw OptionError("--script needs a file name");
       options.scriptPath = value;
       // A script implies the headless front end, but only in the order of the arguments: a
       // --frontend that comes after --script replaces this choice.
       options.frontend = FrontendChoice::Headless;
     },
     {{{"--script=FILE", "run headless with the keys and dumps of FILE"}}}},
    {"--clock",
     ValueForm::Joined,
     {},
     [](HostOptions& options, std::string_view value, size_t) {
       auto clock = ParseClock(std::string(value));
       if (!clock) throw OptionError("--clock must be HH:MM:SS.hh, not " + Quoted(value));
       options.clockCentiseconds = *clock;
     },
     {{{"--clock=HH:MM:SS.hh", "time of day at start, headless (default 12:00:00.00)"}}}},
    {"--drive",
     ValueForm::Joined,
     {},
     [](HostOptions& options, std::string_view value, size_t) {
       const char letter = value.empty() ? 0 : value[0];
       // At least three characters, so the directory is never empty: "C:" is refused, "C:." is
       // taken. The size test comes first and keeps value[1] from being read in a shorter value.
       if (value.size() < 3 || value[1] != ':' ||
           !((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
         throw OptionError("--drive must be X:DIRECTORY, not " + Quoted(value));
       }
       // Clearing bit 0x20 makes an ASCII letter upper case ('c' is 0x63, 'C' is 0x43), which
       // holds only because the test above let nothing but letters through. "c:/tmp" becomes drive
       // 'C' with directory "/tmp".
       options.drives.emplace_back(static_cast<char>(letter & ~0x20), value.substr(2));
     },
     {{{"--drive=X:DIR", "mount host directory DIR as DOS drive X (repeatable)"}}}},
    {"--scale",
     ValueForm::Joined,
     {},
     [](HostOptions& options, std::string_view value, size_t) {
       // Set on every --scale and not only for "fit", so that in "--scale=fit --scale=2" the
       // second option also ends the fitting.
       options.scaleToFit = value == "fit";
       if (options.scaleToFit) {
         // Drops the number an earlier --scale may have left. A typed "--scale=0" is refused
         // below, although 0 is the default.
         options.scale = 0;
       } else if (!ParseNumber(value, options.scale) || options.scale < 1 ||
                  options.scale > kMaxScale) {
         throw OptionError("--scale must be fit or a whole number from 1 to " +
                           std::to_string(kMaxScale) + ", not " + Quoted(value));
       }
     },
     {{{"--scale=N",
        "window size as a multiple of 640x400 (1 to 16, at most\n"
        "what fits the screen)"},
       {"--scale=fit", "the picture as large as the window, at any ratio"}}}},
    {"--fullscreen",
     ValueForm::None,
     {},
     [](HostOptions& options, std::string_view, size_t) { options.fullscreen = true; },
     {{{"--fullscreen", "start the window in full screen"}}}},
    {"--mute",
     ValueForm::None,
     {},
     [](HostOptions& options, std::string_view, size_t) { options.mute = true; },
     {{{"--mute", "no sound; every timing stays the same"}}}},
    {"--ambiguous-width",
     ValueForm::Choice,
     kAmbiguousWidthWords,
     [](HostOptions& options, std::string_view, size_t choice) {
       options.ambiguousWidth = kAmbiguousWidthValues[choice];
     },
     {{{"",
        "how wide the terminal draws characters\n"
        "such as ○ and × (default: asked of the terminal)"}}}},
    {"--terminal-graphics",
     ValueForm::Choice,
     kTerminalGraphicsWords,
     [](HostOptions& options, std::string_view, size_t choice) {
       options.terminalGraphics = kTerminalGraphicsValues[choice];
     },
     {{{"",
        "the picture in the terminal:\n"
        "character cells, or the window's picture as sixel or\n"
        "kitty images (default: asked of the terminal)"}}}},
    {"--font-dir",
     ValueForm::Joined,
     {},
     [](HostOptions& options, std::string_view value, size_t) { options.fontDirectory = value; },
     {{{"--font-dir=DIR", "where the 16-dot fonts and their fonts.dir are"}}}},
    {"--check",
     ValueForm::JoinedOrNext,
     {},
     [](HostOptions& options, std::string_view value, size_t) { options.checkPath = value; },
     {{{"--check FILE",
        "read a question file (- for standard input) and report\n"
        "what it holds"}}}},
    {"--help",
     ValueForm::None,
     {},
     [](HostOptions& options, std::string_view, size_t) { options.help = true; },
     {{{"--help, --version", "this text, the version"}}}},
    {"--version",
     ValueForm::None,
     {},
     [](HostOptions& options, std::string_view, size_t) { options.version = true; },
     {}},
};

// Serves both the messages and the help: with ", " and " or " it gives "auto, narrow or wide",
// with "|" twice "auto|narrow|wide".
std::string ChoiceWords(std::span<const std::string_view> words, std::string_view separator,
                        std::string_view lastSeparator) {
  std::string joined;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) joined += i + 1 == words.size() ? lastSeparator : separator;
    joined += words[i];
  }
  return joined;
}

// Words must match exactly, in case and in full; an empty value, as in "--frontend=", matches none
// and gets the message that lists the words.
void TakeChoice(const OptionDeclaration& option, std::string_view value, HostOptions& options) {
  for (size_t i = 0; i < option.choices.size(); ++i) {
    if (option.choices[i] == value) {
      option.take(options, value, i);
      return;
    }
  }
  throw OptionError(std::string(option.name) + " must be " +
                    ChoiceWords(option.choices, ", ", " or ") + ", not " + Quoted(value));
}

// Takes the option that arguments[at] names, and its value; false when none does.
bool TakeOption(const std::vector<std::string>& arguments, size_t& at, HostOptions& options) {
  const std::string_view argument = arguments[at];
  for (const OptionDeclaration& option : kOptions) {
    // Only a prefix test: "--checker" passes it for --check too, and is turned away below because
    // "er" does not start with "=".
    if (argument.substr(0, option.name.size()) != option.name) continue;
    const std::string_view rest = argument.substr(option.name.size());
    if (rest.empty()) {
      if (option.form == ValueForm::None) {
        option.take(options, "", 0);
        return true;
      }
      // The next argument is taken whatever it looks like, so "-" works, and so would one that
      // starts with "--".
      if (option.form == ValueForm::JoinedOrNext) {
        if (at + 1 >= arguments.size())
          throw OptionError(std::string(option.name) + " needs a file name");
        // Moves the caller's index onto the value; the loop in ParseHostOptions then steps past it
        // instead of reading it as an option.
        option.take(options, arguments[++at], 0);
        return true;
      }
      // An option that needs "=" but came without it matches no other row, so a bare "--scale" is
      // reported as an unknown option.
      continue;
    }
    // A switch takes no value: "--mute=1" ends up as unknown as well.
    if (rest[0] != '=' || option.form == ValueForm::None) continue;
    if (option.form == ValueForm::Choice) {
      TakeChoice(option, rest.substr(1), options);
    } else {
      option.take(options, rest.substr(1), 0);
    }
    return true;
  }
  return false;
}

// "  USAGE  MEANING", the meaning in a column of its own from column 22 on.
void AppendHelpRow(std::string& text, std::string_view usage, std::string_view meaning) {
  constexpr size_t kMeaningColumn = 21;
  std::string line = "  " + std::string(usage);
  // Keeps at least two blanks before the meaning. "  --mute" has 8 characters and gets 13 blanks;
  // "  --clock=HH:MM:SS.hh" already has 21, so its meaning follows after two blanks, outside the
  // column.
  line += line.size() + 1 < kMeaningColumn ? std::string(kMeaningColumn - line.size(), ' ')
                                           : std::string("  ");
  for (const char character : meaning) {
    line += character;
    if (character == '\n') line += std::string(kMeaningColumn, ' ');
  }
  text += line + "\n";
}

}  // namespace

std::optional<int32_t> ParseClock(const std::string& text) {
  int hours, minutes, seconds, hundredths;
  // The exact length makes every index and substr below valid, and rules out short forms such as
  // "9:00:00.00".
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  if (!ParseTwoDigits(std::string_view(text).substr(0, 2), hours) ||
      !ParseTwoDigits(std::string_view(text).substr(3, 2), minutes) ||
      !ParseTwoDigits(std::string_view(text).substr(6, 2), seconds) ||
      !ParseTwoDigits(std::string_view(text).substr(9, 2), hundredths)) {
    return std::nullopt;
  }
  // Hundredths need no test, as two digits cannot exceed 99; nor can any part be negative, as
  // signs were refused.
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  // "12:00:00.00" gives 4,320,000, and the largest time, "23:59:59.99", gives 8,639,999, well
  // inside an int32_t.
  return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

HostOptions ParseHostOptions(const std::vector<std::string>& arguments) {
  HostOptions options;
  size_t at = 0;
  for (; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (argument == "--") {
      // Steps over the "--" itself, so that it does not become part of the tail.
      ++at;
      break;
    }
    // The first argument without "--" ends the host options for good: in "/K --mute" both go to
    // the tail.
    if (argument.rfind("--", 0) != 0) break;
    if (!TakeOption(arguments, at, options)) {
      throw OptionError("unknown option '" + argument + "' (try --help)");
    }
  }
  // Here at is at most the number of arguments; when the options used them all up, the tail is
  // empty.
  options.tailArguments.assign(arguments.begin() + static_cast<long>(at), arguments.end());
  return options;
}

std::string HelpText() {
  std::string text =
      "Usage: tfquiz [HOST OPTIONS] [--] [/DFILE] [/K]\n"
      "       tfquiz --check FILE\n"
      "A true/false quiz trainer of the PC-9801: statements from a Shift-JIS\n"
      "question file (TF.QST), each to be answered 1 (true) or 2 (false).\n"
      "\n"
      "DOS command tail (upper-cased, as MS-DOS did):\n"
      "  /DFILE             the question file, in the directory DAT names; the name\n"
      "                     follows /D without a blank and runs to the end\n"
      "  /K                 keep the 8 fixed colours\n"
      "\n"
      "Host options:\n";
  for (const OptionDeclaration& option : kOptions) {
    for (const HelpRow& row : option.help) {
      // Skips the unused second place of an option with one row, and both places of --version,
      // which shares the row of --help.
      if (row.meaning.empty()) continue;
      // A choice leaves its usage empty and has it made from its words, as in
      // "--frontend=sdl|terminal|headless", so a new word shows up in the help by itself.
      const std::string usage =
          row.usage.empty() ? std::string(option.name) + "=" + ChoiceWords(option.choices, "|", "|")
                            : std::string(row.usage);
      AppendHelpRow(text, usage, row.meaning);
    }
  }
  text +=
      "\n"
      "Keys: menu 1 to 4 (Enter is 1, Q and Esc are 4); answers 1 and 2; Esc or E\n"
      "after an answer stops the test. F9 turns the sound off and on. Window: F11 or\n"
      "Alt+Enter full screen, F12 screenshot. Terminal: Ctrl+C ends the program,\n"
      "Ctrl+Z suspends it.\n"
      "\n"
      "Environment: DAT (question file directory), TFQUIZ_FONT_DIR (fonts).\n"
      "Exit status: 0 quit, 1 host fault, 2 program error, 3 script ran out,\n"
      "130 interrupted. More in tfquiz(1).\n";
  return text;
}

}  // namespace tfquiz
