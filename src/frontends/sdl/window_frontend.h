#pragma once
// The window front end: the machine's display in an SDL window, its keyboard from SDL
// key and text input, its beeper on the sound device.

#include <functional>
#include <stdexcept>

#include "machine/font/glyph_source.h"
#include "machine/machine.h"

namespace tfquiz {

// How the picture fills the window: whole multiples with black bars around them, or as
// large as the window allows at its aspect, sharp (whole multiples by nearest neighbour,
// then one smooth step).
enum class PictureScaling { WholeMultiples, Fit };

struct WindowSettings {
  // A multiple of 640 x 400, no larger than fits the screen (a larger one is lowered
  // with a warning); 0: the largest that fits. With Fit the window opens as large as
  // fits the screen at the picture's aspect.
  int scale = 0;
  bool fullscreen = false;
  bool mute = false;
  PictureScaling scaling = PictureScaling::WholeMultiples;
};

// No window can be opened here (no display, SDL video fails); nothing was shown.
struct WindowUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Throws WindowUnavailable: what failed, and SDL's own word on why.
[[noreturn]] void SdlUnavailable(const char* what);

// Opens the window, builds a machine on it and runs runProgram, which returns the exit
// status; closing the window ends the program with 0, SIGINT with 130, SIGTERM with
// 143. Throws WindowUnavailable before anything is shown when no window can be opened.
int RunInWindow(const WindowSettings& settings, const GlyphSource& glyphs,
                const std::function<int(Machine&)>& runProgram);

}  // namespace tfquiz
