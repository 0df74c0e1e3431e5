#pragma once
// The window front end: the machine's display in an SDL window, its keyboard from SDL
// key and text input, its beeper on the sound device.

#include <functional>

#include "frontends/sdl/window_settings.h"
#include "machine/font/glyph_source.h"
#include "machine/machine.h"

namespace tfquiz {

// Opens the window, builds a machine on it and runs runProgram, which returns the exit
// status; closing the window ends the program with 0, SIGINT with 130, SIGTERM with
// 143. Throws WindowUnavailable before anything is shown when no window can be opened.
int RunInWindow(const WindowSettings& settings, const GlyphSource& glyphs,
                const std::function<int(Machine&)>& runProgram);

}  // namespace tfquiz
