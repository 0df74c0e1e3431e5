// Start-up to the first frame, against the start of a process that does nothing in the
// same run: the whole headless program, from its start until the title and menu are
// drawn and it waits for the first key (a script that dumps the screen there and then
// runs out); the window on a virtual X display (Xvfb), from the spawn until its first
// picture that is not all black, with a sound device (SDL's disk driver) and without
// one (ALSA on a device that is not there); the terminal on a pseudo-terminal, from
// the spawn until its first frame (the erasing of the screen that begins it) arrives.
//   startup_bench [benchmark options]   (TFQUIZ_BINARY names the program; by default
//                                        the tfquiz of this build)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "virtual_display.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kScriptRanOutStatus = 3;

std::string ProgramPath() {
  if (const char* named = std::getenv("TFQUIZ_BINARY"); named && *named) return named;
  // The benchmarks are built in bench/ of the build directory, the program at its top.
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "tfquiz").string();
}

class ScriptDirectory {
 public:
  ScriptDirectory() {
    std::string pattern = (fs::temp_directory_path() / "tfquiz-startup-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    std::ofstream(directory_ / "script") << "screen\n";
  }
  ~ScriptDirectory() {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  std::string scriptOption() const { return "--script=" + (directory_ / "script").string(); }

 private:
  fs::path directory_;
};

// Runs the command with standard input and output on /dev/null; its exit status, or
// -1 when it could not be started or did not exit.
int RunToEnd(const std::vector<std::string>& command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copies = command;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_HeadlessStartUpToFirstScreen(benchmark::State& state) {
  const ScriptDirectory directory;
  const std::vector<std::string> command = {ProgramPath(), directory.scriptOption(), "--mute"};
  for (auto _ : state) {
    if (RunToEnd(command) != kScriptRanOutStatus) {
      state.SkipWithError(("the program did not run: " + command[0]).c_str());
      break;
    }
  }
}
BENCHMARK(BM_HeadlessStartUpToFirstScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareProcessStart(benchmark::State& state) {
  const std::vector<std::string> command = {"/bin/true"};
  for (auto _ : state) {
    if (RunToEnd(command) != 0) {
      state.SkipWithError("/bin/true did not run");
      break;
    }
  }
}
BENCHMARK(BM_BareProcessStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

// One virtual X display for the whole run, gone with the process.
bench::VirtualDisplay& TheDisplay() {
  static bench::VirtualDisplay display("1400x900x24");
  return display;
}

using bench::IgnoreXError;
using bench::WindowOf;

// Whether any dot of the window is lit.
bool ShowsAPicture(Display* display, Window window) {
  XImage* image = XGetImage(display, window, 0, 0, 640, 400, AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * image->height;
  for (size_t i = 0; i < bytes && !lit; ++i) lit = image->data[i] != 0;
  XDestroyImage(image);
  return lit;
}

void StopChild(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

struct WindowCase {
  const char* name;
  std::vector<std::string> environment;
};

void BM_WindowFirstFrame(benchmark::State& state, const WindowCase& sound) {
  bench::VirtualDisplay& display = TheDisplay();
  if (!display.connection()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  XSetErrorHandler(&IgnoreXError);
  const ScriptDirectory directory;
  std::vector<std::string> environment = bench::EnvironmentOn(display.name(), sound.environment);
  std::vector<char*> envp = bench::Pointers(environment);
  std::string program = ProgramPath();
  std::string frontend = "--frontend=sdl";
  std::string scale = "--scale=1";
  char* argv[] = {program.data(), frontend.data(), scale.data(), nullptr};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      state.SkipWithError("the program did not start");
      break;
    }
    std::optional<Clock::duration> firstFrame;
    Window window = 0;
    while (!firstFrame && Clock::now() - start < std::chrono::seconds(10)) {
      if (window == 0) window = WindowOf(display.connection(), child);
      if (window != 0 && ShowsAPicture(display.connection(), window)) {
        firstFrame = Clock::now() - start;
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    StopChild(child);
    if (!firstFrame) {
      state.SkipWithError("the window showed no picture");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(*firstFrame).count());
  }
}
const WindowCase kWithSound{"with a sound device",
                            {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"}};
const WindowCase kWithoutSound{"without a sound device",
                               {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:99"}};
BENCHMARK_CAPTURE(BM_WindowFirstFrame, with_sound, kWithSound)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_WindowFirstFrame, without_sound, kWithoutSound)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

// The terminal on a pseudo-terminal, with sound, as a user starts it with the width and
// the graphics given: asked only for a status report and its attributes, which it
// answers at once, as terminals do; its first frame begins by erasing the screen.
void BM_TerminalFirstFrame(benchmark::State& state) {
  const ScriptDirectory directory;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    int master = -1;
    winsize size{25, 80, 0, 0};
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("COLORTERM", "truecolor", 1);
      unsetenv("DISPLAY");
      setenv("SDL_AUDIODRIVER", "disk", 1);
      setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
      const std::string program = ProgramPath();
      execl(program.c_str(), program.c_str(), "--frontend=terminal", "--ambiguous-width=narrow",
            "--terminal-graphics=cells", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (child < 0) {
      state.SkipWithError("no pseudo-terminal");
      break;
    }
    std::string seen;
    bool answered = false;
    std::optional<Clock::duration> firstFrame;
    while (!firstFrame && Clock::now() - start < std::chrono::seconds(10)) {
      pollfd ready{master, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(master, chunk, sizeof chunk);
      if (got <= 0) break;
      seen.append(chunk, static_cast<size_t>(got));
      if (!answered && seen.find("\x1b[c") != std::string::npos) {
        answered = true;
        const char answer[] = "\x1b[0n\x1b[?62;22c";
        if (write(master, answer, sizeof answer - 1) < 0) break;
      }
      if (seen.find("\x1b[2J") != std::string::npos) firstFrame = Clock::now() - start;
    }
    StopChild(child);
    close(master);
    if (!firstFrame) {
      state.SkipWithError("the terminal showed no frame");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(*firstFrame).count());
  }
}
BENCHMARK(BM_TerminalFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
