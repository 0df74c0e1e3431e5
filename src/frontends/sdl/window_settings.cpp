/*
 * Joins the caller's words and SDL's latest error into one exception.
 */
#include "frontends/sdl/window_settings.h"

#include <SDL.h>

#include <string>

namespace tfquiz {

void SdlUnavailable(const char* what) {
  throw WindowUnavailable(std::string(what) + ": " + SDL_GetError());
}

}  // namespace tfquiz
