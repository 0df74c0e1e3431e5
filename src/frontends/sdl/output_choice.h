#pragma once
// Which way the window's picture takes to the screen.

#include <SDL.h>

#include <memory>

#include "frontends/sdl/picture_output.h"
#include "frontends/sdl/window_settings.h"

namespace tfquiz {

// An accelerated renderer that waits for the vertical sync where a graphics driver can
// draw for this user, or the renderer asked for in SDL_RENDER_DRIVER; else the window's
// own pixels, drawn in by hand, or SDL's software renderer where the window's pixels
// are not in the picture's format. Throws WindowUnavailable when nothing can draw in
// the window. A renderer may make the window anew, under a new id.
std::unique_ptr<PictureOutput> OpenPictureOutput(SDL_Window* window, PictureScaling scaling);

}  // namespace tfquiz
