#include "frontends/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

#include "frontends/sdl/x11_error_tolerance.h"
#include "host/text/utf8.h"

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

// The character a key symbol stands for: ASCII and Latin-1 symbols are their own code
// points, and other characters are 0x01000000 plus theirs. 0 for a key symbol that is
// no character.
char32_t CharacterOfKeySymbol(KeySym symbol) {
  if ((symbol >= 0x20 && symbol <= 0x7E) || (symbol >= 0xA0 && symbol <= 0xFF))
    return static_cast<char32_t>(symbol);
  if (symbol >= 0x01000100 && symbol <= 0x0110FFFF)
    return static_cast<char32_t>(symbol - 0x01000000);
  return 0;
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

std::optional<std::string> X11Window::KeyPressText(const SDL_SysWMmsg& message) {
  if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != KeyPress)
    return std::nullopt;
  XKeyEvent press = message.msg.x11.event.xkey;
  if (press.state & (ControlMask | Mod1Mask | Mod4Mask)) return "";
  // Xlib's own lookup, through the layout's key types: which level Shift, Caps Lock,
  // Num Lock and AltGr choose is the layout's to say, key by key.
  char bytes[8];
  KeySym symbol = NoSymbol;
  const int count = XLookupString(&press, bytes, sizeof bytes, &symbol, nullptr);
  // The keypad's digits with Num Lock come as text of their own key symbols.
  if (count == 1 && bytes[0] >= 0x20 && bytes[0] < 0x7F) return std::string(1, bytes[0]);
  const char32_t character = CharacterOfKeySymbol(symbol);
  if (character == 0 || character == 0x7F) return "";
  std::string utf8;
  AppendUtf8(utf8, character);
  return utf8;
}

bool X11Window::Destroyed() const { return X11ErrorTolerance::WatchedWindowGone(); }

}  // namespace tfquiz
