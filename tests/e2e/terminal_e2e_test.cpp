// The real program in a real terminal (tmux): the same pass through the menu, a file
// change, answers, Esc, the results and the quit as the headless harness drives, and
// the terminal shows the same text, row for row; the terminal is given back after
// every way out; control bytes of a question text stay harmless.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "frontends/terminal/character_width.h"
#include "host/text/host_text.h"
#include "support/process_state.h"
#include "support/run_program.h"
#include "support/signal_latency.h"
#include "support/wait_until.h"

namespace tfquiz::testing {
namespace {

using namespace std::chrono_literals;

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a shell command; its standard output, or nothing when it failed.
std::optional<std::string> Shell(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[4096];
  while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, count);
  int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// A headless script that ends while the program waits for a key.
constexpr int HeadlessRanOutStatus() { return 3; }

bool TmuxAvailable() { return Shell("command -v tmux").has_value(); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// One tmux server of its own, on a socket no other test uses, without any user
// configuration; killed at the end.
class Tmux {
 public:
  Tmux() {
    static std::atomic<int> counter = 0;
    socket_ = "tfquiz-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  }
  ~Tmux() { Shell(Command("kill-server")); }

  std::string Command(const std::string& arguments) const {
    return "LANG=C.UTF-8 tmux -u -f /dev/null -L " + socket_ + " " + arguments;
  }
  bool Start(int columns, int rows, const std::filesystem::path& script) {
    return Shell(Command("new-session -d -x " + std::to_string(columns) + " -y " +
                         std::to_string(rows) + " " +
                         ShellQuoted("sh " + ShellQuoted(script.string()))))
        .has_value();
  }
  void SendKeys(const std::string& arguments, const std::string& target = "") const {
    Shell(Command("send-keys " + (target.empty() ? "" : "-t " + target + " ") + arguments));
  }
  std::vector<std::string> Capture(const std::string& target = "") const {
    return Lines(
        Shell(Command("capture-pane -p" + (target.empty() ? "" : " -t " + target))).value_or(""));
  }
  std::string Display(const std::string& format, const std::string& target = "") const {
    std::string out =
        Shell(Command("display-message -p " + (target.empty() ? "" : "-t " + target + " ") +
                      ShellQuoted(format)))
            .value_or("");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

 private:
  std::string socket_;
};

// Splits UTF-8 text into its characters.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> characters;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.push_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

bool IsBlockElement(const std::string& character) {
  long code = DecodeOneUtf8(character);
  return code >= 0x2580 && code <= 0x259F;
}

bool IsDoubleByteOnTheMachine(const std::string& character) {
  std::optional<std::string> shiftJis = Utf8ToShiftJis(character);
  return shiftJis && shiftJis->size() == 2;
}

// A captured terminal row as the harness dumps a text row: the 80 columns of the
// picture from firstColumn (0-based), the graphics' block characters as blanks, the
// blank that follows a double-byte character the terminal draws in one column left
// out (the harness shows such a character once over its two columns), trailing
// blanks removed. A character that is off by a column shows as a difference.
std::string TextOfCapturedRow(const std::string& row, int firstColumn) {
  std::string text;
  int column = 0;
  bool skipPadding = false;
  for (const std::string& character : Characters(row)) {
    const int width = std::max(1, TerminalColumns(character));
    const bool inPicture = column >= firstColumn && column < firstColumn + 80;
    column += width;
    if (!inPicture) continue;
    if (skipPadding) {
      skipPadding = false;
      if (character == " " || IsBlockElement(character)) continue;
    }
    text += IsBlockElement(character) ? " " : character;
    skipPadding = width == 1 && IsDoubleByteOnTheMachine(character);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct TerminalRun {
  TemporaryDirectory directory;
  Tmux tmux;
  int columns = 80;
  int rows = 25;
  std::string pane;           // the program's pane; "": the current one
  std::string beforeProgram;  // shell commands run in the pane first
  std::string wrapper;        // a command that runs the program, e.g. a relay
  // Every byte the program writes to the pane kept, from its start on, for Written.
  void RecordWritten() {
    beforeProgram = "tmux pipe-pane " +
                    ShellQuoted("cat > " + ShellQuoted((directory.path() / "written").string()));
  }
  std::string Written() const { return ReadFile(directory.path() / "written"); }
  int firstRow() const { return (rows - 25) / 2; }
  int firstColumn() const { return (columns - 80) / 2; }

  // Starts the program in tmux through a shell that records the terminal's modes
  // before and after it and its exit status, then waits.
  bool Start(int terminalColumns, int terminalRows, const std::string& environment = "",
             const std::string& frontendOption = "--frontend=terminal",
             const std::string& commandTail = "") {
    columns = terminalColumns;
    rows = terminalRows;
    directory.Write("run.sh", "cd " + ShellQuoted(directory.path().string()) + "\n" +
                                  "unset DAT DISPLAY WAYLAND_DISPLAY\n"
                                  "ulimit -c 0\n"
                                  "stty -g > stty.before\n"
                                  // Ctrl+C reaches the whole foreground group; the
                                  // shell stays to report.
                                  "trap : INT\n" +
                                  beforeProgram +
                                  "\n"
                                  "echo shell-before-the-program\n"
                                  "env " +
                                  environment + " sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' " +
                                  wrapper + " " + ShellQuoted(TF_BINARY) + " " + frontendOption +
                                  " --mute " + commandTail +
                                  "\n"
                                  // The modes are kept before the status appears,
                                  // which is what the test waits for.
                                  "status=$?\n"
                                  "stty -g > stty.after\n"
                                  "echo $status > status.tmp; mv status.tmp status\n"
                                  "exec sleep 600\n");
    return tmux.Start(columns, rows, directory.path() / "run.sh") && WaitForFile("pid");
  }
  bool WaitForFile(const std::string& name, std::chrono::milliseconds timeout = 10s) const {
    return WaitUntil([&] { return std::filesystem::exists(directory.path() / name); }, timeout);
  }
  std::string File(const std::string& name) const {
    std::string text = ReadFile(directory.path() / name);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  pid_t ProgramPid() const { return static_cast<pid_t>(std::stoi(File("pid"))); }
  std::optional<int> Status(std::chrono::milliseconds timeout = 10s) const {
    if (!WaitForFile("status", timeout)) return std::nullopt;
    return std::stoi(File("status"));
  }

  std::vector<std::string> PictureText() const {
    std::vector<std::string> captured = tmux.Capture(pane);
    captured.resize(std::max<size_t>(captured.size(), rows));
    std::vector<std::string> text;
    for (int row = 0; row < 25; ++row)
      text.push_back(TextOfCapturedRow(captured[firstRow() + row], firstColumn()));
    return text;
  }
  // What the terminal shows outside the picture: "" when all of it is blank.
  std::string MarginText() const {
    std::vector<std::string> captured = tmux.Capture(pane);
    captured.resize(std::max<size_t>(captured.size(), rows));
    std::string margins;
    for (int row = 0; row < rows; ++row) {
      const bool pictureRow = row >= firstRow() && row < firstRow() + 25;
      int column = 0;
      for (const std::string& character : Characters(captured[row])) {
        const bool inPicture = pictureRow && column >= firstColumn() && column < firstColumn() + 80;
        if (!inPicture && character != " ") margins += character;
        column += std::max(1, TerminalColumns(character));
      }
    }
    return margins;
  }
  // Waits until the terminal shows the dump's text; the first differing row if it
  // never does.
  std::string WaitForText(const std::vector<std::string>& expected,
                          std::chrono::milliseconds timeout = 10s) const {
    std::string difference;
    WaitUntil(
        [&] {
          std::vector<std::string> shown = PictureText();
          difference.clear();
          for (int row = 0; row < 25 && difference.empty(); ++row) {
            const std::string& want = row < static_cast<int>(expected.size()) ? expected[row] : "";
            if (shown[row] != want) {
              difference = "row " + std::to_string(row + 1) + ":\n  terminal: \"" + shown[row] +
                           "\"\n  harness:  \"" + want + "\"";
            }
          }
          return difference.empty();
        },
        timeout, 30ms);
    return difference;
  }
  // shellLinesKept: false when a resize may have pushed the shell's lines off screen.
  void ExpectTerminalGivenBack(bool shellLinesKept = true) const {
    EXPECT_EQ(File("stty.after"), File("stty.before")) << "cooked mode as before";
    // tmux's own view of the pane: the main screen, the cursor shown.
    EXPECT_EQ(tmux.Display("#{alternate_on}", pane), "0");
    EXPECT_EQ(tmux.Display("#{cursor_flag}", pane), "1");
    if (!shellLinesKept) return;
    std::vector<std::string> screen = tmux.Capture(pane);
    EXPECT_TRUE(std::find(screen.begin(), screen.end(), "shell-before-the-program") != screen.end())
        << "the shell's screen is back";
  }
};

// One step of a pass: the harness's script items, the same keys for tmux, and the
// screen both must show once the program waits for the next key.
struct Step {
  const char* name;
  std::string scriptItems;
  std::vector<std::string> tmuxKeys;  // send-keys arguments, one call each
  std::chrono::milliseconds timeout = 10s;
};

void WriteQuestionFiles(const TemporaryDirectory& directory) {
  // 地球は太陽の周りを回っている,1 / 水は摂氏50度で沸騰する,2
  directory.Write("TF.QST",
                  "\x92\x6E\x8B\x85\x82\xCD\x91\xBE\x97\x7A\x82\xCC\x8E\xFC\x82\xE8\x82\xF0\x89\xF1"
                  "\x82\xC1\x82\xC4\x82\xA2\x82\xE9,1\r\n"
                  "\x90\x85\x82\xCD\x90\xDB\x8E\x81"
                  "50"
                  "\x93\x78\x82\xC5\x95\xA6\x93\xAB\x82\xB7\x82\xE9,2\r\n");
  // 月は地球の衛星である,1 / 富士山は日本一高い山である,1 / 1たす1は3である,2
  directory.Write(
      "quiz.qst",
      "\x8C\x8E\x82\xCD\x92\x6E\x8B\x85\x82\xCC\x89\x71\x90\xAF\x82\xC5\x82\xA0\x82\xE9,1\r\n"
      "\x95\x78\x8E\x6D\x8E\x52\x82\xCD\x93\xFA\x96\x7B\x88\xEA\x8D\x82\x82\xA2\x8E\x52\x82\xC5"
      "\x82\xA0\x82\xE9,1\r\n"
      "1\x82\xBD\x82\xB7"
      "1\x82\xCD"
      "3\x82\xC5\x82\xA0\x82\xE9,2\r\n");
}

// Runs the steps headless (one screen dump after each), then in tmux, comparing the
// text after each step; ends with the quit.
void DrivePass(int columns, int rows, const std::string& environment,
               const std::vector<Step>& steps) {
  TerminalRun run;
  WriteQuestionFiles(run.directory);
  std::string script;
  for (const Step& step : steps) script += step.scriptItems + "screen\n";
  script += "key 4\n";
  run.directory.Write("script", script);
  ProgramRun headless = RunTfquiz({"--script=script"}, run.directory.path());
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::vector<Dump> dumps = SplitDumps(headless.out);
  ASSERT_EQ(dumps.size(), steps.size()) << headless.out;

  ASSERT_TRUE(run.Start(columns, rows, environment));
  for (size_t i = 0; i < steps.size(); ++i) {
    for (const std::string& keys : steps[i].tmuxKeys) run.tmux.SendKeys(keys);
    std::string difference = run.WaitForText(dumps[i].lines, steps[i].timeout);
    ASSERT_EQ(difference, "") << "after step " << steps[i].name;
    EXPECT_EQ(run.MarginText(), "") << "after step " << steps[i].name;
  }
  run.tmux.SendKeys("4");
  EXPECT_EQ(run.Status(), 0);
  run.ExpectTerminalGivenBack();
}

TEST(TerminalEndToEnd, FullPassShowsTheHarnessTextRowForRow) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  DrivePass(80, 25, "COLORTERM=",
            {
                {"menu", "", {}},
                {"file change asked", "key 3\n", {"3"}},
                {"file changed", "type quiz.qst\nkey Enter\n", {"-l quiz.qst", "Enter"}},
                {"first question", "key 1\n", {"1"}},
                {"first answer, right", "key 1\n", {"1"}},
                {"second question after the pause", "wait 3\n", {}, 15s},
                {"second answer, wrong", "key 2\n", {"2"}},
                {"Esc in the pause: results", "key Esc\n", {"Escape"}},
                {"back to the menu", "key Space\n", {"Space"}},
            });
}

TEST(TerminalEndToEnd, CentredInALargerTruecolorTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  DrivePass(100, 30, "COLORTERM=truecolor",
            {
                {"menu", "", {}},
                {"file change asked", "key 3\n", {"3"}},
                {"file changed", "type quiz.qst\nkey Enter\n", {"-l quiz.qst", "Enter"}},
                {"first question", "key 1\n", {"1"}},
                {"answer", "key 2\n", {"2"}},
                {"Esc in the pause: results", "key Esc\n", {"Escape"}},
                {"back to the menu", "key Enter\n", {"Enter"}},
            });
}

std::vector<std::string> MenuText() {
  TemporaryDirectory directory;
  directory.Write("script", "screen\nkey 4\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, directory.path());
  std::vector<Dump> dumps = SplitDumps(headless.out);
  return dumps.empty() ? std::vector<std::string>{} : dumps[0].lines;
}

TEST(TerminalEndToEnd, WithoutATerminalItSaysSoAndTouchesNothing) {
  // Standard input from /dev/null, standard output to a file: nothing to take over.
  TemporaryDirectory directory;
  ProgramRun run = RunTfquiz({"--frontend=terminal"}, directory.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("terminal"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.out, "") << "not one escape sequence written";
}

TEST(TerminalEndToEnd, TerminalIsGivenBackAfterEveryWayOut) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  struct Case {
    const char* name;
    int signal;  // sent to the program; 0: Ctrl+C typed
    int status;
  } cases[] = {
      {"Ctrl+C", 0, 130},      {"SIGINT", SIGINT, 130},   {"SIGTERM", SIGTERM, 143},
      {"SIGHUP", SIGHUP, 129}, {"SIGSEGV", SIGSEGV, 139}, {"SIGABRT", SIGABRT, 134},
  };
  for (const Case& c : cases) {
    TerminalRun run;
    ASSERT_TRUE(run.Start(80, 25)) << c.name;
    ASSERT_EQ(run.WaitForText(menu), "") << c.name;
    const std::optional<std::string> modesDuring =
        Shell("stty -g -F " + ShellQuoted(run.tmux.Display("#{pane_tty}")));
    ASSERT_TRUE(modesDuring.has_value()) << c.name;
    EXPECT_NE(*modesDuring, run.File("stty.before") + "\n")
        << c.name << ": raw mode while the program runs";
    EXPECT_EQ(run.tmux.Display("#{alternate_on}"), "1")
        << c.name << ": the program draws on the alternate screen";
    if (c.signal == 0) {
      run.tmux.SendKeys("C-c");
    } else {
      kill(run.ProgramPid(), c.signal);
    }
    EXPECT_EQ(run.Status(), c.status) << c.name;
    SCOPED_TRACE(c.name);
    run.ExpectTerminalGivenBack();
  }
}

// A question file the loader is still busy with when the signal comes: a read the
// kernel cannot interrupt, or a parse of gigabytes. The signal must end the program
// within a second all the same, the terminal given back and the signal's status shown.
TEST(TerminalEndToEnd, SignalsEndTheProgramInsideAReadOrAParse) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  struct Case {
    const char* name;
    const char* tail;         // the command tail that names the question file
    const char* hostFile;     // that file on the host, "" for BIG.QST in the directory
    bool waitForBlockedRead;  // else: for the file to be open
    std::string (*unavailable)();
    int signal;  // 0: Ctrl+C typed
    int status;
  } cases[] = {
      {"parse, SIGTERM", "/DBIG.QST", "", false, [] { return std::string(); }, SIGTERM, 143},
      {"parse, SIGHUP", "/DBIG.QST", "", false, [] { return std::string(); }, SIGHUP, 129},
      {"kmsg, SIGTERM", "/DC:\\PROC\\KMSG", "/proc/kmsg", true, KmsgUnavailableReason, SIGTERM,
       143},
      {"kmsg, SIGINT", "/DC:\\PROC\\KMSG", "/proc/kmsg", true, KmsgUnavailableReason, SIGINT, 130},
      {"kmsg, Ctrl+C", "/DC:\\PROC\\KMSG", "/proc/kmsg", true, KmsgUnavailableReason, 0, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (const std::string reason = c.unavailable(); !reason.empty()) {
      std::printf("[ SKIPPED  ] %s: %s\n", c.name, reason.c_str());
      continue;
    }
    TerminalRun run;
    // One text, then an answer field of 2 GiB of NUL bytes, which the reader scans to
    // its end (several seconds) without a single wait.
    const std::filesystem::path big = run.directory.Write("BIG.QST", "a,");
    std::filesystem::resize_file(big, 2ull << 30);
    const std::filesystem::path file = *c.hostFile ? std::filesystem::path(c.hostFile) : big;
    ASSERT_TRUE(run.Start(80, 25, "", "--frontend=terminal", ShellQuoted(c.tail)));
    std::vector<std::string> menuOfThisFile = menu;
    ASSERT_EQ(menuOfThisFile.size(), 25u);
    menuOfThisFile[24] = "  ファイル：" + std::string(c.tail + 2);
    ASSERT_EQ(run.WaitForText(menuOfThisFile), "");
    const pid_t pid = run.ProgramPid();
    // The kernel's log may hold more than one text takes, which ends that load with
    // an error; the next load reads on until the log runs dry.
    bool reached = false;
    for (int attempt = 0; attempt < 10 && !reached; ++attempt) {
      run.tmux.SendKeys("1");
      reached = WaitUntil(
          [&] {
            const std::optional<int> fd = DescriptorOn(pid, file);
            return fd && (!c.waitForBlockedRead || SleepsInReadOf(pid, *fd));
          },
          std::chrono::seconds(3));
    }
    ASSERT_TRUE(reached) << "the program never came to read " << file;
    const auto signalled = std::chrono::steady_clock::now();
    if (c.signal == 0) {
      run.tmux.SendKeys("C-c");
    } else {
      kill(pid, c.signal);
    }
    EXPECT_TRUE(
        WaitUntil([&] { return kill(pid, 0) != 0; }, std::chrono::seconds(5), kExitPollInterval));
    const auto took = std::chrono::steady_clock::now() - signalled;
    // Within a second of the signal, as promised, far below what the read (never) or
    // the parse (many seconds) would take. What a process that the signal ends at once
    // takes here and now is the machine's share, not the program's.
    const auto machine = ReferenceSignalLatency(c.signal == 0 ? SIGINT : c.signal);
    EXPECT_LT(took - machine, std::chrono::seconds(1))
        << "the program took "
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms, a process that ends at once "
        << std::chrono::duration_cast<std::chrono::milliseconds>(machine).count() << " ms";
    EXPECT_EQ(run.Status(), c.status);
    run.ExpectTerminalGivenBack();
  }
}

TEST(TerminalEndToEnd, ADisplayThatCannotBeOpenedFallsBackToTheTerminal) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  TerminalRun run;
  // No X server answers on display 97; without --frontend the window is tried first.
  ASSERT_TRUE(run.Start(80, 25, "DISPLAY=:97", ""));
  EXPECT_EQ(run.WaitForText(menu), "");
  run.tmux.SendKeys("4");
  EXPECT_EQ(run.Status(), 0);
  run.ExpectTerminalGivenBack();
  // Why the terminal is used, said once on the shell's screen, before the picture took
  // it over.
  std::vector<std::string> screen = run.tmux.Capture();
  auto shellLine = std::find(screen.begin(), screen.end(), "shell-before-the-program");
  ASSERT_NE(shellLine, screen.end());
  ASSERT_NE(shellLine + 1, screen.end());
  EXPECT_EQ(shellLine[1].rfind("tfquiz: ", 0), 0u) << shellLine[1];
  EXPECT_NE(shellLine[1].find("terminal"), std::string::npos) << shellLine[1];
  EXPECT_EQ(std::count_if(screen.begin(), screen.end(),
                          [](const std::string& line) { return line.rfind("tfquiz", 0) == 0; }),
            1);
}

// SDL and X11 come with the window module, loaded for the sound once it is turned on.
TEST(TerminalEndToEnd, AMutedTerminalMapsNoSdlUntilTheSoundIsTurnedOn) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  TerminalRun run;
  ASSERT_TRUE(run.Start(80, 25, "SDL_AUDIODRIVER=dummy"));
  EXPECT_EQ(run.WaitForText(menu), "");
  const std::string maps = "/proc/" + std::to_string(run.ProgramPid()) + "/maps";
  const std::string before = ReadFile(maps);
  ASSERT_NE(before.find("libc.so"), std::string::npos) << before;
  for (const char* library : {"tfquiz-sdl", "libSDL2", "libX11"}) {
    EXPECT_EQ(before.find(library), std::string::npos) << library << " is mapped:\n" << before;
  }
  run.tmux.SendKeys("F9");
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::string after = ReadFile(maps);
        return after.find("tfquiz-sdl") != std::string::npos &&
               after.find("libSDL2") != std::string::npos;
      },
      10s))
      << ReadFile(maps);
  run.tmux.SendKeys("4");
  EXPECT_EQ(run.Status(), 0);
}

TEST(TerminalEndToEnd, ResizeRedrawsAndATooSmallTerminalAsksForMore) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  TerminalRun run;
  ASSERT_TRUE(run.Start(80, 25));
  ASSERT_EQ(run.WaitForText(menu), "");

  Shell(run.tmux.Command("resize-window -x 20 -y 5"));
  auto askedForMore = [&run] {
    std::vector<std::string> screen = run.tmux.Capture();
    std::string all;
    for (const std::string& line : screen) all += line + " ";
    return all.find("80x25") != std::string::npos && all.find("20x5") != std::string::npos;
  };
  EXPECT_TRUE(WaitUntil(askedForMore, 10s, 30ms)) << "the request for a larger terminal";

  // Large again: the picture comes back centred, and takes keys.
  Shell(run.tmux.Command("resize-window -x 90 -y 29"));
  run.columns = 90;
  run.rows = 29;
  EXPECT_EQ(run.WaitForText(menu), "");
  run.tmux.SendKeys("3");
  run.tmux.SendKeys("-l x.qst");
  run.tmux.SendKeys("Enter");
  std::vector<std::string> changed = menu;
  changed[24] =
      "  \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xEF\xBC\x9A"
      "x.qst";  // ファイル：x.qst
  EXPECT_EQ(run.WaitForText(changed), "");

  run.tmux.SendKeys("4");
  EXPECT_EQ(run.Status(), 0);
  run.ExpectTerminalGivenBack(false);
}

TEST(TerminalEndToEnd, ControlBytesOfAQuestionDrawHarmlessly) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  TerminalRun run;
  // A text that would clear the screen, ring the bell twice and retitle the pane if
  // its bytes reached the terminal.
  run.directory.Write("TF.QST",
                      "\x1B[2J\x07 A\x1B]2;pwned\x07 B\x1B"
                      "c C,1\r\n");
  run.directory.Write("script", "key 1\nscreen\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, run.directory.path());
  ASSERT_EQ(headless.status, HeadlessRanOutStatus()) << headless.err;
  std::vector<Dump> dumps = SplitDumps(headless.out);
  ASSERT_EQ(dumps.size(), 1u);

  ASSERT_TRUE(run.Start(80, 25));
  // The program's window is not the current one, so tmux would flag a bell in it; a
  // window that rings shows that the flag works.
  Shell(run.tmux.Command("new-window -d 'printf \"\\a\"; exec sleep 600'"));
  Shell(run.tmux.Command("new-window 'exec sleep 600'"));
  run.pane = ":0";
  const std::string titleBefore = run.tmux.Display("#{pane_title}", run.pane);

  run.tmux.SendKeys("-t :0 1");
  ASSERT_EQ(run.WaitForText(dumps[0].lines, 15s), "");
  EXPECT_EQ(run.tmux.Display("#{window_bell_flag}", ":1"), "1") << "the bell flag works";
  EXPECT_EQ(run.tmux.Display("#{window_bell_flag}", ":0"), "0") << "no bell from the question";
  EXPECT_EQ(run.tmux.Display("#{pane_title}", ":0"), titleBefore);
  // Nor did the program's own questions to the terminal retitle it: tmux's title of a
  // pane is the host's name until something sets it.
  EXPECT_EQ(run.tmux.Display("#{pane_title}", ":0"), run.tmux.Display("#{host}", ":0"));
  EXPECT_NE(dumps[0].lines.at(9).find("[2J"), std::string::npos)
      << "the text is drawn, its ESC as a blank";

  run.tmux.SendKeys("-t :0 C-c");
  EXPECT_EQ(run.Status(), 130);
}

// Polls condition until it holds or the time is up; whether it held.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5s) {
  auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(30ms);
  }
}

bool ScreenShows(const Tmux& tmux, const std::string& text) {
  std::string all;
  for (const std::string& line : tmux.Capture()) all += line + " ";
  return all.find(text) != std::string::npos;
}

TEST(TerminalEndToEnd, KeysAtTheTooSmallNoticeAreThrownAwayOrLeave) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  {
    SCOPED_TRACE("keys typed blind");
    TerminalRun run;
    ASSERT_TRUE(run.Start(80, 25));
    ASSERT_EQ(run.WaitForText(menu), "");
    Shell(run.tmux.Command("resize-window -x 20 -y 5"));
    ASSERT_TRUE(Eventually([&] { return ScreenShows(run.tmux, "20x5"); }));
    // The menu's quit and a file change, typed where nobody sees the menu, then a
    // resize that the program answers after it has read them.
    run.tmux.SendKeys("4");
    run.tmux.SendKeys("3");
    Shell(run.tmux.Command("resize-window -x 21 -y 5"));
    ASSERT_TRUE(Eventually([&] { return ScreenShows(run.tmux, "21x5"); }));
    // Once the picture fits again, the menu waits as before: neither key counted.
    Shell(run.tmux.Command("resize-window -x 80 -y 25"));
    EXPECT_EQ(run.WaitForText(menu), "");
    EXPECT_FALSE(std::filesystem::exists(run.directory.path() / "status"));
    run.tmux.SendKeys("4");
    EXPECT_EQ(run.Status(), 0);
    run.ExpectTerminalGivenBack(false);
  }
  // Started too small, as most terminals open: the notice says how to leave, and
  // those keys leave with the quit's status, or Ctrl+C's.
  struct Case {
    const char* key;
    int status;
  } cases[] = {{"q", 0}, {"Q", 0}, {"Escape", 0}, {"C-c", 130}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TerminalRun run;
    ASSERT_TRUE(run.Start(80, 24));
    ASSERT_TRUE(Eventually([&] { return ScreenShows(run.tmux, "80x24"); }));
    EXPECT_TRUE(ScreenShows(run.tmux, "press q to quit"));
    run.tmux.SendKeys("1");
    run.tmux.SendKeys(c.key);
    EXPECT_EQ(run.Status(), c.status);
    run.ExpectTerminalGivenBack();
  }
}

TEST(TerminalEndToEnd, WithoutAnAlternateScreenThePictureIsClearedOnLeaving) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  // A pane that ignores the alternate screen, as GNU screen does by default.
  for (const char* way : {"4", "C-c"}) {
    SCOPED_TRACE(way);
    TerminalRun run;
    run.beforeProgram = "tmux set-option -w alternate-screen off";
    ASSERT_TRUE(run.Start(80, 25));
    ASSERT_EQ(run.WaitForText(menu), "");
    run.tmux.SendKeys(way);
    ASSERT_TRUE(run.Status().has_value());
    std::string all;
    for (const std::string& line : run.tmux.Capture()) all += line + "\n";
    EXPECT_EQ(all.find(menu[22].substr(0, 12)), std::string::npos) << "the menu's prompt is gone:\n"
                                                                   << all;
  }
}

// Total bytes the relay has passed on, from its log's last line.
long RelayedBytes(const TerminalRun& run) {
  std::istringstream log(ReadFile(run.directory.path() / "relay.log"));
  std::string line, last;
  while (std::getline(log, line)) {
    if (!line.empty()) last = line;
  }
  return last.empty() ? 0 : std::stol(last.substr(last.find(' ') + 1));
}

TEST(TerminalEndToEnd, OverASlowLinkTheFramesInBetweenAreLeftOut) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  if (!Shell("command -v python3")) GTEST_SKIP() << "python3 is not installed";
  TerminalRun run;
  run.directory.Write("TF.QST", "Water boils at 100 degrees,1\r\n");
  run.directory.Write("script", "screen\nkey 1\nscreen\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, run.directory.path());
  std::vector<Dump> dumps = SplitDumps(headless.out);
  ASSERT_EQ(dumps.size(), 2u) << headless.err;
  // Everything the program writes goes through a link of 3840 bytes a second.
  run.wrapper = "python3 " +
                ShellQuoted(std::string(TF_SOURCE_DIR) + "/tests/e2e/slow_link_relay.py") +
                " 3840 relay.log";
  ASSERT_TRUE(run.Start(80, 25, "COLORTERM="));
  ASSERT_EQ(run.WaitForText(dumps[0].lines, 30s), "");
  const long menuBytes = RelayedBytes(run);
  ASSERT_GT(menuBytes, 0);
  run.tmux.SendKeys("1");
  // The banner shrinks away in twenty steps before the question; each step drawn
  // would be several kilobytes and keep the question waiting for half a minute.
  ASSERT_EQ(run.WaitForText(dumps[1].lines, 30s), "");
  const long questionBytes = RelayedBytes(run) - menuBytes;
  EXPECT_LT(questionBytes, menuBytes / 2)
      << "the question came after " << questionBytes << " bytes; the whole menu took " << menuBytes;
  // Keys go on as before.
  run.tmux.SendKeys("C-c");
  EXPECT_EQ(run.Status(), 130);
}

TEST(TerminalEndToEnd, WhatTheTerminalCannotShowIsRefusedInOneLine) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* name;
    std::string environment;
    std::string line;
    // The locale the test builds into its own directory: source, charmap and name.
    std::vector<std::string> locale = {};
  } cases[] = {
      {"TERM=dumb", "TERM=dumb",
       "tfquiz: the terminal (TERM=dumb) cannot place its cursor, which the picture needs; run "
       "tfquiz in one that can, with TERM set to its name (xterm-256color, say)"},
      {"ISO-8859-1 locale",
       "LC_ALL= LC_CTYPE= LANG=en_US.ISO-8859-1 LOCPATH=locales",
       "tfquiz: the locale (LANG=en_US.ISO-8859-1) writes ISO-8859-1, which cannot hold the "
       "picture's Japanese; set LC_ALL to a UTF-8 locale (C.UTF-8 or ja_JP.UTF-8), or to "
       "ja_JP.eucJP in a terminal that shows EUC-JP",
       {"en_US", "ISO-8859-1", "en_US.ISO-8859-1"}},
      {"EUC-KR locale",
       "LC_ALL= LC_CTYPE=ko_KR.eucKR LANG=C.UTF-8 LOCPATH=locales",
       "tfquiz: the locale (LC_CTYPE=ko_KR.eucKR) writes EUC-KR, which cannot hold the "
       "picture's Japanese; set LC_ALL to a UTF-8 locale (C.UTF-8 or ja_JP.UTF-8), or to "
       "ja_JP.eucJP in a terminal that shows EUC-JP",
       {"ko_KR", "EUC-KR", "ko_KR.eucKR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun run;
    const std::filesystem::path locales = run.directory.path() / "locales";
    // Given as a path, never as a bare name, which localedef would add to the system's
    // locale archive.
    if (!c.locale.empty() &&
        !Shell("mkdir -p " + ShellQuoted(locales.string()) + " && localedef -i " + c.locale[0] +
               " -f " + c.locale[1] + " " + ShellQuoted((locales / c.locale[2]).string()))) {
      std::printf("[ SKIPPED  ] %s: localedef cannot build it (Debian's locales)\n", c.name);
      continue;
    }
    ASSERT_TRUE(run.Start(80, 25, c.environment));
    EXPECT_EQ(run.Status(), 1);
    std::vector<std::string> screen = run.tmux.Capture();
    auto shellLine = std::find(screen.begin(), screen.end(), "shell-before-the-program");
    ASSERT_NE(shellLine, screen.end());
    // Everything after the mark, the pane's rows joined where it folded the line:
    // nothing but the line, before anything was sent to the terminal. A row's last
    // blank does not show in the pane.
    std::string after, folded;
    for (auto line = shellLine + 1; line != screen.end(); ++line) after += *line;
    for (size_t at = 0; at < c.line.size(); at += 80) {
      std::string row = c.line.substr(at, 80);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      folded += row;
    }
    EXPECT_EQ(after, folded);
    EXPECT_EQ(run.tmux.Display("#{alternate_on}"), "0");
    EXPECT_EQ(run.File("stty.after"), run.File("stty.before"));
  }
}

TEST(TerminalEndToEnd, AnEightColourTerminalGetsItsOwnColoursOnly) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  for (const char* term : {"linux", "screen"}) {
    SCOPED_TRACE(term);
    TerminalRun run;
    run.RecordWritten();
    ASSERT_TRUE(run.Start(80, 25, std::string("COLORTERM= TERM=") + term));
    ASSERT_EQ(run.WaitForText(menu), "");
    run.tmux.SendKeys("4");
    ASSERT_EQ(run.Status(), 0);
    const std::string written = run.Written();
    ASSERT_NE(written.find("TF.QST"), std::string::npos) << "the menu was written";
    EXPECT_EQ(written.find("38;"), std::string::npos) << "no 256 or 24-bit colour";
    EXPECT_EQ(written.find("48;"), std::string::npos);
    EXPECT_NE(written.find("[31"), std::string::npos) << "the menu's red, as colour 1";
  }
}

// The Linux console has no strings and no DECRQM: a kitty query's payload and the
// "p" of a DECRQM would show as text there. It is asked only what it answers.
TEST(TerminalEndToEnd, TheLinuxConsoleIsAskedOnlyWhatItAnswers) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  const std::string kKittyQuery = "\x1B_G", kModeQuery = "\x1B[?80$p", kCellSize = "\x1B[16t";
  struct Case {
    const char* term;
    bool pixelQueries;
  } cases[] = {{"linux", false}, {"linux-16color", false}, {"xterm-256color", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TerminalRun run;
    run.RecordWritten();
    // Outside tmux as far as the program knows, so that the kitty query is not left out
    // for tmux's sake.
    ASSERT_TRUE(run.Start(80, 25, std::string("-u TMUX COLORTERM= TERM=") + c.term));
    ASSERT_EQ(run.WaitForText(menu), "");
    run.tmux.SendKeys("4");
    ASSERT_EQ(run.Status(), 0);
    const std::string written = run.Written();
    ASSERT_NE(written.find("TF.QST"), std::string::npos) << "the menu was written";
    EXPECT_EQ(written.find(kKittyQuery) != std::string::npos, c.pixelQueries);
    EXPECT_EQ(written.find(kModeQuery) != std::string::npos, c.pixelQueries);
    EXPECT_EQ(written.find(kCellSize) != std::string::npos, c.pixelQueries);
    // What the console answers is still asked: the width, a status report, the attributes.
    EXPECT_NE(written.find("\x1B[6n"), std::string::npos);
    EXPECT_NE(written.find("\x1B[5n"), std::string::npos);
    EXPECT_NE(written.find("\x1B[c"), std::string::npos);
  }
}

TEST(TerminalEndToEnd, DeleteErasesInTheLineEditor) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  std::vector<std::string> changed = MenuText();
  ASSERT_FALSE(changed.empty());
  changed[24] =
      "  \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB\xEF\xBC\x9A"
      "x.qst";  // ファイル：x.qst
  TerminalRun run;
  ASSERT_TRUE(run.Start(80, 25));
  run.tmux.SendKeys("3");
  run.tmux.SendKeys("-l x.qstzz");
  run.tmux.SendKeys("DC");
  run.tmux.SendKeys("DC");
  run.tmux.SendKeys("Enter");
  EXPECT_EQ(run.WaitForText(changed), "");
  run.tmux.SendKeys("4");
  EXPECT_EQ(run.Status(), 0);
}

TEST(TerminalEndToEnd, CtrlZSuspendsToTheShellAndFgRedraws) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  if (!Shell("command -v bash")) GTEST_SKIP() << "bash is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  TerminalRun run;
  // An interactive shell with job control, as a user has; the program is its job.
  ASSERT_TRUE(Shell(run.tmux.Command("new-session -d -x 80 -y 25 " +
                                     ShellQuoted("env -u DISPLAY -u WAYLAND_DISPLAY PS1='$ ' "
                                                 "bash --norc --noprofile -i"))));
  run.tmux.SendKeys("-l " + ShellQuoted("cd " + ShellQuoted(run.directory.path().string()) +
                                        " && echo shell-before-the-program && " +
                                        ShellQuoted(TF_BINARY) + " --frontend=terminal --mute"));
  run.tmux.SendKeys("Enter");
  ASSERT_EQ(run.WaitForText(menu), "");

  run.tmux.SendKeys("C-z");
  ASSERT_TRUE(Eventually([&] { return ScreenShows(run.tmux, "Stopped"); }))
      << "the shell took the terminal back";
  EXPECT_EQ(run.tmux.Display("#{alternate_on}"), "0");
  EXPECT_EQ(run.tmux.Display("#{cursor_flag}"), "1");
  const std::vector<std::string> screen = run.tmux.Capture();
  EXPECT_TRUE(std::find(screen.begin(), screen.end(), "shell-before-the-program") != screen.end())
      << "the shell's screen is back";

  run.tmux.SendKeys("-l " + ShellQuoted("fg; echo $? > status"));
  run.tmux.SendKeys("Enter");
  EXPECT_EQ(run.WaitForText(menu), "") << "the picture is drawn again";
  EXPECT_EQ(run.tmux.Display("#{alternate_on}"), "1");
  run.tmux.SendKeys("4");
  EXPECT_EQ(run.Status(), 0) << "the keys work again";
}

TEST(TerminalEndToEnd, CtrlZWithoutAShellToContinueGoesOn) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  // The program runs under a shell without job control, as when a terminal window
  // starts it: nobody could continue it, so it must not stop.
  TerminalRun run;
  run.directory.Write("script", "key 3\nscreen\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, run.directory.path());
  std::vector<Dump> dumps = SplitDumps(headless.out);
  ASSERT_EQ(dumps.size(), 1u) << headless.err;
  ASSERT_TRUE(run.Start(80, 25));
  ASSERT_EQ(run.WaitForText(menu), "");
  run.tmux.SendKeys("C-z");
  run.tmux.SendKeys("3");
  EXPECT_EQ(run.WaitForText(dumps[0].lines), "")
      << "the keys after Ctrl+Z count, the whole picture drawn again";
  run.tmux.SendKeys("C-c");
  EXPECT_EQ(run.Status(), 130);
  run.ExpectTerminalGivenBack();
}

TEST(TerminalEndToEnd, TheAmbiguousWidthGivenOverridesTheTerminalsAnswer) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  // tmux draws every ambiguous character narrow and says so; told wide, the program
  // leaves out the half and full blocks, keeping the quadrants.
  struct Case {
    const char* option;
    bool halfBlocksExpected;
  } cases[] = {{"", true}, {"--ambiguous-width=wide", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    TerminalRun run;
    ASSERT_TRUE(run.Start(80, 25, "", std::string("--frontend=terminal ") + c.option));
    ASSERT_TRUE(Eventually([&] {
      return ScreenShows(run.tmux, "TF.QST") && ScreenShows(run.tmux, "\u2598");
    })) << "the menu over the graphics";
    bool halfBlocks = false;
    for (const std::string& line : run.tmux.Capture()) {
      for (const std::string& character : Characters(line)) {
        const long code = DecodeOneUtf8(character);
        if (code >= 0x2580 && code <= 0x2595) halfBlocks = true;
      }
    }
    EXPECT_EQ(halfBlocks, c.halfBlocksExpected);
    run.tmux.SendKeys("4");
    EXPECT_EQ(run.Status(), 0);
  }
  TemporaryDirectory directory;
  ProgramRun bad = RunTfquiz({"--ambiguous-width=huge"}, directory.path());
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("--ambiguous-width must be auto, narrow or wide"), std::string::npos)
      << bad.err;
}

// The sound device's warning quotes the audio library's reason, which quotes the
// driver asked for in SDL_AUDIODRIVER: outside bytes, which reach the terminal with
// their control bytes as \xNN. F9 opens the device that --mute left closed.
TEST(TerminalEndToEnd, TheSoundDevicesWarningQuotesItsDriverHarmlessly) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  TerminalRun run;
  ASSERT_TRUE(run.Start(80, 25, "SDL_AUDIODRIVER=\"$(printf 'none\\033]0;owned\\007')\"",
                        "--frontend=terminal", "2> warnings"));
  ASSERT_EQ(run.WaitForText(menu), "");
  run.tmux.SendKeys("F9");
  std::string warnings;
  EXPECT_TRUE(Eventually([&] {
    warnings = ReadFile(run.directory.path() / "warnings");
    return warnings.find('\n') != std::string::npos;
  })) << "the warning";
  run.tmux.SendKeys("4");
  EXPECT_EQ(run.Status(), 0);
  EXPECT_NE(warnings.find("tfquiz: no sound device ("), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("none\\x1b]0;owned\\x07"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find('\x1B'), std::string::npos) << "a raw escape in " << warnings;
  EXPECT_EQ(warnings.find('\x07'), std::string::npos) << "a raw bell in " << warnings;
}

// The colour parameters of every SGR sequence (CSI ... m) in the bytes written: each
// "38;2;R;G;B", "48;5;N" and the like, with what introduced it, and each of the
// terminal's own colours (30-37, 40-47 and the bright 90-97, 100-107).
struct SgrColor {
  int layer;  // 38 text, 48 background
  int kind;   // 2 direct, 5 palette, 0 one of the terminal's own (the code in values)
  std::vector<int> values;
};

bool IsOwnColorCode(int code) {
  return (code >= 30 && code <= 37) || (code >= 40 && code <= 47) || (code >= 90 && code <= 97) ||
         (code >= 100 && code <= 107);
}

std::vector<SgrColor> SgrColors(const std::string& bytes) {
  std::vector<SgrColor> colors;
  for (size_t at = bytes.find("\x1B["); at != std::string::npos; at = bytes.find("\x1B[", at + 2)) {
    const size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || bytes[end] != 'm') continue;
    std::vector<int> parameters;
    std::istringstream in(bytes.substr(at + 2, end - at - 2));
    for (std::string parameter; std::getline(in, parameter, ';');)
      parameters.push_back(parameter.empty() ? 0 : std::stoi(parameter));
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (IsOwnColorCode(parameters[i])) {
        const int tens = parameters[i] / 10;
        colors.push_back(SgrColor{tens == 3 || tens == 9 ? 38 : 48, 0, {parameters[i]}});
        continue;
      }
      if ((parameters[i] != 38 && parameters[i] != 48) || i + 1 >= parameters.size()) continue;
      SgrColor color{parameters[i], parameters[i + 1], {}};
      const size_t count = color.kind == 2 ? 3 : 1;
      for (size_t k = 0; k < count && i + 2 + k < parameters.size(); ++k)
        color.values.push_back(parameters[i + 2 + k]);
      i += 1 + count;
      colors.push_back(color);
    }
  }
  return colors;
}

// The colour depth follows what the terminal says of itself: 24-bit colours only where
// COLORTERM promises them; else, for a terminal whose description gives 8 colours
// (xterm, screen), only those eight (30-37, 40-47, never the bright ones it may not
// have); everywhere else the 256-colour palette's cube and greys (16 to 255, never the
// first 16, whose colours each terminal chooses). The bytes the program writes are
// read through tmux's pipe.
TEST(TerminalEndToEnd, ColourSequencesFollowTheTerminalsDepth) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  enum Kind { kOwn8 = 0, kDirect = 2, kPalette = 5 };  // as SgrColor::kind
  struct Case {
    const char* environment;
    Kind expected;  // the only kind of colour sequence expected
  } cases[] = {
      {"COLORTERM=truecolor TERM=xterm-256color", kDirect},
      {"COLORTERM=24bit TERM=xterm-256color", kDirect},
      {"COLORTERM=truecolor TERM=xterm", kDirect},
      {"-u COLORTERM TERM=xterm-256color", kPalette},
      {"COLORTERM= TERM=xterm-256color", kPalette},
      {"COLORTERM= TERM=screen-256color", kPalette},
      {"COLORTERM= TERM=xterm", kOwn8},
      {"COLORTERM= TERM=screen", kOwn8},
      {"COLORTERM=yes TERM=xterm-256color", kPalette},
      {"COLORTERM=256color TERM=xterm-256color", kPalette},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    TerminalRun run;
    WriteQuestionFiles(run.directory);
    ASSERT_TRUE(run.Start(80, 25, c.environment));
    const std::filesystem::path bytesPath = run.directory.path() / "written";
    ASSERT_EQ(run.WaitForText(menu), "");
    ASSERT_TRUE(Shell(run.tmux.Command("pipe-pane -O " +
                                       ShellQuoted("cat > " + ShellQuoted(bytesPath.string())))));
    // The first question: the banner's colours on the graphics, the texts' colours.
    run.tmux.SendKeys("1");
    ASSERT_TRUE(Eventually([&] { return ScreenShows(run.tmux, "\xE5\x9C\xB0\xE7\x90\x83"); },
                           10s))
        << "the first question";  // 地球
    run.tmux.SendKeys("C-c");
    EXPECT_EQ(run.Status(), 130);
    std::string bytes;
    EXPECT_TRUE(Eventually([&] {
      bytes = ReadFile(bytesPath);
      return bytes.find("\x1B[?1049l") != std::string::npos;
    })) << "the terminal given back, through the pipe";
    const std::vector<SgrColor> colors = SgrColors(bytes);
    int direct = 0, palette = 0, own = 0;
    for (const SgrColor& color : colors) {
      if (color.kind == 2) {
        ++direct;
        ASSERT_EQ(color.values.size(), 3u);
        for (int value : color.values) EXPECT_LE(value, 255);
      } else if (color.kind == 0) {
        ++own;
        ASSERT_EQ(color.values.size(), 1u);
        EXPECT_LT(color.values[0], 90) << "a bright colour the terminal may not have";
      } else {
        ++palette;
        EXPECT_EQ(color.kind, 5) << "a colour of neither kind";
        ASSERT_EQ(color.values.size(), 1u);
        EXPECT_GE(color.values[0], 16) << "one of the colours each terminal chooses";
        EXPECT_LE(color.values[0], 255);
      }
    }
    EXPECT_EQ(direct > 0, c.expected == kDirect)
        << direct << " 24-bit colours: only where the terminal promised them";
    EXPECT_EQ(palette > 0, c.expected == kPalette)
        << palette << " palette colours: only in a 256-colour terminal without 24-bit ones";
    EXPECT_EQ(own > 0, c.expected == kOwn8)
        << own << " of the terminal's own colours: only where it has no more";
  }
}

// GNU screen as it comes (no altscreen), inside tmux at 80 x 25: after the program the
// screen's window is blank, not the picture with the shell's prompt written over it;
// and TERM=screen, whose description gives 8 colours, gets only those eight in the
// bytes the program wrote (screen's log of its window).
TEST(TerminalEndToEnd, InGnuScreenThePictureIsClearedOnLeavingAndDrawnInItsEightColours) {
  if (!TmuxAvailable() || !Shell("command -v screen")) GTEST_SKIP() << "tmux and screen are needed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  for (const char* way : {"4", "C-c"}) {
    SCOPED_TRACE(way);
    TerminalRun run;
    const std::filesystem::path directory = run.directory.path();
    // screen keeps its sockets in a directory of its own that only its user may enter.
    std::filesystem::create_directory(directory / "sockets");
    std::filesystem::permissions(directory / "sockets", std::filesystem::perms::owner_all);
    // When tmux goes at the end, screen ends with it rather than stay detached.
    run.directory.Write("screenrc",
                        "startup_message off\n"
                        "autodetach off\n"
                        "altscreen off\n"
                        "hardstatus off\n"
                        "logfile " +
                            (directory / "written").string() +
                            "\n"
                            "logfile flush 0\n"
                            "deflog on\n");
    run.directory.Write("inner.sh", "cd " + ShellQuoted(directory.string()) +
                                        "\n"
                                        "unset COLORTERM\n"
                                        // Ctrl+C reaches the whole foreground group; the
                                        // shell stays to report.
                                        "trap : INT\n"
                                        "echo shell-before-the-program\n" +
                                        ShellQuoted(TF_BINARY) +
                                        " --frontend=terminal --mute\n"
                                        "echo $? > status.tmp; mv status.tmp status\n"
                                        "exec sleep 600\n");
    run.directory.Write("run.sh", "cd " + ShellQuoted(directory.string()) +
                                      "\n"
                                      "unset DAT DISPLAY WAYLAND_DISPLAY STY\n"
                                      "SCREENDIR=" +
                                      ShellQuoted((directory / "sockets").string()) +
                                      " exec screen -c screenrc -S tfquiz-e2e sh inner.sh\n");
    ASSERT_TRUE(run.tmux.Start(80, 25, directory / "run.sh"));
    ASSERT_EQ(run.WaitForText(menu), "");
    run.tmux.SendKeys(way);
    ASSERT_TRUE(run.Status().has_value());
    std::string shown;
    EXPECT_TRUE(Eventually([&] {
      shown.clear();
      for (const std::string& line : run.tmux.Capture())
        if (line.find_first_not_of(' ') != std::string::npos) shown += line + "\n";
      return shown.empty();
    })) << "left on screen:\n"
        << shown;

    std::string written;
    ASSERT_TRUE(Eventually([&] {
      written = ReadFile(directory / "written");
      return written.find("\x1B[?1049l") != std::string::npos;
    })) << "the way back in screen's log";
    const std::vector<SgrColor> colors = SgrColors(written);
    ASSERT_FALSE(colors.empty());
    std::set<int> layers;
    int beyondEight = 0;  // palette, direct or bright colours
    for (const SgrColor& color : colors) {
      if (color.kind != 0 || color.values[0] >= 90) ++beyondEight;
      layers.insert(color.layer);
    }
    EXPECT_EQ(beyondEight, 0) << "of " << colors.size() << " colours";
    EXPECT_EQ(layers, (std::set<int>{38, 48})) << "text and background colours";
    Shell("SCREENDIR=" + ShellQuoted((directory / "sockets").string()) +
          " screen -S tfquiz-e2e -X quit");
  }
}

// A terminal of 8 or 16 colours shows each of the menu's colours by its hue: the
// page's purple as magenta (not the grey nearest to it), the banner's orange as
// yellow (brown of 8), the texts' green, red, blue, white and yellow as theirs (the
// bright ones of 16). Read from the bytes written through tmux's pipe; xterm-16color
// comes with Debian's ncurses-term.
TEST(TerminalEndToEnd, ATerminalOfFewColoursShowsEachColourByItsHue) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  struct Case {
    const char* term;
    int page;                   // the background set most often
    std::set<int> backgrounds;  // among them
    std::set<int> texts;
  } cases[] = {
      {"xterm-16color", 45, {103}, {92, 91, 94, 97, 93}},
      {"linux", 45, {43}, {32, 31, 34, 37, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    if (!Shell(std::string("infocmp ") + c.term + " >/dev/null 2>&1")) {
      std::printf("[ SKIPPED  ] %s: no terminfo entry (Debian's ncurses-term)\n", c.term);
      continue;
    }
    TerminalRun run;
    run.RecordWritten();
    ASSERT_TRUE(run.Start(80, 25, std::string("COLORTERM= TERM=") + c.term));
    ASSERT_EQ(run.WaitForText(menu), "");
    run.tmux.SendKeys("4");
    ASSERT_EQ(run.Status(), 0);
    std::string written;
    EXPECT_TRUE(Eventually([&] {
      written = run.Written();
      return written.find("\x1B[?1049l") != std::string::npos;
    })) << "the terminal given back, through the pipe";
    std::map<int, int> backgrounds;  // code: how often
    std::set<int> texts;
    for (const SgrColor& color : SgrColors(written)) {
      ASSERT_EQ(color.kind, 0) << "only the terminal's own colours";
      if (color.layer == 48) {
        ++backgrounds[color.values[0]];
      } else {
        texts.insert(color.values[0]);
      }
    }
    for (int code : c.backgrounds) EXPECT_EQ(backgrounds.count(code), 1u) << "background " << code;
    for (int code : c.texts) EXPECT_EQ(texts.count(code), 1u) << "text " << code;
    // The page is the background set most often, as its colour stands all round.
    int page = 0;
    for (const auto& [code, count] : backgrounds)
      if (count > backgrounds[page]) page = code;
    EXPECT_EQ(page, c.page) << "the page's colour";
  }
}

// NO_COLOR (set, not empty) asks for no colour: the menu in the terminal's own two,
// the banner in reverse video where it stands, and not one colour sequence; the
// picture's text as the harness has it.
TEST(TerminalEndToEnd, NoColorDrawsInTheTerminalsOwnTwoColours) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  const std::vector<std::string> menu = MenuText();
  ASSERT_FALSE(menu.empty());
  struct Case {
    const char* environment;
    bool monochrome;
  } cases[] = {
      {"NO_COLOR=1 COLORTERM=truecolor TERM=xterm-256color", true},
      {"NO_COLOR=0 COLORTERM= TERM=linux", true},  // any value but the empty one
      {"NO_COLOR= COLORTERM= TERM=xterm-256color", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    TerminalRun run;
    run.RecordWritten();
    ASSERT_TRUE(run.Start(80, 25, c.environment));
    ASSERT_EQ(run.WaitForText(menu), "");
    run.tmux.SendKeys("4");
    ASSERT_EQ(run.Status(), 0);
    std::string written;
    EXPECT_TRUE(Eventually([&] {
      written = run.Written();
      return written.find("\x1B[?1049l") != std::string::npos;
    })) << "the terminal given back, through the pipe";
    ASSERT_NE(written.find("TF.QST"), std::string::npos) << "the menu was written";
    EXPECT_EQ(SgrColors(written).empty(), c.monochrome) << "colour sequences";
    std::set<std::string> attributes;
    for (size_t at = written.find("\x1B["); at != std::string::npos;
         at = written.find("\x1B[", at + 2)) {
      const size_t end = written.find_first_not_of("0123456789;", at + 2);
      if (end != std::string::npos && written[end] == 'm')
        attributes.insert(written.substr(at + 2, end - at - 2));
    }
    if (c.monochrome) {
      EXPECT_EQ(attributes, (std::set<std::string>{"0", "7", "27"}))
          << "only the reset and reverse video on and off";
    }
  }
}

}  // namespace
}  // namespace tfquiz::testing
