// Key to picture in the window on a virtual X display (Xvfb): from a key pressed through
// the X server (XTEST, as a keyboard would press it) until the window on the server
// shows what the key did, at scale 1 and at scale 3. The key is the menu's 3 (a new
// question file), which the menu shows where its cursor blinks before the line for the
// file's name opens: one cell changes, so that what a present costs beyond that cell is
// the window's own. Each press comes a moment after a turn of the cursor's blink has
// been shown, so that the window's pacing (one present a refresh) never holds the
// picture back; Return then closes the line, untimed.
//   window_key_bench [benchmark options]   (TFQUIZ_BINARY names the program; by default
//                                           the tfquiz of this build)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <spawn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Large enough for a window of 3 × 640 x 400.
bench::VirtualDisplay& TheDisplay() {
  static bench::VirtualDisplay display("2048x1300x24");
  return display;
}

std::string ProgramPath() {
  if (const char* named = std::getenv("TFQUIZ_BINARY"); named && *named) return named;
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tfquiz").string();
}

// XTEST's key presses, from the library that xdotool brings (no header needed).
using FakeKeyEvent = int (*)(Display*, unsigned, int, unsigned long);
FakeKeyEvent LoadFakeKeyEvent() {
  void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  return library ? reinterpret_cast<FakeKeyEvent>(dlsym(library, "XTestFakeKeyEvent")) : nullptr;
}

// The dots of one cell of the text screen as the server holds them.
class CellWatch {
 public:
  CellWatch(Display* display, Window window, int row, int column, int scale)
      : display_(display),
        window_(window),
        x_((column - 1) * 8 * scale),
        y_((row - 1) * 16 * scale),
        width_(8 * scale),
        height_(16 * scale) {}

  std::vector<char> Capture() const {
    XImage* image = XGetImage(display_, window_, x_, y_, width_, height_, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> dots(
        image->data, image->data + static_cast<size_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return dots;
  }
  // Polls until the cell shows (or, with shows false, no longer shows) the dots; false
  // when it has not within two seconds.
  bool WaitUntil(const std::vector<char>& dots, bool shows, std::chrono::microseconds pause) const {
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < deadline) {
      if ((Capture() == dots) == shows) return true;
      if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
    return false;
  }

 private:
  Display* display_;
  Window window_;
  int x_, y_, width_, height_;
};

class Program {
 public:
  Program(const std::string& displayName, int scale) {
    std::string pattern = (fs::temp_directory_path() / "tfquiz-key-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    std::vector<std::string> environment =
        bench::EnvironmentOn(displayName, {"SDL_AUDIODRIVER=dummy"});
    std::vector<std::string> arguments = {ProgramPath(), "--frontend=sdl", "--mute",
                                          "--scale=" + std::to_string(scale)};
    std::vector<char*> envp = bench::Pointers(environment);
    std::vector<char*> argv = bench::Pointers(arguments);
    const std::string directory = directory_.string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  pid_t pid() const { return pid_; }

 private:
  fs::path directory_;
  pid_t pid_ = -1;
};

void Press(Display* display, FakeKeyEvent fake, KeySym symbol) {
  const unsigned code = XKeysymToKeycode(display, symbol);
  fake(display, code, True, 0);
  fake(display, code, False, 0);
  XFlush(display);
}

// Where the menu waits for its key, the cursor blinking; 3 is shown there.
constexpr int kMenuRow = 23;
constexpr int kMenuColumn = 77;

void BM_WindowKeyToPicture(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  bench::VirtualDisplay& display = TheDisplay();
  FakeKeyEvent fake = LoadFakeKeyEvent();
  if (!display.connection() || !fake) {
    state.SkipWithError(display.connection() ? "no XTEST (libXtst.so.6)" : "no Xvfb");
    return;
  }
  XSetErrorHandler(&bench::IgnoreXError);
  Display* x = display.connection();
  Program program(display.name(), scale);
  Window window = 0;
  for (int i = 0; i < 200 && window == 0; ++i) {
    window = bench::WindowOf(x, program.pid());
    if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (window == 0) {
    state.SkipWithError("no window appeared");
    return;
  }
  XSetInputFocus(x, window, RevertToParent, CurrentTime);
  XSync(x, False);
  // The title and the menu drawn, the menu waits for its key.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const CellWatch cell(x, window, kMenuRow, kMenuColumn, scale);
  // The 3 as it stands once shown, the cursor gone on to the line for the file's name;
  // Return leaves the name as it is and brings the menu's cursor back.
  Press(x, fake, XK_3);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<char> shown = cell.Capture();
  Press(x, fake, XK_Return);
  if (shown.empty() || !cell.WaitUntil(shown, false, std::chrono::milliseconds(1))) {
    state.SkipWithError("the menu did not show 3 and take it back");
    return;
  }
  for (auto _ : state) {
    // A turn of the cursor's blink in the cell, then a pause longer than a refresh.
    if (!cell.WaitUntil(cell.Capture(), false, std::chrono::milliseconds(1))) {
      state.SkipWithError("the cursor does not blink");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    const Clock::time_point start = Clock::now();
    Press(x, fake, XK_3);
    const bool appeared = cell.WaitUntil(shown, true, std::chrono::microseconds(0));
    const Clock::duration keyToPicture = Clock::now() - start;
    Press(x, fake, XK_Return);
    if (!appeared || !cell.WaitUntil(shown, false, std::chrono::milliseconds(1))) {
      state.SkipWithError("the menu did not show 3 and take it back");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(keyToPicture).count());
  }
}
BENCHMARK(BM_WindowKeyToPicture)
    ->Arg(1)
    ->Arg(3)
    ->ArgName("scale")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
