#include "frontends/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "frontends/sdl/x11_error_tolerance.h"

namespace tfquiz {
namespace {

// A property of one window as a window id; 0 when it is missing.
Window WindowProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window value = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      data && type == XA_WINDOW && format == 32 && count == 1) {
    value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return value;
}

}  // namespace

std::unique_ptr<X11Window> X11Window::Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  X11ErrorTolerance::Watch(info.info.x11.window);
  // Events about the window itself, among them its destruction.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return std::unique_ptr<X11Window>(new X11Window(info.info.x11.display, info.info.x11.window));
}

X11Window::~X11Window() { XSync(display_, False); }

void X11Window::SetName(const char* utf8) const {
  Atom utf8String = XInternAtom(display_, "UTF8_STRING", False);
  auto bytes = reinterpret_cast<const unsigned char*>(utf8);
  int length = static_cast<int>(std::strlen(utf8));
  for (Atom property : {XA_WM_NAME, XA_WM_ICON_NAME}) {
    XChangeProperty(display_, window_, property, utf8String, 8, PropModeReplace, bytes, length);
  }
  XFlush(display_);
}

bool X11Window::HasWindowManager() const {
  // A running manager names a window of its own on the root window, and that window
  // names itself; a name left behind by a manager that has ended points nowhere (and
  // the refusal to read it is ignored).
  Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  Window manager = WindowProperty(display_, DefaultRootWindow(display_), check);
  bool running = manager != 0 && WindowProperty(display_, manager, check) == manager;
  return running;
}

bool X11Window::DestroyedBy(const SDL_SysWMmsg& message) const {
  if (message.subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message.msg.x11.event;
  return event.type == DestroyNotify && event.xdestroywindow.window == window_;
}

bool X11Window::Destroyed() const { return X11ErrorTolerance::WatchedWindowGone(); }

}  // namespace tfquiz
