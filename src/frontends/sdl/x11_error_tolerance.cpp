/*
 * Replaces Xlib's process-wide error handler, whose default ends the program, with one that
 * ignores errors and only notes when one names the watched window.
 */
#include "frontends/sdl/x11_error_tolerance.h"

#include <X11/Xlib.h>

#include <atomic>

namespace tfquiz {
namespace {

std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> watchedWindowGone{false};

extern "C" int IgnoreXError(Display*, XErrorEvent* error) {
  // Zero stands for no watched window, so an error without a resource must not match it.
  if (error->resourceid != 0 && error->resourceid == watchedWindow) watchedWindowGone = true;
  return 0;
}

}  // namespace

X11ErrorTolerance::X11ErrorTolerance() {
  previousHandler_ = reinterpret_cast<void*>(XSetErrorHandler(&IgnoreXError));
}

X11ErrorTolerance::~X11ErrorTolerance() {
  XSetErrorHandler(reinterpret_cast<XErrorHandler>(previousHandler_));
}

void X11ErrorTolerance::Watch(unsigned long window) {
  watchedWindow = window;
  watchedWindowGone = false;
}

bool X11ErrorTolerance::WatchedWindowGone() { return watchedWindowGone; }

}  // namespace tfquiz
