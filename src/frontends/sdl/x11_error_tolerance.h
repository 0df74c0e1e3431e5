#pragma once
// Xlib's default error handler ends the process on any failed request, and SDL hands
// the errors it does not expect to it. Some are no fault of the program: SDL wakes its
// own waiting thread with an event sent to the window on a second connection, and when
// the window closes at the same moment, the server may take the window's destruction
// first; a drag source that has gone away is answered all the same. While this lives,
// such errors are ignored; those about a window being watched mark it as gone, for a
// window that someone else has destroyed is as good as closed. Made before SDL's
// video starts, so that SDL keeps this handler under its own and puts it back when it
// quits.

namespace tfquiz {

class X11ErrorTolerance {
 public:
  X11ErrorTolerance();
  ~X11ErrorTolerance();
  X11ErrorTolerance(const X11ErrorTolerance&) = delete;
  X11ErrorTolerance& operator=(const X11ErrorTolerance&) = delete;

  // From now on a refused request about window marks it as gone.
  static void Watch(unsigned long window);
  static bool WatchedWindowGone();

 private:
  void* previousHandler_ = nullptr;
};

}  // namespace tfquiz
