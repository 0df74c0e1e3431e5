#pragma once
// A virtual X display (Xvfb) for the benchmarks that run the window, and the program's
// window found on it.

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Xvfb with one screen of the given geometry ("1400x900x24"), gone with this object.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const char* screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    connection_ = XOpenDisplay(name_.c_str());
  }
  ~VirtualDisplay() {
    if (connection_) XCloseDisplay(connection_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  Display* connection() const { return connection_; }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* connection_ = nullptr;
};

// The environment of the program on a display: DISPLAY, HOME, the variables given, and
// PATH and LANG from this process.
inline std::vector<std::string> EnvironmentOn(const std::string& display,
                                              const std::vector<std::string>& variables) {
  std::vector<std::string> environment = {"DISPLAY=" + display, "HOME=/tmp"};
  environment.insert(environment.end(), variables.begin(), variables.end());
  for (char** variable = environ; *variable; ++variable) {
    if (std::strncmp(*variable, "PATH=", 5) == 0 || std::strncmp(*variable, "LANG=", 5) == 0)
      environment.push_back(*variable);
  }
  return environment;
}

// The strings as posix_spawn takes them, ended by a null; valid while the strings are.
inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& string : strings) pointers.push_back(string.data());
  pointers.push_back(nullptr);
  return pointers;
}

inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The mapped top-level window of process pid (by its _NET_WM_PID), or 0.
inline Window WindowOf(Display* display, pid_t pid) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, AnyPropertyType, &type,
                           &format, &items, &left, &value) == Success &&
        value && format == 32 && items == 1 &&
        *reinterpret_cast<unsigned long*>(value) == static_cast<unsigned long>(pid)) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable) {
        found = children[i];
      }
    }
    if (value) XFree(value);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace bench
