#pragma once
// A client of the test's X server: reads a window's pixels, for comparing what a
// window shows with the harness's pictures; asks a window to close; gives characters
// beyond the keyboard keys of their own. libX11 is loaded at run time: the tests link
// no X library.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tfquiz::testing {

struct CapturedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows from the top
};

class X11TestClient {
 public:
  // Connects to displayName; check connected().
  explicit X11TestClient(const std::string& displayName) {
    library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library_) return;
    bool found =
        Load(openDisplay_, "XOpenDisplay") && Load(closeDisplay_, "XCloseDisplay") &&
        Load(getImage_, "XGetImage") && Load(getWindowAttributes_, "XGetWindowAttributes") &&
        Load(destroyImage_, "XDestroyImage") && Load(internAtom_, "XInternAtom") &&
        Load(sendEvent_, "XSendEvent") && Load(flush_, "XFlush") && Load(sync_, "XSync") &&
        Load(setErrorHandler_, "XSetErrorHandler") && Load(displayKeycodes_, "XDisplayKeycodes") &&
        Load(getKeyboardMapping_, "XGetKeyboardMapping") &&
        Load(changeKeyboardMapping_, "XChangeKeyboardMapping") && Load(free_, "XFree");
    if (!found) return;
    // A window that has gone away is an answer, not a reason to end the test.
    setErrorHandler_(&IgnoreError);
    display_ = openDisplay_(displayName.c_str());
  }
  ~X11TestClient() {
    if (display_) closeDisplay_(display_);
    if (library_) dlclose(library_);
  }
  X11TestClient(const X11TestClient&) = delete;
  X11TestClient& operator=(const X11TestClient&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The window's contents, or nothing when it cannot be read (not mapped yet).
  std::optional<CapturedImage> Capture(unsigned long window) {
    XWindowAttributes attributes{};
    if (!getWindowAttributes_(display_, window, &attributes) ||
        attributes.map_state != IsViewable) {
      return std::nullopt;
    }
    XImage* image = getImage_(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    CapturedImage captured;
    captured.width = attributes.width;
    captured.height = attributes.height;
    captured.rgb.reserve(static_cast<size_t>(captured.width) * captured.height * 3);
    for (int y = 0; y < captured.height; ++y) {
      for (int x = 0; x < captured.width; ++x) {
        unsigned long pixel = image->f.get_pixel(image, x, y);
        captured.rgb.push_back(Channel(pixel, image->red_mask));
        captured.rgb.push_back(Channel(pixel, image->green_mask));
        captured.rgb.push_back(Channel(pixel, image->blue_mask));
      }
    }
    destroyImage_(image);
    return captured;
  }

  // Binds the characters (Unicode code points) to key codes that have no symbol yet.
  // xdotool types a character without a key by lending a key code for an instant; a
  // program that reads the key after the loan has ended gets nothing. With keys of
  // their own the characters type like any other.
  bool GiveKeysTo(const std::vector<char32_t>& characters) {
    int minimum = 0, maximum = 0;
    displayKeycodes_(display_, &minimum, &maximum);
    int symbolsPerCode = 0;
    KeySym* map = getKeyboardMapping_(display_, static_cast<KeyCode>(minimum),
                                      maximum - minimum + 1, &symbolsPerCode);
    if (!map) return false;
    size_t next = 0;
    for (int code = maximum; code >= minimum && next < characters.size(); --code) {
      const KeySym* symbols = &map[(code - minimum) * symbolsPerCode];
      if (std::any_of(symbols, symbols + symbolsPerCode,
                      [](KeySym symbol) { return symbol != NoSymbol; })) {
        continue;
      }
      KeySym symbol = 0x01000000 | characters[next++];
      KeySym both[2] = {symbol, symbol};
      changeKeyboardMapping_(display_, code, 2, both, 1);
    }
    free_(map);
    sync_(display_, False);
    return next == characters.size();
  }

  // Asks the window to close, as a window manager's close button does.
  void RequestClose(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom_(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(internAtom_(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    sendEvent_(display_, window, False, NoEventMask, &event);
    flush_(display_);
  }

 private:
  static int IgnoreError(Display*, XErrorEvent*) { return 0; }

  template <typename Function>
  bool Load(Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(library_, name));
    return function != nullptr;
  }
  static uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long value = (pixel & mask) >> shift;
    unsigned long maximum = mask >> shift;
    return static_cast<uint8_t>(value * 255 / maximum);
  }

  void* library_ = nullptr;
  Display* display_ = nullptr;
  Display* (*openDisplay_)(const char*) = nullptr;
  int (*closeDisplay_)(Display*) = nullptr;
  XImage* (*getImage_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long,
                       int) = nullptr;
  Status (*getWindowAttributes_)(Display*, Window, XWindowAttributes*) = nullptr;
  int (*destroyImage_)(XImage*) = nullptr;
  Atom (*internAtom_)(Display*, const char*, Bool) = nullptr;
  Status (*sendEvent_)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*flush_)(Display*) = nullptr;
  int (*sync_)(Display*, Bool) = nullptr;
  XErrorHandler (*setErrorHandler_)(XErrorHandler) = nullptr;
  int (*displayKeycodes_)(Display*, int*, int*) = nullptr;
  KeySym* (*getKeyboardMapping_)(Display*, KeyCode, int, int*) = nullptr;
  int (*changeKeyboardMapping_)(Display*, int, int, KeySym*, int) = nullptr;
  int (*free_)(void*) = nullptr;
};

}  // namespace tfquiz::testing
