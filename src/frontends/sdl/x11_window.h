#pragma once
// The window's X11 side, where SDL leaves something undone: WM_NAME in UTF-8 whatever
// the locale, whether a window manager runs, and a window that someone else destroyed.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

// Xlib's own, kept out of this header: its macros (None, Status) clash with other names.
struct _XDisplay;

namespace tfquiz {

class X11Window {
 public:
  // Nothing when the window is not on X11. From now on an X error about the window
  // is taken as the window gone (with an X11ErrorTolerance in place).
  static std::unique_ptr<X11Window> Of(SDL_Window* window);
  // Waits for the server's answers to what was asked of the window up to now, so that
  // the refusals of a window already gone reach the window's handler, not Xlib's own.
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // WM_NAME and WM_ICON_NAME as UTF8_STRING: SDL writes them in the locale's
  // encoding, which garbles Japanese in any locale but a Japanese one.
  void SetName(const char* utf8) const;
  // Whether a window manager runs, which alone can make a window full screen.
  bool HasWindowManager() const;
  // Whether the window has been destroyed from outside: the event says so, or the
  // server has refused a request on it.
  bool DestroyedBy(const SDL_SysWMmsg& message) const;
  bool Destroyed() const;
  // For a key press, the text that the keyboard layout gives it with the modifiers
  // and locks in force (Shift, Caps Lock, Num Lock, AltGr, the layout's group), as
  // UTF-8, or "" when it types none (with Ctrl, Alt or Super it types none either);
  // nothing for any other event. SDL's key symbol is the key's unshifted one.
  static std::optional<std::string> KeyPressText(const SDL_SysWMmsg& message);

 private:
  X11Window(_XDisplay* display, unsigned long window) : display_(display), window_(window) {}

  _XDisplay* display_;
  unsigned long window_;
};

}  // namespace tfquiz
