#include "frontends/sdl/window_fullscreen.h"

#include <algorithm>

namespace tfquiz {

bool WindowFullscreen::IsOn() const {
  return byHand_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
}

bool WindowFullscreen::Set(bool fullscreen) {
  if (fullscreen == IsOn()) return false;
  // Without a window manager nobody makes the window full screen when asked, and SDL
  // takes it for the screen's size all the same: move and size it by hand.
  if (fullscreen && x11_ && !x11_->HasWindowManager()) {
    byHand_ = true;
    SDL_GetWindowPosition(window_, &windowedBounds_.x, &windowedBounds_.y);
    SDL_GetWindowSize(window_, &windowedBounds_.w, &windowedBounds_.h);
    SDL_Rect screen{};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayBounds(display, &screen) != 0) return true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    return true;
  }
  if (!fullscreen && byHand_) {
    byHand_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedBounds_.w, windowedBounds_.h);
    SDL_SetWindowPosition(window_, windowedBounds_.x, windowedBounds_.y);
    return true;
  }
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  return true;
}

}  // namespace tfquiz
