#include "app/command_line.h"

#include <charconv>
#include <cstdio>

namespace tfquiz {

namespace {

bool ParseNumber(std::string_view text, int& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Two decimal digits; from_chars alone would also take a sign ("-1").
bool ParseTwoDigits(std::string_view text, int& value) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
    return false;
  value = (text[0] - '0') * 10 + (text[1] - '0');
  return true;
}

}  // namespace

std::optional<int32_t> ParseClock(const std::string& text) {
  int hours, minutes, seconds, hundredths;
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return std::nullopt;
  if (!ParseTwoDigits(std::string_view(text).substr(0, 2), hours) ||
      !ParseTwoDigits(std::string_view(text).substr(3, 2), minutes) ||
      !ParseTwoDigits(std::string_view(text).substr(6, 2), seconds) ||
      !ParseTwoDigits(std::string_view(text).substr(9, 2), hundredths)) {
    return std::nullopt;
  }
  if (hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  return ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
}

HostOptions ParseHostOptions(const std::vector<std::string>& arguments) {
  HostOptions options;
  size_t at = 0;
  auto valueOf = [&](const std::string& argument,
                     const std::string& name) -> std::optional<std::string> {
    if (argument.rfind(name + "=", 0) == 0) return argument.substr(name.size() + 1);
    return std::nullopt;
  };
  for (; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (argument == "--") {
      ++at;
      break;
    }
    if (argument.rfind("--", 0) != 0) break;
    if (auto value = valueOf(argument, "--frontend")) {
      if (*value == "sdl")
        options.frontend = FrontendChoice::Window;
      else if (*value == "terminal")
        options.frontend = FrontendChoice::Terminal;
      else if (*value == "headless")
        options.frontend = FrontendChoice::Headless;
      else
        throw OptionError("--frontend must be sdl, terminal or headless, not '" + *value + "'");
    } else if (auto script = valueOf(argument, "--script")) {
      if (script->empty()) throw OptionError("--script needs a file name");
      options.scriptPath = *script;
      options.frontend = FrontendChoice::Headless;
    } else if (auto clockText = valueOf(argument, "--clock")) {
      auto clock = ParseClock(*clockText);
      if (!clock) throw OptionError("--clock must be HH:MM:SS.hh, not '" + *clockText + "'");
      options.clockCentiseconds = *clock;
    } else if (auto drive = valueOf(argument, "--drive")) {
      char letter = drive->empty() ? 0 : (*drive)[0];
      if (drive->size() < 3 || (*drive)[1] != ':' ||
          !((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        throw OptionError("--drive must be X:DIRECTORY, not '" + *drive + "'");
      }
      options.drives.emplace_back(static_cast<char>(letter & ~0x20), drive->substr(2));
    } else if (auto scale = valueOf(argument, "--scale")) {
      options.scaleToFit = *scale == "fit";
      if (options.scaleToFit) {
        options.scale = 0;
      } else if (!ParseNumber(*scale, options.scale) || options.scale < 1 || options.scale > 16) {
        throw OptionError("--scale must be fit or a whole number from 1 to 16, not '" + *scale +
                          "'");
      }
    } else if (auto width = valueOf(argument, "--ambiguous-width")) {
      if (*width == "auto")
        options.ambiguousWidth = AmbiguousWidthChoice::Automatic;
      else if (*width == "narrow")
        options.ambiguousWidth = AmbiguousWidthChoice::Narrow;
      else if (*width == "wide")
        options.ambiguousWidth = AmbiguousWidthChoice::Wide;
      else
        throw OptionError("--ambiguous-width must be auto, narrow or wide, not '" + *width + "'");
    } else if (auto graphics = valueOf(argument, "--terminal-graphics")) {
      if (*graphics == "auto")
        options.terminalGraphics = TerminalGraphicsChoice::Automatic;
      else if (*graphics == "cells")
        options.terminalGraphics = TerminalGraphicsChoice::Cells;
      else if (*graphics == "sixel")
        options.terminalGraphics = TerminalGraphicsChoice::Sixel;
      else if (*graphics == "kitty")
        options.terminalGraphics = TerminalGraphicsChoice::Kitty;
      else
        throw OptionError("--terminal-graphics must be auto, cells, sixel or kitty, not '" +
                          *graphics + "'");
    } else if (auto directory = valueOf(argument, "--font-dir")) {
      options.fontDirectory = *directory;
    } else if (auto checked = valueOf(argument, "--check")) {
      options.checkPath = *checked;
    } else if (argument == "--check") {
      if (at + 1 >= arguments.size()) throw OptionError("--check needs a file name");
      options.checkPath = arguments[++at];
    } else if (argument == "--fullscreen") {
      options.fullscreen = true;
    } else if (argument == "--mute") {
      options.mute = true;
    } else if (argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      throw OptionError("unknown option '" + argument + "' (try --help)");
    }
  }
  options.tailArguments.assign(arguments.begin() + static_cast<long>(at), arguments.end());
  return options;
}

std::string HelpText() {
  return "Usage: tfquiz [HOST OPTIONS] [--] [/DFILE] [/K]\n"
         "       tfquiz --check FILE\n"
         "A true/false quiz trainer of the PC-9801: statements from a Shift-JIS\n"
         "question file (TF.QST), each to be answered 1 (true) or 2 (false).\n"
         "\n"
         "DOS command tail (upper-cased, as MS-DOS did):\n"
         "  /DFILE             the question file, in the directory DAT names; the name\n"
         "                     follows /D without a blank and runs to the end\n"
         "  /K                 keep the 8 fixed colours\n"
         "\n"
         "Host options:\n"
         "  --frontend=sdl|terminal|headless  where to show the machine (default: a\n"
         "                     window when a display exists, else the terminal)\n"
         "  --script=FILE      run headless with the keys and dumps of FILE\n"
         "  --clock=HH:MM:SS.hh  time of day at start, headless (default 12:00:00.00)\n"
         "  --drive=X:DIR      mount host directory DIR as DOS drive X (repeatable)\n"
         "  --scale=N          window size as a multiple of 640x400 (1 to 16, at most\n"
         "                     what fits the screen)\n"
         "  --scale=fit        the picture as large as the window, at any ratio\n"
         "  --fullscreen       start the window in full screen\n"
         "  --mute             no sound; every timing stays the same\n"
         "  --ambiguous-width=auto|narrow|wide  how wide the terminal draws characters\n"
         "                     such as ○ and × (default: asked of the terminal)\n"
         "  --terminal-graphics=auto|cells|sixel|kitty  the picture in the terminal:\n"
         "                     character cells, or the window's picture as sixel or\n"
         "                     kitty images (default: asked of the terminal)\n"
         "  --font-dir=DIR     where the 16-dot fonts and their fonts.dir are\n"
         "  --check FILE       read a question file (- for standard input) and report\n"
         "                     what it holds\n"
         "  --help, --version  this text, the version\n"
         "\n"
         "Keys: menu 1 to 4 (Enter is 1, Q and Esc are 4); answers 1 and 2; Esc or E\n"
         "after an answer stops the test. F9 turns the sound off and on. Window: F11 or\n"
         "Alt+Enter full screen, F12 screenshot. Terminal: Ctrl+C ends the program,\n"
         "Ctrl+Z suspends it.\n"
         "\n"
         "Environment: DAT (question file directory), TFQUIZ_FONT_DIR (fonts).\n"
         "Exit status: 0 quit, 1 host fault, 2 program error, 3 script ran out,\n"
         "130 interrupted. More in tfquiz(1).\n";
}

}  // namespace tfquiz
