#pragma once
// The host's command line: host options first, then the DOS command tail.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontends/terminal/terminal_frontend.h"

namespace tfquiz {

enum class FrontendChoice { Automatic, Window, Terminal, Headless };

struct HostOptions {
  FrontendChoice frontend = FrontendChoice::Automatic;
  std::string scriptPath;
  int32_t clockCentiseconds = 12 * 360'000;  // 12:00:00.00
  std::vector<std::pair<char, std::string>> drives;
  int scale = 0;            // 0: the largest that fits
  bool scaleToFit = false;  // --scale=fit
  bool fullscreen = false;
  bool mute = false;
  AmbiguousWidth ambiguousWidth = AmbiguousWidth::Ask;
  TerminalGraphics terminalGraphics = TerminalGraphics::Ask;
  std::optional<std::string> checkPath;
  std::string fontDirectory;
  bool help = false;
  bool version = false;
  std::vector<std::string> tailArguments;  // as the host gave them, joined into the tail
};

struct OptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws OptionError with a one-line message for a bad option. Each option is
// declared once, in command_line.cpp: its parser, its values and its help.
HostOptions ParseHostOptions(const std::vector<std::string>& arguments);
// "HH:MM:SS.hh" to hundredths of a second since midnight.
std::optional<int32_t> ParseClock(const std::string& text);
std::string HelpText();

}  // namespace tfquiz
