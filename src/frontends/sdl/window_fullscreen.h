#pragma once
// The window full screen and back: asked of the window manager, or, where none runs,
// done by hand by moving and sizing the window over the whole screen.

#include <SDL.h>

#include "frontends/sdl/x11_window.h"

namespace tfquiz {

class WindowFullscreen {
 public:
  // x11 is nothing when the window is not on X11; both outlive this.
  WindowFullscreen(SDL_Window* window, const X11Window* x11) : window_(window), x11_(x11) {}

  bool IsOn() const;
  // Returns whether the window changed.
  bool Set(bool fullscreen);

 private:
  SDL_Window* window_;
  const X11Window* x11_;
  bool byHand_ = false;
  SDL_Rect windowedBounds_{};  // where the window stood before it was made full screen by hand
};

}  // namespace tfquiz
