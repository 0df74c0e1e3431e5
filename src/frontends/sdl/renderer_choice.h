#pragma once
// Which of SDL's renderers draws the window.

#include <SDL.h>

namespace tfquiz {

// An accelerated renderer that waits for the vertical sync where a graphics driver can
// draw for this user, or the one asked for in SDL_RENDER_DRIVER; else SDL's software
// renderer, straight into the window's own pixels. Throws WindowUnavailable when none
// can draw in the window. A renderer may make the window anew, under a new id.
SDL_Renderer* OpenRenderer(SDL_Window* window);

}  // namespace tfquiz
