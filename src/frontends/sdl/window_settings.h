#pragma once
// What the window front end is asked for, and how it says that no window can open.

#include <stdexcept>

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

}  // namespace tfquiz
