#pragma once
// The window front end: the machine's display in an SDL window, its keyboard from SDL
// key and text input, its beeper on the sound device.

#include <functional>
#include <stdexcept>

#include "platform/font/glyph_source.h"
#include "platform/machine/machine.h"

namespace tfquiz {

struct WindowSettings {
  int scale = 0;  // 0: the largest whole multiple of 640 x 400 that fits the screen
  bool fullscreen = false;
  bool mute = false;
};

// No window can be opened here (no display, SDL video fails); nothing was shown.
struct WindowUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Opens the window, builds a machine on it and runs runProgram, which returns the exit
// status; closing the window ends the program with 0, SIGINT with 130, SIGTERM with
// 143. Throws WindowUnavailable before anything is shown when no window can be opened.
int RunInWindow(const WindowSettings& settings, const GlyphSource& glyphs,
                const std::function<int(Machine&)>& runProgram);

}  // namespace tfquiz
