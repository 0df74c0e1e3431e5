// Start-up to the first frame: the whole headless program, from its start until the
// title and menu are drawn and it waits for the first key (a script that dumps the
// screen there and then runs out), against the start of a process that does nothing.
//   startup_bench [benchmark options]   (TFQUIZ_BINARY names the program; by default
//                                        the tfquiz of this build)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

BENCHMARK_MAIN();
