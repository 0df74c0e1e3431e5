// The real program in real terminals that show images, on a virtual X display: xterm
// as a VT340 (sixel) and, where it is installed, kitty. The program finds out by
// asking, and the terminal's window then shows the harness's snapshot pixel for pixel
// (sixel colours to within their percent steps), apart from the cells around the
// cursor, which is the terminal's own.

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/png_file.h"
#include "e2e/terminal_environment.h"
#include "e2e/window_program.h"
#include "e2e/x11_test_client.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 400;

struct Cell {
  int row, column;
};

// Where the window shows the picture at (left, top) differently from expected, by
// more than tolerance in a channel, outside the 3 x 3 cells around the cursor; empty
// when nowhere.
std::string Differences(const CapturedImage& window, int left, int top,
                        const CapturedImage& expected, int tolerance, Cell cursor) {
  if (window.width < left + kWidth || window.height < top + kHeight) {
    return "the window is only " + std::to_string(window.width) + "x" +
           std::to_string(window.height);
  }
  int count = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (std::abs(y / 16 + 1 - cursor.row) <= 1 && std::abs(x / 8 + 1 - cursor.column) <= 1)
        continue;
      const uint8_t* seen =
          &window.rgb[(static_cast<size_t>(y + top) * window.width + x + left) * 3];
      const uint8_t* want = &expected.rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      bool close = true;
      for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(seen[channel] - want[channel]) > tolerance) close = false;
      }
      if (close) continue;
      if (count++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ, the first at x " + std::to_string(firstX) +
         " y " + std::to_string(firstY);
}

struct Terminal {
  const char* name;
  // The terminal's command line, to which the program's follows; its configuration
  // goes into the directory.
  std::vector<std::string> (*argv)(const TemporaryDirectory& directory);
  const char* windowClass;
  int tolerance;  // in a colour channel
};

class TerminalPixels : public ::testing::TestWithParam<Terminal> {
 protected:
  void SetUp() override {
    const std::string terminal = GetParam().argv(directory_).front();
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath(terminal))
      GTEST_SKIP() << "Xvfb, xdotool and " << terminal << " are needed";
    ASSERT_TRUE(std::filesystem::exists(kTerminalFontFile)) << "fonts-dejavu-core is needed";
    display_.emplace();
    ASSERT_TRUE(display_->ready()) << "Xvfb did not start";
    x11_.emplace(display_->name());
    ASSERT_TRUE(x11_->connected());
  }
  void TearDown() override {
    if (pid_ > 0 && !WaitForChild(pid_, 0ms)) {
      kill(pid_, SIGTERM);
      WaitForChild(pid_, 5s);
    }
  }

  void Start() {
    directory_.Write("run.sh", "cd " + directory_.path().string() +
                                   "\n"
                                   // Ctrl+C reaches the whole foreground group; the
                                   // shell stays to report.
                                   "trap : INT\n"
                                   "\"$@\"\n"
                                   "echo $? > status.tmp; mv status.tmp status\n");
    std::vector<std::string> argv = GetParam().argv(directory_);
    for (const char* part : {"sh", "run.sh", TF_BINARY, "--frontend=terminal", "--mute"}) {
      argv.emplace_back(part);
    }
    std::vector<std::string> environment = OwnTerminalEnvironment(directory_);
    environment.push_back("DISPLAY=" + display_->name());
    environment.push_back("LANG=C.UTF-8");
    pid_ = StartChild(argv, directory_.path(), environment, {}, {});
    auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (window_.empty() && std::chrono::steady_clock::now() < giveUp) {
      std::string found =
          Xdotool(display_->name(), {"search", "--onlyvisible", "--class", GetParam().windowClass});
      window_ = found.substr(0, found.find('\n'));
      if (window_.empty()) std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(window_.empty()) << "no terminal window";
  }

  void Key(const std::string& name) {
    Xdotool(display_->name(), {"windowfocus", "--sync", window_});
    Xdotool(display_->name(), {"key", name});
  }

  // Waits until the window shows the snapshot at its top left (after the window's
  // border), cursor aside; empty when it does, else what differed last.
  std::string WaitForPicture(const std::string& snapshot, Cell cursor,
                             std::chrono::milliseconds timeout = 15s) {
    std::optional<CapturedImage> expected = ReadPng(directory_.path() / snapshot);
    if (!expected) return "the harness wrote no " + snapshot;
    std::string last = "nothing captured";
    auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < giveUp) {
      if (std::optional<CapturedImage> seen = x11_->Capture(std::stoul(window_))) {
        // Terminals keep a border of a few pixels around their cells.
        std::string fewest;
        int fewestCount = 0;
        for (int border = 0; border <= 4; ++border) {
          std::string differences =
              Differences(*seen, border, border, *expected, GetParam().tolerance, cursor);
          if (differences.empty()) return "";
          // The message starts with the count, or is about the size.
          const int count = std::isdigit(static_cast<unsigned char>(differences[0]))
                                ? std::stoi(differences)
                                : kWidth * kHeight;
          if (fewest.empty() || count < fewestCount) {
            fewestCount = count;
            fewest = "at a border of " + std::to_string(border) + ": " + differences;
          }
        }
        last = fewest;
      }
      std::this_thread::sleep_for(50ms);
    }
    return snapshot + ": " + last;
  }

  std::optional<int> ExitStatus(std::chrono::milliseconds timeout = 5s) {
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!std::filesystem::exists(directory_.path() / "status")) {
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(20ms);
    }
    return std::stoi(ReadFile(directory_.path() / "status"));
  }

  TemporaryDirectory directory_;
  std::optional<XvfbDisplay> display_;
  std::optional<X11TestClient> x11_;
  pid_t pid_ = -1;
  std::string window_;
};

TEST_P(TerminalPixels, TheWindowsPictureIsShownAndFollowsTheProgram) {
  // 富士山は日本一高い山である。,1
  directory_.Write("TF.QST",
                   "\x95\x78\x8E\x6D\x8E\x52\x82\xCD\x93\xFA\x96\x7B\x88\xEA\x8D\x82\x82\xA2"
                   "\x8E\x52\x82\xC5\x82\xA0\x82\xE9\x81\x42,1\r\n");
  directory_.Write("script",
                   "snapshot menu.png\nkey 1\nsnapshot question.png\nkey 1\nsnapshot right.png\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, directory_.path());
  ASSERT_EQ(headless.status, 3) << headless.err;

  Start();
  // The cursor after the menu's prompt, then after the question's, then none.
  ASSERT_EQ(WaitForPicture("menu.png", Cell{23, 77}), "");
  Key("1");
  ASSERT_EQ(WaitForPicture("question.png", Cell{13, 30}), "");
  // The answer's line alone changes: a small image over the last.
  Key("1");
  ASSERT_EQ(WaitForPicture("right.png", Cell{1, 1}), "");
  Key("ctrl+c");
  EXPECT_EQ(ExitStatus(), 130);
}

// Each terminal with its own font (fontconfig knows no other) and size; the
// picture's 640 x 400 fits in its cells.
std::vector<std::string> XtermVt340(const TemporaryDirectory&) {
  return {"xterm",     "-ti",    "vt340",
          "-u8",       "-fa",    std::string(kTerminalFontFamily) + ":pixelsize=12",
          "-geometry", "110x32", "-e"};
}

std::vector<std::string> Kitty(const TemporaryDirectory& directory) {
  return {"kitty", "--config", WriteKittyConfiguration(directory, 700, 460).string()};
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalPixels,
    ::testing::Values(
        // Sixel colours are whole percent: a channel comes back within 1 of 255/100.
        Terminal{"xterm_vt340", XtermVt340, "xterm", 1}, Terminal{"kitty", Kitty, "kitty", 0}),
    [](const ::testing::TestParamInfo<Terminal>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tfquiz::testing
