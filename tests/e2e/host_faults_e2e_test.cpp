// Faults of the host around a run: no fonts, no standard output, no display and no
// terminal, and the termination signals while the program runs. Each is reported
// once, with the status the command line promises, and leaves nothing behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

#include "support/full_file_system.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

namespace fs = std::filesystem;

constexpr auto kLongestRun = std::chrono::seconds(10);

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A run started in the background, so that the test can act on it while it runs.
// Standard output and error go to files outside the directory of the run.
class BackgroundRun {
 public:
  struct Options {
    std::vector<std::string> environment;  // NAME=VALUE, or NAME= to remove it
    bool closeStandardOutput = false;
  };

  BackgroundRun(const std::vector<std::string>& arguments, const fs::path& directory,
                const Options& options) {
    const fs::path outPath = outputs_.path() / "stdout";
    const fs::path errPath = outputs_.path() / "stderr";
    pid_ = fork();
    if (pid_ != 0) return;
    if (chdir(directory.c_str()) != 0) _exit(126);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DAT"}) unsetenv(name);
    for (const std::string& setting : options.environment) {
      const size_t equals = setting.find('=');
      const std::string name = setting.substr(0, equals);
      const std::string value = setting.substr(equals + 1);
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    for (int descriptor : {in, out, err}) close(descriptor);
    if (options.closeStandardOutput) close(STDOUT_FILENO);
    std::vector<std::string> copies = arguments;
    std::string binary = TF_BINARY;
    std::vector<char*> argv{binary.data()};
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  ~BackgroundRun() {
    if (!finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  pid_t pid() const { return pid_; }

  // The wait status once the run has ended; a run that takes too long is killed and
  // fails the test.
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "still running after " << kLongestRun.count() << " s: killed";
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    finished_ = true;
    return status;
  }
  std::string out() const { return ReadFile(outputs_.path() / "stdout"); }
  std::string err() const { return ReadFile(outputs_.path() / "stderr"); }

 private:
  TemporaryDirectory outputs_;
  pid_t pid_ = -1;
  bool finished_ = false;
};

// The exit status as a shell gives it: 128 + the signal for a death by signal.
int ShellStatus(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    names.insert(fs::relative(entry.path(), directory).string());
  }
  return names;
}

struct FontCase {
  const char* name;
  std::function<std::vector<std::string>(const TemporaryDirectory&)> arrange;  // environment
  std::vector<std::string> arguments;
  std::string said = "";  // what the line must say about the file
};

// A BDF font of one character, written as bdftopcf's input would be; bitmapRows ""
// leaves the character without its BITMAP section, as a damaged file has it.
std::string OneCharacterBdf(const std::string& registry, int encoding, int widthDots,
                            const std::string& bitmapRows) {
  const std::string width = std::to_string(widthDots);
  return "STARTFONT 2.1\nFONT -test-one-medium-r-normal--16-150-75-75-c-" + width + "-" + registry +
         "-0\nSIZE 16 75 75\nFONTBOUNDINGBOX 16 16 0 -2\nSTARTPROPERTIES 4\nFONT_ASCENT 14\n"
         "FONT_DESCENT 2\nCHARSET_REGISTRY \"" +
         registry + "\"\nCHARSET_ENCODING \"0\"\nENDPROPERTIES\nCHARS 1\nSTARTCHAR one\nENCODING " +
         std::to_string(encoding) + "\nSWIDTH 960 0\nDWIDTH " + width + " 0\nBBX " + width +
         " 16 0 -2\n" + (bitmapRows.empty() ? "" : "BITMAP\n" + bitmapRows) + "ENDCHAR\nENDFONT\n";
}

std::string BlankRows(int hexDigits) {
  std::string rows;
  for (int row = 0; row < 16; ++row) rows += std::string(hexDigits, '0') + "\n";
  return rows;
}

TEST(HostFaultsEndToEnd, MissingFontsAreOneLineThatNamesThePackage) {
  const std::string jis0208 =
      "-shinonome-gothic-medium-r-normal--16-150-75-75-c-160-jisx0208.1990-0";
  const std::string jis0201 =
      "-shinonome-gothic-medium-r-normal--16-150-75-75-c-80-jisx0201.1976-0";
  auto none = [](const TemporaryDirectory&) { return std::vector<std::string>{}; };
  const FontCase cases[] = {
      {"no such directory", none, {"--font-dir=/nonexistent"}},
      {"no such directory from the environment",
       [](const TemporaryDirectory&) {
         return std::vector<std::string>{"TFQUIZ_FONT_DIR=/nonexistent"};
       },
       {}},
      {"a directory without fonts.dir",
       [](const TemporaryDirectory& directory) {
         directory.Write("fonts/readme", "");
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"}},
      {"a fonts.dir without the fonts",
       [](const TemporaryDirectory& directory) {
         directory.Write("fonts/fonts.dir",
                         "1\nother.pcf -misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1\n");
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"}},
      {"font files that are no fonts",
       [&](const TemporaryDirectory& directory) {
         directory.Write("fonts/fonts.dir", "2\nk.pcf " + jis0208 + "\na.pcf " + jis0201 + "\n");
         directory.Write("fonts/k.pcf", "not a font");
         directory.Write("fonts/a.pcf", "not a font");
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"}},
      {"font files that are missing",
       [&](const TemporaryDirectory& directory) {
         directory.Write("fonts/fonts.dir", "2\nk.pcf " + jis0208 + "\na.pcf " + jis0201 + "\n");
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"}},
      {"a glyph with a bounding box and no bitmap",
       [&](const TemporaryDirectory& directory) {
         directory.Write("fonts/fonts.dir", "2\nk.bdf " + jis0208 + "\na.bdf " + jis0201 + "\n");
         directory.Write("fonts/k.bdf", OneCharacterBdf("jisx0208.1990", 0x2121, 16, BlankRows(4)));
         directory.Write("fonts/a.bdf", OneCharacterBdf("jisx0201.1976", 'A', 8, ""));
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"},
       "fonts/a.bdf: the glyph of character 0x41 has a bounding box but no bitmap"},
      {"a fonts.dir that is a FIFO",
       [&](const TemporaryDirectory& directory) {
         std::filesystem::create_directories(directory.path() / "fonts");
         mkfifo((directory.path() / "fonts/fonts.dir").c_str(), 0600);
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"},
       "fonts.dir in fonts: not a regular file"},
      {"a font file that is a FIFO",
       [&](const TemporaryDirectory& directory) {
         directory.Write("fonts/fonts.dir", "2\nk.pcf " + jis0208 + "\na.pcf " + jis0201 + "\n");
         mkfifo((directory.path() / "fonts/k.pcf").c_str(), 0600);
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"},
       "fonts/k.pcf: not a regular file"},
      {"a fonts.dir of /proc that never ends",
       [&](const TemporaryDirectory& directory) {
         std::filesystem::create_directories(directory.path() / "fonts");
         std::filesystem::create_symlink("/proc/self/pagemap",
                                         directory.path() / "fonts/fonts.dir");
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"},
       "fonts.dir in fonts: larger than 1 MiB"},
      {"a font file of 2 GiB",
       [&](const TemporaryDirectory& directory) {
         directory.Write("fonts/fonts.dir", "2\nk.pcf " + jis0208 + "\na.pcf " + jis0201 + "\n");
         std::filesystem::resize_file(directory.Write("fonts/k.pcf", ""), 2ull << 30);
         return std::vector<std::string>{};
       },
       {"--font-dir=fonts"},
       "fonts/k.pcf: larger than 16 MiB"},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    directory.Write("script", "screen\nkey 4\n");
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--script=script");
    const std::vector<std::string> environment = c.arrange(directory);
    ProgramRun run = RunTfquiz(arguments, directory.path(), environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("xfonts-shinonome"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// A script that is no file, or that never ends, is refused in a line that says so.
TEST(HostFaultsEndToEnd, AScriptMustBeAFileOfBoundedSize) {
  TemporaryDirectory directory;
  std::filesystem::create_directories(directory.path() / "folder");
  std::filesystem::resize_file(directory.Write("huge", ""), (16 << 20) + 1);
  struct Case {
    const char* script;
    const char* said;
  } cases[] = {
      {"folder", "cannot read the script folder: a directory, not a file"},
      {"/dev/zero", "cannot read the script /dev/zero: not a regular file"},
      {"/proc/self/pagemap", "cannot read the script /proc/self/pagemap: larger than 16 MiB"},
      {"huge", "cannot read the script huge: larger than 16 MiB"},
      {"missing", "cannot read the script missing: No such file or directory"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunTfquiz({std::string("--script=") + c.script}, directory.path());
    EXPECT_EQ(run.status, 1) << c.script;
    EXPECT_EQ(run.err, std::string("tfquiz: ") + c.said + "\n") << c.script;
    EXPECT_EQ(run.out, "") << c.script;
  }
}

// A snapshot replaces its file whole, but a link stays a link to the new picture.
// (A FIFO is written into as it is; the tests that hold the program on one show it.)
TEST(HostFaultsEndToEnd, ASnapshotThroughALink) {
  TemporaryDirectory directory;
  std::filesystem::create_directories(directory.path() / "pictures");
  std::filesystem::create_symlink("pictures/menu.png", directory.path() / "link.png");
  directory.Write("script", "snapshot link.png\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(directory.path() / "link.png"));
  const std::string picture = ReadFile(directory.path() / "pictures/menu.png");
  EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1A\n");
}

TEST(HostFaultsEndToEnd, ASnapshotOnAFullDiskLeavesNoFileAndSaysWhy) {
  TemporaryDirectory directory;
  FullFileSystem full(directory.path() / "full");
  if (!full.unavailable().empty()) GTEST_SKIP() << full.unavailable();
  directory.Write("script", "snapshot full/menu.png\nkey 4\n");
  ProgramRun run = RunTfquiz({"--script=script"}, directory.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tfquiz: cannot write full/menu.png: No space left on device\n");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path() / "full"))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"filler"});
}

struct ClosedOutputCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  bool reported;  // whether stderr says that output was lost
};

// With standard output closed the program still runs to its end; output it could
// not write makes the run a host fault (status 1, one line), as for other tools.
TEST(HostFaultsEndToEnd, ClosedStandardOutputIsReportedAtTheEnd) {
  TemporaryDirectory directory;
  directory.Write("TF.QST", "Q,1\r\n");
  directory.Write("dumps", "screen\nkey 1\nscreen\nkey 1\nkey Esc\nkey Space\nkey 4\n");
  directory.Write("keys", "key 1 1 Esc Space 4\n");
  const ClosedOutputCase cases[] = {
      {"a script with dumps", {"--script=dumps"}, 1, true},
      {"a script without dumps", {"--script=keys"}, 0, false},
      {"the checker", {"--check", "TF.QST"}, 1, true},
      {"the help", {"--help"}, 1, true},
  };
  for (const ClosedOutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundRun run(c.arguments, directory.path(), {{}, true});
    const int status = run.Finish();
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(ShellStatus(status), c.status) << run.err();
    if (c.reported) {
      EXPECT_EQ(run.err(), "tfquiz: cannot write to standard output\n");
    } else {
      EXPECT_EQ(run.err(), "");
    }
  }
}

// A file the program opens while its standard output is closed takes descriptor 1;
// the dumps written meanwhile must not end up in it.
TEST(HostFaultsEndToEnd, ClosedStandardOutputLeavesSnapshotsIntact) {
  TemporaryDirectory directory;
  directory.Write("script", "screen\nsnapshot picture.png\nscreen\nkey 4\n");
  BackgroundRun run({"--script=script"}, directory.path(), {{}, true});
  EXPECT_EQ(ShellStatus(run.Finish()), 1);
  const std::string png = ReadFile(directory.path() / "picture.png");
  ASSERT_GT(png.size(), 16u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  EXPECT_EQ(png.find("--- screen"), std::string::npos);
}

struct NoScreenCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  const char* mentions;
};

// Standard input is /dev/null and standard output a file: no terminal. Where no
// window can be shown either, the program says so in one line and ends with 1.
TEST(HostFaultsEndToEnd, NoDisplayAndNoTerminalIsOneClearLine) {
  const NoScreenCase cases[] = {
      {"nothing asked for", {}, {}, "no display and no terminal"},
      {"the terminal asked for", {"--frontend=terminal"}, {}, "terminal"},
      {"the window asked for", {"--frontend=sdl"}, {}, ""},
      {"a display that cannot be opened", {}, {"DISPLAY=:97"}, ""},
  };
  for (const NoScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    BackgroundRun run(c.arguments, directory.path(), {c.environment, false});
    EXPECT_EQ(ShellStatus(run.Finish()), 1);
    // The sound device's warning may come first, when the front end got that far.
    std::string err = run.err();
    EXPECT_GE(LineCount(err), 1) << err;
    const std::string last = err.substr(err.rfind('\n', err.size() - 2) + 1);
    EXPECT_EQ(last.rfind("tfquiz: ", 0), 0u) << err;
    EXPECT_NE(last.find(c.mentions), std::string::npos) << err;
    EXPECT_EQ(run.out(), "");
  }
}

// Reads one snapshot that the program writes into the FIFO, so that the test knows
// the program has reached that item of its script. False when it never comes.
bool AwaitSnapshot(const fs::path& fifo, pid_t pid) {
  const int descriptor = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  if (descriptor < 0) return false;
  bool written = false;
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd wanted{descriptor, POLLIN, 0};
    poll(&wanted, 1, 10);
    char buffer[4096];
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count > 0) written = true;
    // A FIFO reports its end only once a writer has come and gone.
    if (count == 0 && written) break;
    if (kill(pid, 0) != 0) break;
  }
  close(descriptor);
  return written;
}

struct SignalMoment {
  const char* name;
  const char* script;  // items before the program is held
};

// The program is held in a screen (writing a snapshot into a FIFO that nobody reads,
// the only way a headless run can wait in real time) and given a signal: it ends with
// the signal's status and leaves every file as it was. A first snapshot, into a FIFO
// of its own that the test reads, tells that the program has got there.
TEST(HostFaultsEndToEnd, TerminationSignalsInEveryScreen) {
  const SignalMoment moments[] = {
      {"the menu", ""},
      {"the file name being typed", "key 3\ntype AB\n"},
      {"a question", "key 1\n"},
      {"the pause after an answer", "key 1\nkey 1\n"},
      {"the results", "key 1\nkey 1\nkey Esc\n"},
      {"the pause after an error", "key 3\ntype NONE.QST\nkey Enter\nkey 1\n"},
  };
  for (const SignalMoment& moment : moments) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
      SCOPED_TRACE(::testing::Message() << moment.name << ", " << strsignal(signalNumber));
      TemporaryDirectory directory;
      directory.Write("TF.QST", "Q,1\r\n");
      directory.Write("script",
                      std::string(moment.script) + "snapshot seen.png\nsnapshot hold.png\nkey 4\n");
      for (const char* fifo : {"seen.png", "hold.png"}) {
        ASSERT_EQ(mkfifo((directory.path() / fifo).c_str(), 0600), 0);
      }
      const std::set<std::string> before = Entries(directory.path());
      const fs::file_time_type questionsWritten = fs::last_write_time(directory.path() / "TF.QST");

      BackgroundRun run({"--script=script"}, directory.path(), {});
      ASSERT_TRUE(AwaitSnapshot(directory.path() / "seen.png", run.pid())) << run.err();
      // Now at the second snapshot, or about to be: no item of the script is left
      // before it, and nobody will read it.
      ASSERT_EQ(kill(run.pid(), signalNumber), 0);
      const int status = run.Finish();

      EXPECT_EQ(ShellStatus(status), 128 + signalNumber) << run.err();
      EXPECT_EQ(run.out(), "");
      EXPECT_EQ(Entries(directory.path()), before);
      EXPECT_EQ(ReadFile(directory.path() / "TF.QST"), "Q,1\r\n");
      EXPECT_EQ(fs::last_write_time(directory.path() / "TF.QST"), questionsWritten);
      EXPECT_TRUE(fs::is_fifo(directory.path() / "hold.png"));
    }
  }
}

}  // namespace
}  // namespace tfquiz::testing
