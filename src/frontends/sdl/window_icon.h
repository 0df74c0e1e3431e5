#pragma once
// The program's icon for the window's title bar and task list.

#include <SDL.h>

#include <cstddef>

namespace tfquiz {

// packaging/tfquiz.png, built into the program.
extern const unsigned char kWindowIconPng[];
extern const size_t kWindowIconPngSize;

// Gives the window the icon (on X11 as _NET_WM_ICON); false when it cannot be read.
bool SetWindowIcon(SDL_Window* window);

}  // namespace tfquiz
