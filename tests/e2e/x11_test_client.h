#pragma once
// A client of the test's X server: reads a window's pixels, for comparing what a
// window shows with the harness's pictures, and its size and properties; asks a window
// to close; gives characters beyond the keyboard keys of their own. libX11 is loaded at run time:
// the tests link no X library.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <sys/types.h>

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
        Load(changeKeyboardMapping_, "XChangeKeyboardMapping") && Load(free_, "XFree") &&
        Load(defaultRootWindow_, "XDefaultRootWindow") && Load(queryTree_, "XQueryTree") &&
        Load(getWindowProperty_, "XGetWindowProperty") &&
        Load(createSimpleWindow_, "XCreateSimpleWindow") &&
        Load(destroyWindow_, "XDestroyWindow") && Load(getAtomName_, "XGetAtomName") &&
        Load(getWMNormalHints_, "XGetWMNormalHints");
    if (!found) return;
    // A window that has gone away is an answer, not a reason to end the test, as
    // Xlib's own handler would.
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

  // The top-level window that process pid has mapped (by its _NET_WM_PID), or 0.
  unsigned long ViewableWindowOf(pid_t pid) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!queryTree_(display_, defaultRootWindow_(display_), &root, &parent, &children, &count))
      return 0;
    Atom pidAtom = internAtom_(display_, "_NET_WM_PID", False);
    unsigned long found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      Atom type = 0;
      int format = 0;
      unsigned long items = 0, left = 0;
      unsigned char* value = nullptr;
      if (getWindowProperty_(display_, children[i], pidAtom, 0, 1, False, AnyPropertyType, &type,
                             &format, &items, &left, &value) == Success &&
          value && format == 32 && items == 1 &&
          *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid)) {
        XWindowAttributes attributes{};
        if (getWindowAttributes_(display_, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
          found = children[i];
        }
      }
      if (value) free_(value);
    }
    if (children) free_(children);
    return found;
  }

  // Whether the server still knows the window; it destroys a client's windows only
  // once it has noticed that the client is gone.
  bool Exists(unsigned long window) {
    XWindowAttributes attributes{};
    return getWindowAttributes_(display_, window, &attributes) != 0;
  }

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

  // The window's size as the server has it; nothing when it cannot be read.
  std::optional<std::pair<int, int>> Size(unsigned long window) {
    XWindowAttributes attributes{};
    if (!getWindowAttributes_(display_, window, &attributes)) return std::nullopt;
    return std::make_pair(attributes.width, attributes.height);
  }

  struct Property {
    std::string type;                  // the name of its type's atom
    int format = 0;                    // 8, 16 or 32
    std::vector<unsigned long> items;  // each item, 32-bit ones as Xlib hands them: longs
  };
  // A property of the window; nothing when it has none.
  std::optional<Property> ReadProperty(unsigned long window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (getWindowProperty_(display_, window, internAtom_(display_, name, False), 0, 1 << 24, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success ||
        type == None) {
      if (data) free_(data);
      return std::nullopt;
    }
    Property property;
    char* typeName = getAtomName_(display_, type);
    property.type = typeName ? typeName : "";
    if (typeName) free_(typeName);
    property.format = format;
    for (unsigned long i = 0; i < count; ++i) {
      if (format == 8) property.items.push_back(data[i]);
      if (format == 16) property.items.push_back(reinterpret_cast<unsigned short*>(data)[i]);
      if (format == 32) property.items.push_back(reinterpret_cast<unsigned long*>(data)[i]);
    }
    free_(data);
    return property;
  }

  // The smallest size the window asks a window manager for; nothing when it asks none.
  std::optional<std::pair<int, int>> MinimumSize(unsigned long window) {
    XSizeHints hints{};
    long supplied = 0;
    if (!getWMNormalHints_(display_, window, &hints, &supplied) || !(hints.flags & PMinSize))
      return std::nullopt;
    return std::make_pair(hints.min_width, hints.min_height);
  }

  // Asks the window to close, as a window manager's close button does.
  void RequestClose(unsigned long window) {
    SendMessage(window, "WM_PROTOCOLS",
                {static_cast<long>(internAtom_(display_, "WM_DELETE_WINDOW", False)), CurrentTime});
  }

  // Sends the window a client message of the given type, with up to five numbers.
  void SendMessage(unsigned long window, const char* type, const std::vector<long>& numbers) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom_(display_, type, False);
    event.xclient.format = 32;
    for (size_t i = 0; i < numbers.size() && i < 5; ++i) event.xclient.data.l[i] = numbers[i];
    sendEvent_(display_, window, False, NoEventMask, &event);
    flush_(display_);
  }
  Atom AtomNamed(const char* name) { return internAtom_(display_, name, False); }

  // A window that existed and has been destroyed: requests about it fail.
  unsigned long GoneWindow() {
    Window window =
        createSimpleWindow_(display_, defaultRootWindow_(display_), 0, 0, 1, 1, 0, 0, 0);
    destroyWindow_(display_, window);
    sync_(display_, False);
    return window;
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
  Window (*defaultRootWindow_)(Display*) = nullptr;
  Status (*queryTree_)(Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
  int (*getWindowProperty_)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                            unsigned long*, unsigned long*, unsigned char**) = nullptr;
  Window (*createSimpleWindow_)(Display*, Window, int, int, unsigned, unsigned, unsigned,
                                unsigned long, unsigned long) = nullptr;
  int (*destroyWindow_)(Display*, Window) = nullptr;
  char* (*getAtomName_)(Display*, Atom) = nullptr;
  Status (*getWMNormalHints_)(Display*, Window, XSizeHints*, long*) = nullptr;
};

}  // namespace tfquiz::testing
