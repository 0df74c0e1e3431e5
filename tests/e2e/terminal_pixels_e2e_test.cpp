// The real program in real terminals that show images, on a virtual X display: xterm
// as a VT340 (sixel) and, where they are installed, kitty and mlterm (sixel, which
// paints the pixels an image leaves out in its background colour). The program finds
// out by asking, and the terminal's window then shows the harness's snapshot pixel for
// pixel (sixel colours to within their percent steps), apart from the cells around the
// cursor, which blinks in the picture; shrunk to fit at the terminal's default size,
// through a whole test; and the terminal's sixel display mode is as it was after the
// program and while it is stopped, whichever it was.

#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/png_file.h"
#include "e2e/terminal_environment.h"
#include "e2e/window_program.h"
#include "e2e/x11_test_client.h"
#include "frontends/terminal/picture_shrink.h"
#include "frontends/terminal/pixel_picture.h"
#include "support/run_program.h"
#include "support/wait_until.h"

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
  // The terminal's command line, to which the program's follows, at the size the test
  // gives it and at the terminal's own default size; its configuration goes into the
  // directory.
  std::vector<std::string> (*argv)(const TemporaryDirectory& directory);
  std::vector<std::string> (*defaultSizeArgv)(const TemporaryDirectory& directory);
  const char* windowClass;
  int tolerance;  // in a colour channel
  // The terminal's default window holds the whole picture in pixels (mlterm's 80 x 24
  // cells of 10 x 19): it is shown whole, not shrunk.
  bool wholeAtDefaultSize = false;
  // xterm: sixel is painted only to the bands that start above the last text row.
  bool sixelStopsAboveTheLastRow = false;
};

// How the shell in the terminal runs the program.
struct ShellSetting {
  // DECSDM set (CSI ? 80 h) before the program, as a sixel viewer that wants images at
  // the top left leaves it.
  bool setSixelDisplayMode = false;
  // The shell runs the program as a job (set -m): Ctrl+Z stops it, the shell reads the
  // sixel display mode meanwhile and continues it (fg).
  bool jobControl = false;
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

  void Start(ShellSetting setting = {}) {
    // The terminal's sixel display mode (DECSDM) asked for with DECRQM before and after
    // the program: its answer, ESC [ ? 80 ; Ps $ y, is nine bytes.
    const std::string askDecsdm =
        "stty -echo -icanon min 0 time 20; printf '\\033[?80$p'; "
        "dd bs=1 count=9 2>/dev/null | od -An -c | tr -s ' ' > ";
    const std::string continueAfterStop = "if [ $status -eq 148 ]; then\n" + askDecsdm +
                                          // Whole once it appears.
                                          "decsdm.tmp; mv decsdm.tmp decsdm.stopped\n"
                                          "stty \"$(cat stty.saved)\"\n"
                                          "fg >/dev/null\n"
                                          "status=$?\n"
                                          "fi\n";
    directory_.Write(
        "run.sh", "cd " + directory_.path().string() +
                      "\n"
                      // Ctrl+C reaches the whole foreground group; the
                      // shell stays to report.
                      "trap : INT\n"
                      "trap : TERM\n" +
                      (setting.jobControl ? "set -m\n" : "") + "stty -g > stty.saved\n" +
                      (setting.setSixelDisplayMode ? "printf '\\033[?80h'\n" : "") + askDecsdm +
                      "decsdm.before\n" +
                      "stty \"$(cat stty.saved)\"\n"
                      // rows, columns, width and height in pixels
                      "python3 -c 'import fcntl, struct, termios; print(*struct."
                      "unpack(\"HHHH\", fcntl.ioctl(0, termios.TIOCGWINSZ, "
                      "bytes(8))))' > winsize\n"
                      "sh -c 'echo $$ > pid; exec \"$0\" \"$@\"' \"$@\"\n"
                      "status=$?\n" +
                      (setting.jobControl ? continueAfterStop : "") + askDecsdm + "decsdm.after\n" +
                      "echo $status > status.tmp; mv status.tmp status\n");
    std::vector<std::string> argv =
        (defaultSize_ ? GetParam().defaultSizeArgv : GetParam().argv)(directory_);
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
        // Terminals keep a border of a few pixels around their cells, and kitty
        // centres the cells in a window that is no whole number of them.
        std::string fewest;
        int fewestCount = 0;
        for (int top = 0; top <= 8; ++top) {
          for (int left = 0; left <= 8; ++left) {
            std::string differences =
                Differences(*seen, left, top, *expected, GetParam().tolerance, cursor);
            if (differences.empty()) {
              pictureLeft_ = left;
              pictureTop_ = top;
              return "";
            }
            // The message starts with the count, or is about the size.
            const int count = std::isdigit(static_cast<unsigned char>(differences[0]))
                                  ? std::stoi(differences)
                                  : kWidth * kHeight;
            if (fewest.empty() || count < fewestCount) {
              fewestCount = count;
              fewest =
                  "at " + std::to_string(left) + "," + std::to_string(top) + ": " + differences;
            }
          }
        }
        last = fewest;
      }
      std::this_thread::sleep_for(50ms);
    }
    return snapshot + ": " + last;
  }

  // Sixel display mode as the terminal had it before the program (reset in xterm, unless
  // the test set it).
  void ExpectModesAsFound(const char* xtermBefore = "? 8 0 ; 2 $ y") {
    const std::string before = ReadFile(directory_.path() / "decsdm.before");
    if (std::string(GetParam().name).starts_with("xterm_vt340")) {
      EXPECT_NE(before.find(xtermBefore), std::string::npos) << "DECRQM answered: " << before;
    }
    EXPECT_EQ(ReadFile(directory_.path() / "decsdm.after"), before);
  }

  // Waits until the window shows the snapshot shrunk to fit the terminal's pixels:
  // every pixel of it one of the snapshot's colours that it covers (sixel colours to
  // within their percent steps), the cursor's cells aside; empty when it does.
  std::string WaitForShrunkPicture(const std::string& snapshot, Cell cursor,
                                   std::chrono::milliseconds timeout = 15s) {
    std::optional<CapturedImage> expected = ReadPng(directory_.path() / snapshot);
    if (!expected) return "the harness wrote no " + snapshot;
    int rows = 0, columns = 0, widthPx = 0, heightPx = 0;
    // Written before the program starts, once the terminal runs the script.
    auto giveUpOnSize = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < giveUpOnSize &&
           !std::filesystem::exists(directory_.path() / "pid")) {
      std::this_thread::sleep_for(20ms);
    }
    std::istringstream(ReadFile(directory_.path() / "winsize")) >> rows >> columns >> widthPx >>
        heightPx;
    // What whole cells of the terminal hold: xterm counts its border in its size.
    const int cellHeightPx = heightPx / std::max(1, rows);
    const ShrunkSize size = ShrunkPictureSize(
        widthPx / std::max(1, columns) * columns,
        GetParam().sixelStopsAboveTheLastRow
            ? std::min(cellHeightPx * rows, SixelPaintedHeight(rows, cellHeightPx))
            : cellHeightPx * rows);
    if (size.empty())
      return "no shrunk picture for " + std::to_string(widthPx) + "x" + std::to_string(heightPx);
    auto sourceX = [&](int x) { return x * kWidth / size.width; };
    auto sourceY = [&](int y) { return y * kHeight / size.height; };
    std::string last = "nothing captured";
    auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < giveUp) {
      std::optional<CapturedImage> seen = x11_->Capture(std::stoul(window_));
      int fewest = size.width * size.height + 1;
      for (int top = 0; seen && top <= 8; ++top) {
        for (int left = 0; left <= 8; ++left) {
          if (seen->width < left + size.width || seen->height < top + size.height) continue;
          int differing = 0;
          for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
              if (std::abs(sourceY(y) / 16 + 1 - cursor.row) <= 1 &&
                  std::abs(sourceX(x) / 8 + 1 - cursor.column) <= 1)
                continue;
              const uint8_t* shown =
                  &seen->rgb[(static_cast<size_t>(y + top) * seen->width + x + left) * 3];
              // Within what it covers, channel by channel: one of those colours, or
              // their mean where the picture is smoothed.
              int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
              for (int sy = sourceY(y); sy * size.height < (y + 1) * kHeight; ++sy) {
                for (int sx = sourceX(x); sx * size.width < (x + 1) * kWidth; ++sx) {
                  const uint8_t* want = &expected->rgb[(static_cast<size_t>(sy) * kWidth + sx) * 3];
                  for (int channel = 0; channel < 3; ++channel) {
                    low[channel] = std::min<int>(low[channel], want[channel]);
                    high[channel] = std::max<int>(high[channel], want[channel]);
                  }
                }
              }
              bool covered = true;
              for (int channel = 0; channel < 3; ++channel) {
                if (shown[channel] < low[channel] - GetParam().tolerance ||
                    shown[channel] > high[channel] + GetParam().tolerance)
                  covered = false;
              }
              differing += !covered;
            }
          }
          if (differing == 0) return "";
          if (differing >= fewest) continue;
          fewest = differing;
          last = std::to_string(differing) + " pixels of " + std::to_string(size.width) + "x" +
                 std::to_string(size.height) + " differ at " + std::to_string(left) + "," +
                 std::to_string(top);
        }
      }
      std::this_thread::sleep_for(50ms);
    }
    return snapshot + ": " + last;
  }

  // Waits until the cell of the picture at cursor (found by WaitForPicture) has shown
  // two different things: the cursor drawn in the picture, blinking.
  bool CursorBlinksInThePicture(Cell cursor, std::chrono::milliseconds timeout = 5s) {
    std::optional<std::vector<uint8_t>> first;
    auto giveUp = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < giveUp) {
      if (std::optional<CapturedImage> seen = x11_->Capture(std::stoul(window_))) {
        std::vector<uint8_t> cell;
        for (int y = (cursor.row - 1) * 16; y < cursor.row * 16; ++y) {
          for (int x = (cursor.column - 1) * 8; x < cursor.column * 8; ++x) {
            const size_t at =
                (static_cast<size_t>(y + pictureTop_) * seen->width + x + pictureLeft_) * 3;
            cell.insert(cell.end(), &seen->rgb[at], &seen->rgb[at] + 3);
          }
        }
        if (!first) first = cell;
        if (cell != *first) return true;
      }
      std::this_thread::sleep_for(30ms);
    }
    return false;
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
  bool defaultSize_ = false;
  // Where WaitForPicture last found the picture in the window.
  int pictureLeft_ = 0;
  int pictureTop_ = 0;
};

// The tests at each terminal's own default size, where a terminal may stand at more
// than one (xterm's cells of 6 x 13 and of 7 x 15).
class TerminalPixelsAtDefaultSize : public TerminalPixels {};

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
  // Drawn by the picture, as in the window: kitty hides its own cursor under images.
  EXPECT_TRUE(CursorBlinksInThePicture(Cell{13, 30}));
  // The answer's line alone changes: a small image over the last.
  Key("1");
  ASSERT_EQ(WaitForPicture("right.png", Cell{1, 1}), "");
  Key("ctrl+c");
  EXPECT_EQ(ExitStatus(), 130);
  ExpectModesAsFound();
}

TEST_P(TerminalPixels, SigtermLeavesTheModesAsFound) {
  directory_.Write("script", "snapshot menu.png\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, directory_.path());
  ASSERT_EQ(headless.status, 3) << headless.err;
  Start();
  ASSERT_EQ(WaitForPicture("menu.png", Cell{23, 77}), "");
  ASSERT_TRUE(std::filesystem::exists(directory_.path() / "pid"));
  kill(std::stoi(ReadFile(directory_.path() / "pid")), SIGTERM);
  EXPECT_EQ(ExitStatus(), 143);
  ExpectModesAsFound();
}

// Started with sixel display mode set: quitting from the menu leaves it set.
TEST_P(TerminalPixels, ASetSixelDisplayModeIsLeftSet) {
  directory_.Write("script", "snapshot menu.png\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, directory_.path());
  ASSERT_EQ(headless.status, 3) << headless.err;
  Start({.setSixelDisplayMode = true});
  ASSERT_EQ(WaitForPicture("menu.png", Cell{23, 77}), "");
  const std::string before = ReadFile(directory_.path() / "decsdm.before");
  // kitty has no such mode: it answers after the program as it did before.
  if (std::string(GetParam().name) != "kitty") {
    EXPECT_NE(before.find("? 8 0 ; 1 $ y"), std::string::npos) << "DECRQM answered: " << before;
  }
  Key("4");
  EXPECT_EQ(ExitStatus(), 0);
  ExpectModesAsFound("? 8 0 ; 1 $ y");
}

// Ctrl+Z hands the terminal back with the sixel display mode as found (set here, as a
// reset one would be found anyway after a stop that reset it), and fg draws the
// picture again; the quit then leaves the mode as found too.
TEST_P(TerminalPixels, CtrlZGivesTheModesBackAndFgDrawsThePictureAgain) {
  directory_.Write("script", "snapshot menu.png\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, directory_.path());
  ASSERT_EQ(headless.status, 3) << headless.err;
  Start({.setSixelDisplayMode = true, .jobControl = true});
  ASSERT_EQ(WaitForPicture("menu.png", Cell{23, 77}), "");
  Key("ctrl+z");
  ASSERT_TRUE(
      WaitUntil([&] { return std::filesystem::exists(directory_.path() / "decsdm.stopped"); }, 10s))
      << "the program was not stopped";
  EXPECT_EQ(ReadFile(directory_.path() / "decsdm.stopped"),
            ReadFile(directory_.path() / "decsdm.before"));
  // Taken again: the whole picture, drawn anew.
  ASSERT_EQ(WaitForPicture("menu.png", Cell{23, 77}), "");
  Key("4");
  EXPECT_EQ(ExitStatus(), 0);
  ExpectModesAsFound("? 8 0 ; 1 $ y");
}

// Started at the terminal's own size, smaller than one picture: the picture shrinks
// to fit, follows the program, and is whole again once the window is large enough.
// Where the default size holds the picture, it is whole from the start.
TEST_P(TerminalPixelsAtDefaultSize, ThePictureShrinksAndGrowsBack) {
  // 富士山は日本一高い山である。,1
  directory_.Write("TF.QST",
                   "\x95\x78\x8E\x6D\x8E\x52\x82\xCD\x93\xFA\x96\x7B\x88\xEA\x8D\x82\x82\xA2"
                   "\x8E\x52\x82\xC5\x82\xA0\x82\xE9\x81\x42,1\r\n");
  directory_.Write("script", "snapshot menu.png\nkey 1\nsnapshot question.png\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, directory_.path());
  ASSERT_EQ(headless.status, 3) << headless.err;
  defaultSize_ = true;
  Start();
  if (GetParam().wholeAtDefaultSize) {
    ASSERT_EQ(WaitForPicture("menu.png", Cell{23, 77}), "");
    Key("1");
    ASSERT_EQ(WaitForPicture("question.png", Cell{13, 30}), "");
    Key("ctrl+c");
    EXPECT_EQ(ExitStatus(), 130);
    ExpectModesAsFound();
    return;
  }
  ASSERT_EQ(WaitForShrunkPicture("menu.png", Cell{23, 77}), "");
  Key("1");
  ASSERT_EQ(WaitForShrunkPicture("question.png", Cell{13, 30}), "");
  Xdotool(display_->name(), {"windowsize", "--sync", window_, "720", "480"});
  ASSERT_EQ(WaitForPicture("question.png", Cell{13, 30}), "");
  Key("ctrl+c");
  EXPECT_EQ(ExitStatus(), 130);
  ExpectModesAsFound();
}

// A whole test played at the terminal's own size, from the menu through both
// questions to the results, each picture as the harness drew it (shrunk where the
// terminal's pixels hold less than one).
TEST_P(TerminalPixelsAtDefaultSize, AWholeTestIsPlayedToTheResults) {
  // 富士山は日本一高い山である。,1 / Water boils at 50 degrees,2
  directory_.Write("TF.QST",
                   "\x95\x78\x8E\x6D\x8E\x52\x82\xCD\x93\xFA\x96\x7B\x88\xEA\x8D\x82\x82\xA2"
                   "\x8E\x52\x82\xC5\x82\xA0\x82\xE9\x81\x42,1\r\n"
                   "Water boils at 50 degrees,2\r\n");
  directory_.Write("script",
                   "snapshot menu.png\nkey 1\nsnapshot first.png\nkey 1\nwait 3\n"
                   "snapshot second.png\nkey 2\nwait 5\nsnapshot results.png\n");
  ProgramRun headless = RunTfquiz({"--script=script"}, directory_.path());
  ASSERT_EQ(headless.status, 3) << headless.err;
  defaultSize_ = true;
  Start();
  const auto shows = [&](const std::string& snapshot, Cell cursor) {
    return GetParam().wholeAtDefaultSize ? WaitForPicture(snapshot, cursor, 20s)
                                         : WaitForShrunkPicture(snapshot, cursor, 20s);
  };
  ASSERT_EQ(shows("menu.png", Cell{23, 77}), "");
  Key("1");
  ASSERT_EQ(shows("first.png", Cell{13, 30}), "");
  Key("1");
  // After the judgement's pause.
  ASSERT_EQ(shows("second.png", Cell{13, 30}), "");
  Key("2");
  ASSERT_EQ(shows("results.png", Cell{1, 1}), "");
  Key("ctrl+c");
  EXPECT_EQ(ExitStatus(), 130);
  ExpectModesAsFound();
}

// Each terminal with its own font (fontconfig knows no other) and size; the
// picture's 640 x 400 fits in its cells.
std::vector<std::string> XtermVt340(const TemporaryDirectory&) {
  return {"xterm",     "-ti",    "vt340",
          "-u8",       "-fa",    std::string(kTerminalFontFamily) + ":pixelsize=12",
          "-geometry", "110x32", "-e"};
}

// xterm's own default: 80 x 24 cells of 6 x 13 (its "fixed" font), 480 x 312 pixels;
// the test's font at the size that gives the same cells.
std::vector<std::string> XtermVt340AtItsDefaultSize(const TemporaryDirectory&) {
  return {"xterm", "-ti", "vt340", "-u8", "-fa", std::string(kTerminalFontFamily) + ":pixelsize=10",
          "-e"};
}

// xterm's 80 x 24 in 7 x 15 cells (560 x 360 pixels), where it leaves the last text
// row's lower 12 pixel rows unpainted under a sixel image: the picture shrinks to the
// 348 rows above them.
std::vector<std::string> XtermVt340AtItsDefaultSizeIn7x15Cells(const TemporaryDirectory&) {
  return {"xterm", "-ti", "vt340", "-u8", "-fa", std::string(kTerminalFontFamily) + ":pixelsize=12",
          "-e"};
}

std::vector<std::string> Kitty(const TemporaryDirectory& directory) {
  return {"kitty", "--config", WriteKittyConfiguration(directory, 700, 460).string()};
}

// kitty's own default window: 640 x 400, less what its cells leave over.
std::vector<std::string> KittyAtItsDefaultSize(const TemporaryDirectory& directory) {
  return {"kitty", "--config", WriteKittyConfiguration(directory, 640, 400).string()};
}

std::vector<std::string> Mlterm(const TemporaryDirectory& directory) {
  WriteMltermConfiguration(directory, 12);
  return {"mlterm", "-g", "110x32", "-e"};
}

// mlterm's own default: 80 x 24 cells of its 16-pixel font.
std::vector<std::string> MltermAtItsDefaultSize(const TemporaryDirectory& directory) {
  WriteMltermConfiguration(directory, 16);
  return {"mlterm", "-e"};
}

// Sixel colours are whole percent: a channel comes back within 1 of 255/100.
const Terminal kXtermVt340{.name = "xterm_vt340",
                           .argv = XtermVt340,
                           .defaultSizeArgv = XtermVt340AtItsDefaultSize,
                           .windowClass = "xterm",
                           .tolerance = 1,
                           .sixelStopsAboveTheLastRow = true};
// The same xterm at another default size: its cells of 7 x 15 leave a strip under
// the last text row that xterm paints no sixel in.
const Terminal kXtermVt340In7x15Cells{.name = "xterm_vt340_7x15",
                                      .argv = XtermVt340,
                                      .defaultSizeArgv = XtermVt340AtItsDefaultSizeIn7x15Cells,
                                      .windowClass = "xterm",
                                      .tolerance = 1,
                                      .sixelStopsAboveTheLastRow = true};
const Terminal kKitty{.name = "kitty",
                      .argv = Kitty,
                      .defaultSizeArgv = KittyAtItsDefaultSize,
                      .windowClass = "kitty",
                      .tolerance = 0};
const Terminal kMlterm{.name = "mlterm",
                       .argv = Mlterm,
                       .defaultSizeArgv = MltermAtItsDefaultSize,
                       .windowClass = "mlterm",
                       .tolerance = 1,
                       .wholeAtDefaultSize = true};

std::string TerminalName(const ::testing::TestParamInfo<Terminal>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPixels, ::testing::Values(kXtermVt340, kKitty, kMlterm),
                         TerminalName);
INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPixelsAtDefaultSize,
                         ::testing::Values(kXtermVt340, kXtermVt340In7x15Cells, kKitty, kMlterm),
                         TerminalName);

}  // namespace
}  // namespace tfquiz::testing
