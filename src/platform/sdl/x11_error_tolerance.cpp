#include "platform/sdl/x11_error_tolerance.h"

#include <dlfcn.h>

namespace tfquiz {
namespace {

// Xlib's types, without its headers: the program itself does not link libX11.
struct XDisplay;
struct XErrorEvent;
using ErrorHandler = int (*)(XDisplay*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

extern "C" int IgnoreXError(XDisplay*, XErrorEvent*) { return 0; }

SetErrorHandler SetterIn(void* library) {
  return library ? reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler")) : nullptr;
}

}  // namespace

X11ErrorTolerance::X11ErrorTolerance() {
  // Without libX11 there is no X display to have errors with.
  library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (SetErrorHandler set = SetterIn(library_))
    previousHandler_ = reinterpret_cast<void*>(set(&IgnoreXError));
}

X11ErrorTolerance::~X11ErrorTolerance() {
  if (!library_) return;
  if (SetErrorHandler set = SetterIn(library_))
    set(reinterpret_cast<ErrorHandler>(previousHandler_));
  dlclose(library_);
}

}  // namespace tfquiz
