#pragma once
// The terminal front end: the machine's text screen over block-character graphics in
// a truecolor terminal, or the window's picture in a terminal that shows images; its
// keyboard from raw terminal input.

#include <functional>

#include "frontends/terminal/terminal_session.h"
#include "host/audio/beeper_audio.h"
#include "machine/font/glyph_source.h"
#include "machine/machine.h"

namespace tfquiz {

// How wide the terminal draws the East Asian ambiguous-width characters (○, ×, the
// half blocks): asked of the terminal at start, or as the user says.
enum class AmbiguousWidth { Ask, Narrow, Wide };

// How the picture is drawn: asked of the terminal (kitty images, else sixel, else
// cells), or as the user says.
enum class TerminalGraphics { Ask, Cells, Sixel, Kitty };

struct TerminalSettings {
  bool mute = false;
  AmbiguousWidth ambiguousWidth = AmbiguousWidth::Ask;
  TerminalGraphics graphics = TerminalGraphics::Ask;
};

// Whether the terminal leaves the pixels a sixel image does not paint as they were
// (P2=1), known from what it says it is: XTERM_VERSION and TERM.
bool SixelKeepsUnpainted(const char* xtermVersion, const char* term);

// Takes over the terminal (raw mode, alternate screen), builds a machine on it and
// runs runProgram, which returns the exit status; the terminal is restored on every
// way out. Ctrl+C and SIGINT end the program with 130, SIGTERM 143, SIGHUP 129. The
// beeper comes from openAudio, so that its sound library is loaded by whoever knows
// where it is.
int RunInTerminal(const TerminalSettings& settings, const GlyphSource& glyphs,
                  const BeeperOpener& openAudio, const std::function<int(Machine&)>& runProgram);

}  // namespace tfquiz
