// The real program in a real xterm on a virtual X display, plain and with ambiguous
// characters drawn wide (-cjk_width): the program finds out which by asking, and
// every row of xterm's own cells holds the harness's text in its 80 columns, ○ and ×
// in their two columns where the terminal draws them wide, and no block character
// the terminal would draw wide. xterm prints its cells (print-everything) to a file,
// a wide character followed by a filler cell.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/terminal_environment.h"
#include "e2e/window_program.h"
#include "frontends/terminal/character_width.h"
#include "host/text/host_text.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

using namespace std::chrono_literals;

constexpr long kWideFiller = 0xFFFF;  // what xterm prints for a wide character's right cell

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

bool IsBlockElement(long code) { return code >= 0x2580 && code <= 0x259F; }
bool IsHalfOrFullBlock(long code) { return code >= 0x2580 && code <= 0x2595; }

bool IsDoubleByteOnTheMachine(const std::string& character) {
  std::optional<std::string> shiftJis = Utf8ToShiftJis(character);
  return shiftJis && shiftJis->size() == 2;
}

// One printed row of cells as the harness dumps a text row: fillers left out, block
// characters as blanks, the blank that pads a double-byte character drawn in one cell
// left out, trailing blanks removed.
struct PrintedRow {
  int cells = 0;
  bool halfOrFullBlocks = false;
  std::string text;
};

PrintedRow ReadPrintedRow(const std::string& row) {
  PrintedRow printed;
  const std::vector<std::string> characters = Characters(row);
  for (size_t i = 0; i < characters.size(); ++i) {
    const long code = DecodeOneUtf8(characters[i]);
    ++printed.cells;
    if (code == kWideFiller) continue;
    if (IsHalfOrFullBlock(code)) printed.halfOrFullBlocks = true;
    printed.text += IsBlockElement(code) ? " " : characters[i];
    const bool drawnInOneCell =
        i + 1 >= characters.size() || DecodeOneUtf8(characters[i + 1]) != kWideFiller;
    if (IsDoubleByteOnTheMachine(characters[i]) && drawnInOneCell && i + 1 < characters.size()) {
      const long next = DecodeOneUtf8(characters[i + 1]);
      if (next == ' ' || IsBlockElement(next)) {
        ++i;
        ++printed.cells;
      }
    }
  }
  while (!printed.text.empty() && printed.text.back() == ' ') printed.text.pop_back();
  return printed;
}

class XtermRun {
 public:
  XtermRun(const XvfbDisplay& display, const std::vector<std::string>& xtermOptions)
      : display_(display.name()) {
    directory_.Write("run.sh", "cd " + directory_.path().string() +
                                   "\n"
                                   // Ctrl+C reaches the whole foreground group; the
                                   // shell stays to report.
                                   "trap : INT\n"
                                   "COLORTERM=truecolor \"$@\"\n"
                                   "echo $? > status.tmp; mv status.tmp status\n");
    std::vector<std::string> argv = {
        "xterm", "-u8", "-fa", std::string(kTerminalFontFamily) + ":pixelsize=12", "-geometry",
        "80x25", "-xrm",
        // Each print goes to a file of its own, complete once it has its name.
        "XTerm*printerCommand: cat > " + (directory_.path() / "print.tmp").string() + " && mv " +
            (directory_.path() / "print.tmp").string() + " " + PrintPath().string(),
        "-xrm", "XTerm*printerAutoClose: true", "-xrm", "XTerm*printAttributes: 0", "-xrm",
        "XTerm*VT100.translations: #override <Key>F9: print-everything()"};
    argv.insert(argv.end(), xtermOptions.begin(), xtermOptions.end());
    for (const char* part : {"-e", "sh", "run.sh", TF_BINARY, "--frontend=terminal", "--mute"}) {
      argv.emplace_back(part);
    }
    std::vector<std::string> environment = OwnTerminalEnvironment(directory_);
    environment.insert(environment.end(), {"DISPLAY=" + display_, "LANG=C.UTF-8", "LC_ALL="});
    pid_ = StartChild(argv, directory_.path(), environment, {}, {});
  }
  ~XtermRun() {
    if (pid_ > 0 && !WaitForChild(pid_, 0ms)) {
      kill(pid_, SIGTERM);
      WaitForChild(pid_, 5s);
    }
  }
  const TemporaryDirectory& directory() const { return directory_; }

  // Types keys (xdotool names) into xterm.
  void Key(const std::string& name) {
    FocusXterm();
    Xdotool(display_, {"key", name});
  }
  // xterm's cells, row by row; nothing when it did not print in time.
  std::optional<std::vector<std::string>> PrintedCells() {
    std::filesystem::remove(PrintPath());
    Key("F9");
    auto until = std::chrono::steady_clock::now() + 3s;
    while (!std::filesystem::exists(PrintPath())) {
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(20ms);
    }
    std::vector<std::string> rows;
    std::istringstream in(ReadFile(PrintPath()));
    std::string row;
    while (std::getline(in, row)) rows.push_back(row);
    return rows;
  }
  // Waits until xterm shows the dump's rows; the first difference if it never does.
  std::string WaitForText(const std::vector<std::string>& expected, bool wide,
                          std::chrono::milliseconds timeout = 8s) {
    auto until = std::chrono::steady_clock::now() + timeout;
    std::string difference;
    for (;;) {
      difference = Difference(expected, wide);
      if (difference.empty() || std::chrono::steady_clock::now() >= until) return difference;
      std::this_thread::sleep_for(50ms);
    }
  }
  std::optional<int> Status(std::chrono::milliseconds timeout = 5s) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(directory_.path() / "status")) {
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(20ms);
    }
    return std::stoi(ReadFile(directory_.path() / "status"));
  }

 private:
  std::filesystem::path PrintPath() const { return directory_.path() / "print.txt"; }
  void FocusXterm() {
    if (window_.empty()) {
      std::string found = Xdotool(display_, {"search", "--class", "xterm"});
      window_ = found.substr(0, found.find('\n'));
    }
    if (!window_.empty()) Xdotool(display_, {"windowfocus", "--sync", window_});
  }
  std::string Difference(const std::vector<std::string>& expected, bool wide) {
    std::optional<std::vector<std::string>> rows = PrintedCells();
    if (!rows) return "xterm printed nothing";
    if (rows->size() < 25) return "xterm printed " + std::to_string(rows->size()) + " rows";
    for (int row = 0; row < 25; ++row) {
      const PrintedRow printed = ReadPrintedRow((*rows)[row]);
      const std::string& want = row < static_cast<int>(expected.size()) ? expected[row] : "";
      const std::string where = "row " + std::to_string(row + 1) + ": ";
      if (printed.text != want) {
        return where + "\n  xterm:   \"" + printed.text + "\"\n  harness: \"" + want + "\"";
      }
      if (printed.cells != 80) return where + std::to_string(printed.cells) + " cells";
      if (wide && printed.halfOrFullBlocks) return where + "a block that xterm draws wide";
    }
    return "";
  }

  std::string display_;
  TemporaryDirectory directory_;
  pid_t pid_ = -1;
  std::string window_;
};

// The menu, then the first question of a file whose statements hold ○ and ×, as the
// harness shows them.
std::vector<Dump> HarnessScreens(const TemporaryDirectory& directory) {
  directory.Write("script", "screen\nkey 1\nscreen\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, directory.path());
  EXPECT_EQ(headless.status, 3) << headless.err;
  return SplitDumps(headless.out);
}

TEST(TerminalInXterm, AmbiguousWidthIsAskedAndEveryRowKeepsItsColumns) {
  if (!OnPath("Xvfb") || !OnPath("xterm") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb, xterm and xdotool are needed";
  ASSERT_TRUE(std::filesystem::exists(kTerminalFontFile)) << "fonts-dejavu-core is needed";
  XvfbDisplay display;
  ASSERT_TRUE(display.ready());
  struct Case {
    const char* name;
    std::vector<std::string> xtermOptions;
    bool wide;
  } cases[] = {
      {"plain xterm", {}, false},
      {"xterm -cjk_width", {"-cjk_width"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XtermRun run(display, c.xtermOptions);
    // 1×2は2である,2 / ○は丸である,1: ○ and × in the question.
    run.directory().Write("TF.QST",
                          "1\x81\x7E"
                          "2\x82\xCD"
                          "2\x82\xC5\x82\xA0\x82\xE9,2\r\n"
                          "\x81\x9B\x82\xCD\x8A\xDB\x82\xC5\x82\xA0\x82\xE9,1\r\n");
    std::vector<Dump> screens = HarnessScreens(run.directory());
    ASSERT_EQ(screens.size(), 2u);
    ASSERT_EQ(run.WaitForText(screens[0].lines, c.wide, 15s), "") << "the menu";
    run.Key("1");
    ASSERT_EQ(run.WaitForText(screens[1].lines, c.wide), "") << "the first question";
    run.Key("ctrl+c");
    EXPECT_EQ(run.Status(), 130);
  }
}

}  // namespace
}  // namespace tfquiz::testing
