// The program in a real window on a virtual X display: keys sent with xdotool, the
// window's pixels compared with the harness's snapshots of the same moments, the
// beeper's samples from SDL's disk driver measured against the music timeline, and the
// ways out of the window.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>
#include <sstream>

#include "e2e/png_file.h"
#include "e2e/window_program.h"
#include "e2e/x11_test_client.h"
#include "host/audio/waveform_analysis.h"
#include "host/text/host_text.h"
#include "support/full_file_system.h"
#include "support/process_state.h"
#include "support/signal_latency.h"

namespace tfquiz::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kDiskSampleRateHz = 48000;  // what the beeper asks of SDL's disk driver

std::string ShiftJis(const std::string& utf8) { return Utf8ToShiftJis(utf8).value(); }
int64_t Samples(double lengthSeconds) { return std::llround(lengthSeconds * kDiskSampleRateHz); }

// Two questions, both true: 1 is right and 2 is wrong for each.
const char kTwoQuestions[] =
    "富士山は日本一高い山である。,1\r\n"
    "月は地球の周りを回っている。,1\r\n";

// The disk driver's file: 16-bit samples in the machine's byte order.
std::vector<int16_t> ReadSamples(const std::filesystem::path& path) {
  std::string raw = ReadFile(path);
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  return samples;
}

// The picture shown at (x, y) in a window, scale times its size, back at 640 x 400;
// nothing unless every block of scale x scale pixels is of one colour, as
// nearest-neighbour gives, and the window is black around it.
std::optional<CapturedImage> ScaledBackAt(const CapturedImage& window, int left, int top,
                                          int scale) {
  if (left < 0 || top < 0 || left + kWidth * scale > window.width ||
      top + kHeight * scale > window.height) {
    return std::nullopt;
  }
  CapturedImage picture{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight * 3)};
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const uint8_t* from = &window.rgb[(static_cast<size_t>(y) * window.width + x) * 3];
      int px = x - left, py = y - top;
      if (px < 0 || py < 0 || px >= kWidth * scale || py >= kHeight * scale) {
        if (from[0] || from[1] || from[2]) return std::nullopt;
        continue;
      }
      uint8_t* to = &picture.rgb[(static_cast<size_t>(py / scale) * kWidth + px / scale) * 3];
      if (px % scale == 0 && py % scale == 0) {
        std::copy(from, from + 3, to);
      } else if (!std::equal(from, from + 3, to)) {
        return std::nullopt;
      }
    }
  }
  return picture;
}

// The picture in a window scale times its size, back at 640 x 400.
std::optional<CapturedImage> ScaledBack(const CapturedImage& window, int scale) {
  if (window.width != kWidth * scale || window.height != kHeight * scale) return std::nullopt;
  return ScaledBackAt(window, 0, 0, scale);
}

// Where two pictures differ, for a failure message; empty when they are the same
// outside the cell (1-based row and column) given as mask.
std::string Differences(const CapturedImage& seen, const CapturedImage& expected,
                        std::optional<std::pair<int, int>> maskedCell = std::nullopt) {
  if (seen.width != expected.width || seen.height != expected.height) {
    return "size " + std::to_string(seen.width) + "x" + std::to_string(seen.height);
  }
  int count = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < seen.height; ++y) {
    for (int x = 0; x < seen.width; ++x) {
      if (maskedCell && y / 16 + 1 == maskedCell->first && x / 8 + 1 == maskedCell->second)
        continue;
      size_t at = (static_cast<size_t>(y) * seen.width + x) * 3;
      if (std::equal(&seen.rgb[at], &seen.rgb[at] + 3, &expected.rgb[at])) continue;
      if (count++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ, the first at x " + std::to_string(firstX) +
         " y " + std::to_string(firstY) + " (text row " + std::to_string(firstY / 16 + 1) +
         ", column " + std::to_string(firstX / 8 + 1) + ")";
}

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    display_.emplace();
    ASSERT_TRUE(display_->ready()) << "Xvfb did not start";
    x11_.emplace(display_->name());
    ASSERT_TRUE(x11_->connected()) << "cannot read from the X display";
    // The Japanese file name typed below: 問題.
    ASSERT_TRUE(x11_->GiveKeysTo({U'問', U'題'}));
  }

  // Runs the same keys headless first, for its snapshots and sound dump.
  ProgramRun RunHeadless(const std::string& script) {
    directory_.Write("script", script);
    return RunTfquiz({"--script=script"}, directory_.path());
  }

  // Starts the program in a window and waits until its window shows the snapshot: the
  // window is mapped for good (SDL may make it anew for a renderer) and its first
  // frames are presented. Then gives it the keyboard.
  WindowProgram& StartWindow(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment,
                             const std::string& firstSnapshot) {
    std::optional<CapturedImage> expected = ReadPng(directory_.path() / firstSnapshot);
    return StartWindowShowing(arguments, environment, [&](unsigned long window) {
      return PictureDifference(window, expected, ScaleOf(arguments));
    });
  }

  // The same, with what the window must show first told by shown: "" when it does.
  WindowProgram& StartWindowShowing(const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& environment,
                                    const std::function<std::string(unsigned long)>& shown) {
    program_.emplace(display_->name(), arguments, directory_.path(), environment);
    window_ = 0;
    std::string last = "no window";
    WaitUntil(
        [&] {
          if (program_->Exited(milliseconds(0))) return true;
          unsigned long window = x11_->ViewableWindowOf(program_->pid());
          if (window == 0) return false;
          last = shown(window);
          if (!last.empty()) return false;
          window_ = window;
          return true;
        },
        kStartTimeout, milliseconds(30));
    EXPECT_NE(window_, 0u) << last << "; " << program_->err();
    if (window_ != 0) program_->Focus(window_);
    return *program_;
  }

  static int ScaleOf(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
      if (argument.rfind("--scale=", 0) == 0 && argument != "--scale=fit")
        return std::stoi(argument.substr(8));
    }
    return 1;
  }

  // "" when the window shows the picture, else what differs.
  std::string PictureDifference(unsigned long window, const std::optional<CapturedImage>& expected,
                                int scale) {
    if (!expected) return "the harness wrote no snapshot";
    std::optional<CapturedImage> seen = x11_->Capture(window);
    if (!seen) return "nothing captured";
    std::optional<CapturedImage> picture = ScaledBack(*seen, scale);
    if (!picture) return "not a whole-number scaling of the picture";
    return Differences(*picture, *expected);
  }

  // Waits until the window shows the snapshot (blinking may hold it back a moment);
  // empty when it does, else what differed last.
  std::string WaitForPicture(const std::string& snapshot, int scale,
                             milliseconds timeout = kPictureTimeout) {
    std::optional<CapturedImage> expected = ReadPng(directory_.path() / snapshot);
    std::string last;
    bool shown = WaitUntil(
        [&] {
          last = PictureDifference(window_, expected, scale);
          return last.empty();
        },
        timeout, milliseconds(30));
    return shown ? "" : snapshot + ": " + last;
  }

  // "" when the window, of the given size, shows the picture at (x, y), scale times
  // its size, black around it; else what differs.
  std::string PictureInDifference(unsigned long window,
                                  const std::optional<CapturedImage>& expected, int windowWidth,
                                  int windowHeight, int x, int y, int scale) {
    if (!expected) return "the harness wrote no snapshot";
    std::optional<CapturedImage> seen = x11_->Capture(window);
    if (!seen) return "nothing captured";
    if (seen->width != windowWidth || seen->height != windowHeight)
      return "a window of " + std::to_string(seen->width) + "x" + std::to_string(seen->height);
    std::optional<CapturedImage> picture = ScaledBackAt(*seen, x, y, scale);
    if (!picture) {
      return "not the picture at " + std::to_string(scale) + " times at " + std::to_string(x) +
             "," + std::to_string(y) + " with black around it";
    }
    return Differences(*picture, *expected);
  }

  std::string WaitForPictureIn(const std::string& snapshot, int windowWidth, int windowHeight,
                               int x, int y, int scale, milliseconds timeout = kPictureTimeout) {
    std::optional<CapturedImage> expected = ReadPng(directory_.path() / snapshot);
    std::string last;
    bool shown = WaitUntil(
        [&] {
          last = PictureInDifference(window_, expected, windowWidth, windowHeight, x, y, scale);
          return last.empty();
        },
        timeout, milliseconds(30));
    return shown ? "" : snapshot + ": " + last;
  }

  // Waits until the program's standard error holds a whole line starting with prefix,
  // after as many earlier ones as skipped; the rest of that line, or nothing after the
  // timeout.
  std::optional<std::string> WaitForErrLine(const std::string& prefix, int skipped = 0,
                                            milliseconds timeout = kPictureTimeout) {
    std::optional<std::string> line;
    WaitUntil(
        [&] {
          std::string err = program_->err();
          size_t at = err.find(prefix);
          for (int skip = 0; skip < skipped && at != std::string::npos; ++skip)
            at = err.find(prefix, at + 1);
          if (at == std::string::npos || err.find('\n', at) == std::string::npos) return false;
          size_t from = at + prefix.size();
          line = err.substr(from, err.find('\n', at) - from);
          return true;
        },
        timeout);
    return line;
  }

  // Generous: they are only reached when something is wrong, and a loaded machine
  // with a sanitizer build starts slowly.
  static constexpr milliseconds kStartTimeout = seconds(30);
  static constexpr milliseconds kPictureTimeout = seconds(10);

  void CloseWindow() { x11_->RequestClose(window_); }

  TemporaryDirectory directory_;
  std::optional<XvfbDisplay> display_;
  std::optional<X11TestClient> x11_;
  std::optional<WindowProgram> program_;
  unsigned long window_ = 0;
};

TEST_F(WindowEndToEnd, TheWindowShowsWhatTheHarnessSnapshotsAtTheSameMoments) {
  directory_.Write("問題.QST", ShiftJis(kTwoQuestions));
  ProgramRun headless = RunHeadless(
      "snapshot menu.png\n"
      "key 3\ntype 問題.QST\nkey Enter\nsnapshot file.png\n"
      "key 1\nsnapshot question.png\n"
      "key 1\nsnapshot right.png\n"
      "key Esc\nsnapshot results.png\n"
      "key Space\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;

  constexpr int kScale = 2;
  WindowProgram& program = StartWindow({"--scale=2"}, {"SDL_AUDIODRIVER=dummy"}, "menu.png");
  ASSERT_NE(window_, 0u);

  // F12 writes what the window shows; the cursor's blink phase may differ.
  program.Key("F12");
  std::string shotLine;
  WaitUntil(
      [&] {
        std::string err = program.err();
        size_t at = err.find("tfquiz: screenshot saved as ");
        if (at == std::string::npos || err.find('\n', at) == std::string::npos) return false;
        shotLine = err.substr(at, err.find('\n', at) - at);
        return true;
      },
      kPictureTimeout);
  ASSERT_NE(shotLine, "") << program.err();
  std::string shotName = shotLine.substr(std::string("tfquiz: screenshot saved as ").size());
  std::optional<CapturedImage> shot = ReadPng(directory_.path() / shotName);
  ASSERT_TRUE(shot) << shotName;
  EXPECT_EQ(Differences(*shot, *ReadPng(directory_.path() / "menu.png"), std::make_pair(23, 77)),
            "");

  // A file name in Japanese, typed as text input.
  program.Key("3");
  program.Type("問題.QST");
  program.Key("Return");
  EXPECT_EQ(WaitForPicture("file.png", kScale), "");
  program.Key("1");
  EXPECT_EQ(WaitForPicture("question.png", kScale), "");
  program.Key("1");
  EXPECT_EQ(WaitForPicture("right.png", kScale), "");
  program.Key("Escape");
  EXPECT_EQ(WaitForPicture("results.png", kScale), "");

  CloseWindow();
  EXPECT_EQ(program.Exited(seconds(5)), 0) << program.err();
}

// One entry of the harness's sound dump.
struct TimelineEntry {
  double startSeconds, frequencyHz, soundingSeconds, lengthSeconds;
};

std::vector<TimelineEntry> SoundTimeline(const ProgramRun& run) {
  std::vector<TimelineEntry> entries;
  for (const Dump& dump : SplitDumps(run.out)) {
    if (dump.name != "sound") continue;
    for (const std::string& line : dump.lines) {
      TimelineEntry entry{};
      std::istringstream(line) >> entry.startSeconds >> entry.frequencyHz >>
          entry.soundingSeconds >> entry.lengthSeconds;
      entries.push_back(entry);
    }
  }
  return entries;
}

// Entries that sound without a break between them, as one run of sound.
std::vector<std::vector<TimelineEntry>> UnbrokenRuns(const std::vector<TimelineEntry>& entries) {
  std::vector<std::vector<TimelineEntry>> runs;
  for (const TimelineEntry& entry : entries) {
    if (entry.frequencyHz == 0) continue;
    const TimelineEntry* last = runs.empty() ? nullptr : &runs.back().back();
    if (last &&
        std::abs(last->startSeconds + last->soundingSeconds - entry.startSeconds) < 0.0002) {
      runs.back().push_back(entry);
    } else {
      runs.push_back({entry});
    }
  }
  return runs;
}

TEST_F(WindowEndToEnd, TheBeeperPlaysTheMusicTimelineSampleForSample) {
  directory_.Write("TF.QST", ShiftJis(kTwoQuestions));
  ProgramRun headless = RunHeadless(
      "snapshot title.png\nkey 1\nsnapshot question1.png\n"
      "wait 0.5\nkey 1\nsnapshot right.png\n"  // the sweep has ended, as in the window
      "key Space\nsnapshot question2.png\n"
      "key 2\nsnapshot wrong.png\n"
      "key Esc\nsnapshot results.png\nsound\n"
      "key Space\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::vector<std::vector<TimelineEntry>> runs = UnbrokenRuns(SoundTimeline(headless));
  // The closing sweep, E-C for the right answer, C for the wrong one, G-F-E-D-C.
  ASSERT_EQ(runs.size(), 9u) << headless.out;
  ASSERT_EQ(runs[0].size(), 1000u);

  std::filesystem::path audioPath = directory_.path() / "beeper.raw";
  WindowProgram& program =
      StartWindow({"--scale=1"},
                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audioPath.string()}, "title.png");
  ASSERT_NE(window_, 0u);
  program.Key("1");
  // The sweep plays while the banner shrinks, with 38 tones of 1/600 s queued ahead at
  // most: the test keeps off the display until the file holds all of it and a little
  // more, so that its own requests cannot hold the program up meanwhile. An answer
  // pressed after the sweep starts a tune of its own, as in the harness.
  const double sweepSeconds =
      runs[0].back().startSeconds + runs[0].back().soundingSeconds - runs[0][0].startSeconds;
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::vector<int16_t> samples = ReadSamples(audioPath);
        std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
        return !spans.empty() && static_cast<int64_t>(samples.size()) >=
                                     spans[0].begin + Samples(sweepSeconds + 0.05);
      },
      kStartTimeout))
      << "the sweep was never written; " << program.err();
  EXPECT_EQ(WaitForPicture("question1.png", 1), "");
  program.Key("1");
  EXPECT_EQ(WaitForPicture("right.png", 1), "");
  // The pause ends on a key; the next question waits for the tune's last note.
  program.Key("space");
  EXPECT_EQ(WaitForPicture("question2.png", 1), "");
  program.Key("2");
  EXPECT_EQ(WaitForPicture("wrong.png", 1), "");
  program.Key("Escape");
  EXPECT_EQ(WaitForPicture("results.png", 1), "");
  // The results' tune follows the wrong answer's note, which has just begun: let both
  // play out, by the samples written, before closing.
  uintmax_t bytesAtResults = std::filesystem::file_size(audioPath);
  uintmax_t bytesWanted = bytesAtResults + 2 * Samples(1.0 + 1.5 + 0.1);
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::file_size(audioPath) >= bytesWanted; },
                        kPictureTimeout))
      << "the tunes were never written";
  CloseWindow();
  ASSERT_EQ(program.Exited(seconds(5)), 0) << program.err();

  std::vector<int16_t> samples = ReadSamples(audioPath);
  std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
  std::ostringstream heard;
  for (const SoundSpan& span : spans) {
    heard << static_cast<double>(span.begin) / kDiskSampleRateHz << " s for "
          << static_cast<double>(span.length()) / kDiskSampleRateHz << " s at "
          << MeasuredFrequencyHz(samples, span.begin, span.end, kDiskSampleRateHz) << " Hz\n";
  }
  ASSERT_EQ(spans.size(), runs.size()) << heard.str();

  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i) + " at " + std::to_string(runs[i][0].startSeconds));
    const std::vector<TimelineEntry>& run = runs[i];
    double soundingSeconds =
        run.back().startSeconds + run.back().soundingSeconds - run[0].startSeconds;
    // The dump's times have four decimals: half a sample each way.
    EXPECT_NEAR(spans[i].length(), Samples(soundingSeconds), run.size() == 1 ? 2 : 10);
    if (run.size() == 1) {
      EXPECT_NEAR(MeasuredFrequencyHz(samples, spans[i].begin, spans[i].end, kDiskSampleRateHz),
                  run[0].frequencyHz, run[0].frequencyHz * 0.003);
    }
    // A run that follows the last one's end directly starts its length after it.
    if (i > 0) {
      const TimelineEntry& before = runs[i - 1].back();
      if (std::abs(before.startSeconds + before.lengthSeconds - run[0].startSeconds) < 0.0002) {
        EXPECT_NEAR(spans[i].begin - spans[i - 1].begin,
                    Samples(run[0].startSeconds - runs[i - 1][0].startSeconds), 2);
      }
    }
  }

  // The sweep, fifty tones at a time: the cycles its frequencies make in their time.
  const std::vector<TimelineEntry>& sweep = runs[0];
  for (size_t group = 0; group < 20; ++group) {
    SCOPED_TRACE("sweep tones from " + std::to_string(sweep[group * 50].frequencyHz));
    double expectedCycles = 0;
    for (size_t tone = group * 50; tone < group * 50 + 50; ++tone) {
      // Each tone's time from the starts, whose rounding evens out, not from its own
      // rounded length.
      double toneSeconds = tone + 1 < sweep.size()
                               ? sweep[tone + 1].startSeconds - sweep[tone].startSeconds
                               : sweep[tone].soundingSeconds;
      expectedCycles += sweep[tone].frequencyHz * toneSeconds;
    }
    int64_t begin =
        spans[0].begin + Samples(sweep[group * 50].startSeconds - sweep[0].startSeconds);
    int64_t end =
        group == 19
            ? spans[0].end
            : spans[0].begin + Samples(sweep[group * 50 + 50].startSeconds - sweep[0].startSeconds);
    double halfCycles = static_cast<double>(ZeroCrossings(samples, begin, end).size());
    EXPECT_NEAR(halfCycles / 2, expectedCycles, 1.5);
  }
}

TEST_F(WindowEndToEnd, SignalsEndTheProgramWithTheirStatusAndTheWindowGoes) {
  ProgramRun headless = RunHeadless("snapshot menu.png\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  struct Case {
    int signalNumber;
    int exitStatus;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signalNumber));
    // The program waits at its menu: the signal reaches it, not its start.
    WindowProgram& program = StartWindow({"--scale=1"}, {"SDL_AUDIODRIVER=dummy"}, "menu.png");
    ASSERT_NE(window_, 0u);
    kill(program.pid(), c.signalNumber);
    EXPECT_EQ(program.Exited(kPictureTimeout), c.exitStatus) << program.err();
    EXPECT_TRUE(WaitUntil([&] { return !x11_->Exists(window_); }, kPictureTimeout))
        << "the window is gone";
  }
}

TEST_F(WindowEndToEnd, AFailedRequestOnTheDisplayDoesNotEndTheProgram) {
  ProgramRun headless = RunHeadless("snapshot menu.png\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  WindowProgram& program = StartWindow({"--scale=1"}, {"SDL_AUDIODRIVER=dummy"}, "menu.png");
  ASSERT_NE(window_, 0u);
  // A file dragged over the window from a program that has gone meanwhile: the answer
  // to the drag's position goes to a window that no longer exists, and the server says
  // so. Xlib's own handler would end the program there.
  unsigned long goneSource = x11_->GoneWindow();
  long dragVersion = 5L << 24;
  x11_->SendMessage(window_, "XdndEnter",
                    {static_cast<long>(goneSource), dragVersion,
                     static_cast<long>(x11_->AtomNamed("text/uri-list"))});
  x11_->SendMessage(window_, "XdndPosition",
                    {static_cast<long>(goneSource), 0, (10L << 16) | 10, CurrentTime,
                     static_cast<long>(x11_->AtomNamed("XdndActionCopy"))});
  // The program goes on: it still takes a key and shows what follows (each frame it
  // presents waits for the server's answers, the error among them), and it ends as a
  // closed window does.
  program.Key("3");
  std::optional<CapturedImage> menu = ReadPng(directory_.path() / "menu.png");
  EXPECT_TRUE(
      WaitUntil([&] { return !PictureDifference(window_, menu, 1).empty(); }, kPictureTimeout))
      << "the file change is asked for; " << program.err();
  CloseWindow();
  EXPECT_EQ(program.Exited(kPictureTimeout), 0) << program.err();
}

// The loader still busy when the signal comes: a read the kernel cannot interrupt or
// a parse of gigabytes. The program must end within a second all the same.
TEST_F(WindowEndToEnd, SignalsEndTheProgramInsideAReadOrAParse) {
  struct Case {
    const char* name;
    const char* tail;
    const char* hostFile;  // "": BIG.QST in the directory
    bool waitForBlockedRead;
    std::string (*unavailable)();
    int signalNumber;
    int exitStatus;
  } cases[] = {
      {"parse, SIGTERM", "/DBIG.QST", "", false, [] { return std::string(); }, SIGTERM, 143},
      {"kmsg, SIGINT", "/DC:\\PROC\\KMSG", "/proc/kmsg", true, KmsgUnavailableReason, SIGINT, 130},
  };
  // One text, then an answer field of 2 GiB of NUL bytes, scanned without a wait.
  const std::filesystem::path big = directory_.Write("BIG.QST", "a,");
  std::filesystem::resize_file(big, 2ull << 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (const std::string reason = c.unavailable(); !reason.empty()) {
      std::printf("[ SKIPPED  ] %s: %s\n", c.name, reason.c_str());
      continue;
    }
    const std::filesystem::path file = *c.hostFile ? std::filesystem::path(c.hostFile) : big;
    // The menu names the file; the harness shows it first.
    directory_.Write("menu-script", "snapshot menu-of-file.png\nkey 4\n");
    ProgramRun headless = RunTfquiz({"--script=menu-script", c.tail}, directory_.path());
    ASSERT_EQ(headless.status, 0) << headless.err;
    WindowProgram& program =
        StartWindow({"--scale=1", c.tail}, {"SDL_AUDIODRIVER=dummy"}, "menu-of-file.png");
    ASSERT_NE(window_, 0u);
    bool reached = false;
    // The kernel's log may hold more than one text takes; a later load reads on.
    for (int attempt = 0; attempt < 10 && !reached; ++attempt) {
      program.Key("1");
      reached = WaitUntil(
          [&] {
            const std::optional<int> fd = DescriptorOn(program.pid(), file);
            return fd && (!c.waitForBlockedRead || SleepsInReadOf(program.pid(), *fd));
          },
          seconds(3));
    }
    ASSERT_TRUE(reached) << "the program never came to read " << file;
    const auto signalled = std::chrono::steady_clock::now();
    kill(program.pid(), c.signalNumber);
    EXPECT_EQ(program.Exited(seconds(5)), c.exitStatus) << program.err();
    const auto took = std::chrono::steady_clock::now() - signalled;
    // Within a second of the signal, far below what the read (never) or the parse (many
    // seconds) would take; what a process that the signal ends at once takes here and
    // now is the machine's share, not the program's.
    const auto machine = ReferenceSignalLatency(c.signalNumber);
    EXPECT_LT(took - machine, seconds(1))
        << "the program took "
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
        << " ms, a process that ends at once "
        << std::chrono::duration_cast<std::chrono::milliseconds>(machine).count() << " ms";
  }
}

// F12 on a full disk: each press says why in one line, and no file is left behind.
TEST_F(WindowEndToEnd, ScreenshotsOnAFullDiskLeaveNothingBehind) {
  // The working directory's name is outside text, quoted in each line with its control
  // bytes as \xNN.
  const std::filesystem::path fullDirectory = directory_.path() / "full\x1B]0;owned\x07";
  FullFileSystem full(fullDirectory);
  if (!full.unavailable().empty()) GTEST_SKIP() << full.unavailable();
  const std::filesystem::path errPath = directory_.path() / "window-stderr";
  // The program works in the full directory; its messages go where there is room.
  const pid_t pid = StartChild({TF_BINARY, "--scale=1"}, fullDirectory,
                               {"DISPLAY=" + display_->name(), "WAYLAND_DISPLAY=", "DAT=",
                                "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
                               {}, errPath);
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        const std::string found =
            Xdotool(display_->name(), {"search", "--onlyvisible", "--pid", std::to_string(pid)});
        if (!found.empty()) window = std::stoul(found);
        return window != 0;
      },
      seconds(10)));
  Xdotool(display_->name(), {"windowfocus", "--sync", std::to_string(window)});
  const std::string line = "tfquiz: no screenshot: cannot write ";
  for (int press = 1; press <= 3; ++press) {
    Xdotool(display_->name(), {"key", "F12"});
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::string err = ReadFile(errPath);
          return std::count(err.begin(), err.end(), '\n') == press;
        },
        seconds(5)))
        << ReadFile(errPath);
  }
  Xdotool(display_->name(), {"key", "4"});
  EXPECT_EQ(WaitForChild(pid, seconds(5)), 0);
  const std::string err = ReadFile(errPath);
  size_t lines = 0;
  for (size_t at = 0; (at = err.find(line, at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 3u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
  EXPECT_NE(err.find(": No space left on device\n"), std::string::npos) << err;
  EXPECT_NE(err.find("/full\\x1b]0;owned\\x07/"), std::string::npos) << err;
  EXPECT_EQ(err.find_first_of("\x1B\x07"), std::string::npos) << err;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(fullDirectory))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"filler"});
}

// The samples SDL's disk driver has written to path, waiting until there are at least
// wanted of them; nothing when they do not come within the timeout.
std::optional<std::vector<int16_t>> DiskSamples(const std::filesystem::path& path, int64_t wanted,
                                                milliseconds timeout = seconds(30)) {
  bool written = WaitUntil(
      [&] {
        std::error_code error;
        uintmax_t bytes = std::filesystem::file_size(path, error);
        return !error && bytes >= static_cast<uintmax_t>(wanted) * 2;
      },
      timeout);
  if (!written) return std::nullopt;
  std::string raw = ReadFile(path);
  std::vector<int16_t> samples(raw.size() / 2);
  std::memcpy(samples.data(), raw.data(), samples.size() * 2);
  return samples;
}

TEST_F(WindowEndToEnd, F9MutesAndUnmutesAndTheTimingStaysTheSame) {
  directory_.Write("TF.QST", ShiftJis(kTwoQuestions));
  ProgramRun headless = RunHeadless(
      "snapshot menu.png\nkey 1\nsnapshot question1.png\n"
      "wait 0.5\nkey 1\nsnapshot right.png\n"
      "key Space\nsnapshot question2.png\n"
      "key 2\nsnapshot wrong.png\n"
      "key Esc\nsound\n"
      "key Space\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  // The closing sweep, E-C for the right answer, C for the wrong one, then the results.
  std::vector<std::vector<TimelineEntry>> runs = UnbrokenRuns(SoundTimeline(headless));
  ASSERT_GE(runs.size(), 4u) << headless.out;
  const TimelineEntry& wrongNote = runs[3][0];
  double rightTuneSeconds =
      runs[2].back().startSeconds + runs[2].back().lengthSeconds - runs[1][0].startSeconds;

  std::filesystem::path audioPath = directory_.path() / "beeper.raw";
  WindowProgram& program =
      StartWindow({"--scale=1"},
                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audioPath.string()}, "menu.png");
  ASSERT_NE(window_, 0u);
  program.Key("F9");
  program.Key("1");
  // Muted, the sweep takes its time all the same: the question follows it.
  EXPECT_EQ(WaitForPicture("question1.png", 1), "");
  program.Key("1");
  EXPECT_EQ(WaitForPicture("right.png", 1), "");
  // The right answer's tune plays out unheard before the sound comes back.
  std::optional<std::vector<int16_t>> mutedPart = DiskSamples(audioPath, 0);
  ASSERT_TRUE(mutedPart);
  ASSERT_TRUE(DiskSamples(
      audioPath, static_cast<int64_t>(mutedPart->size()) + Samples(rightTuneSeconds + 0.2)));
  program.Key("F9");
  program.Key("space");
  EXPECT_EQ(WaitForPicture("question2.png", 1), "");
  program.Key("2");
  EXPECT_EQ(WaitForPicture("wrong.png", 1), "");
  std::optional<std::vector<int16_t>> atWrong = DiskSamples(audioPath, 0);
  ASSERT_TRUE(atWrong);
  std::optional<std::vector<int16_t>> samples = DiskSamples(
      audioPath, static_cast<int64_t>(atWrong->size()) + Samples(wrongNote.lengthSeconds + 0.2));
  ASSERT_TRUE(samples);
  CloseWindow();
  ASSERT_EQ(program.Exited(kPictureTimeout), 0) << program.err();

  // Heard: the wrong answer's note alone, whole, at its pitch.
  std::vector<SoundSpan> spans = FindSoundSpans(*samples, 24);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(MeasuredFrequencyHz(*samples, spans[0].begin, spans[0].end, kDiskSampleRateHz),
              wrongNote.frequencyHz, wrongNote.frequencyHz * 0.003);
  EXPECT_NEAR(spans[0].length(), Samples(wrongNote.soundingSeconds), 2);
}

TEST_F(WindowEndToEnd, F9GivesTheSoundBackToAProgramStartedMuted) {
  directory_.Write("TF.QST", ShiftJis(kTwoQuestions));
  ProgramRun headless = RunHeadless(
      "snapshot menu.png\nkey 1\nsnapshot question1.png\nkey Esc\n"
      "sound\nkey 1\nkey Esc\nkey Space\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::vector<std::vector<TimelineEntry>> runs = UnbrokenRuns(SoundTimeline(headless));
  ASSERT_FALSE(runs.empty());
  const std::vector<TimelineEntry>& sweep = runs[0];
  double sweepSeconds =
      sweep.back().startSeconds + sweep.back().soundingSeconds - sweep[0].startSeconds;

  std::filesystem::path audioPath = directory_.path() / "beeper.raw";
  WindowProgram& program =
      StartWindow({"--scale=1", "--mute"},
                  {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audioPath.string()}, "menu.png");
  ASSERT_NE(window_, 0u);
  EXPECT_FALSE(std::filesystem::exists(audioPath)) << "muted from the start: no device";
  program.Key("F9");
  program.Key("1");
  EXPECT_EQ(WaitForPicture("question1.png", 1), "");
  std::optional<std::vector<int16_t>> samples = DiskSamples(audioPath, Samples(sweepSeconds + 0.5));
  ASSERT_TRUE(samples);
  CloseWindow();
  ASSERT_EQ(program.Exited(kPictureTimeout), 0) << program.err();
  // The whole sweep is heard, from its first tone on.
  std::vector<SoundSpan> spans = FindSoundSpans(*samples, 24);
  ASSERT_FALSE(spans.empty());
  EXPECT_NEAR(spans[0].length(), Samples(sweepSeconds), 10);
}

// The test's X server has no window manager, and a screen of this size.
constexpr int kScreenWidth = 1400;
constexpr int kScreenHeight = 900;

TEST_F(WindowEndToEnd, TheWindowIsFoundByItsJapaneseNameAndHasTheIconInAnyLocale) {
  std::optional<CapturedImage> icon =
      ReadPng(std::filesystem::path(TF_SOURCE_DIR) / "packaging" / "tfquiz.png");
  ASSERT_TRUE(icon);
  ProgramRun headless = RunHeadless("snapshot menu.png\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    StartWindow({"--scale=1"}, {"SDL_AUDIODRIVER=dummy", std::string("LC_ALL=") + locale},
                "menu.png");
    ASSERT_NE(window_, 0u);
    std::string found = Xdotool(display_->name(), {"search", "--name", "真偽チャンプ"});
    EXPECT_NE(found.find(std::to_string(window_)), std::string::npos) << found;
    for (const char* name : {"WM_NAME", "WM_ICON_NAME", "_NET_WM_NAME"}) {
      std::optional<X11TestClient::Property> title = x11_->ReadProperty(window_, name);
      ASSERT_TRUE(title) << name;
      EXPECT_EQ(title->type, "UTF8_STRING") << name;
      std::string bytes(title->items.begin(), title->items.end());
      EXPECT_EQ(bytes, "真偽チャンプ") << name;
    }
    // _NET_WM_ICON: width, height, then each pixel as ARGB, rows from the top.
    std::optional<X11TestClient::Property> shown = x11_->ReadProperty(window_, "_NET_WM_ICON");
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->items.size(), 2u + static_cast<size_t>(icon->width) * icon->height);
    EXPECT_EQ(shown->items[0], static_cast<unsigned long>(icon->width));
    EXPECT_EQ(shown->items[1], static_cast<unsigned long>(icon->height));
    size_t differing = 0;
    for (size_t i = 0; i < static_cast<size_t>(icon->width) * icon->height; ++i) {
      unsigned long argb = 0xFF000000UL | unsigned{icon->rgb[i * 3]} << 16 |
                           unsigned{icon->rgb[i * 3 + 1]} << 8 | icon->rgb[i * 3 + 2];
      if ((shown->items[2 + i] & 0xFFFFFFFFUL) != argb) ++differing;
    }
    EXPECT_EQ(differing, 0u);
    CloseWindow();
    EXPECT_EQ(program_->Exited(kPictureTimeout), 0) << program_->err();
  }
}

TEST_F(WindowEndToEnd, FullScreenWithoutAWindowManagerFillsTheScreenAnyNumberOfTimes) {
  ProgramRun headless = RunHeadless("snapshot menu.png\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  // 2x fits the screen: centred, black around it.
  constexpr int kFullScale = 2;
  constexpr int kLeft = (kScreenWidth - kWidth * kFullScale) / 2;
  constexpr int kTop = (kScreenHeight - kHeight * kFullScale) / 2;
  WindowProgram& program = StartWindow({"--scale=1"}, {"SDL_AUDIODRIVER=dummy"}, "menu.png");
  ASSERT_NE(window_, 0u);
  for (const char* key : {"F11", "alt+Return", "F11", "alt+KP_Enter"}) {
    SCOPED_TRACE(key);
    program.Key(key);
    EXPECT_EQ(WaitForPictureIn("menu.png", kScreenWidth, kScreenHeight, kLeft, kTop, kFullScale),
              "");
    program.Key(key);
    EXPECT_EQ(WaitForPicture("menu.png", 1), "");
  }
  CloseWindow();
  EXPECT_EQ(program.Exited(kPictureTimeout), 0) << program.err();

  std::optional<CapturedImage> menu = ReadPng(directory_.path() / "menu.png");
  WindowProgram& fromStart =
      StartWindowShowing({"--fullscreen"}, {"SDL_AUDIODRIVER=dummy"}, [&](unsigned long window) {
        return PictureInDifference(window, menu, kScreenWidth, kScreenHeight, kLeft, kTop,
                                   kFullScale);
      });
  ASSERT_NE(window_, 0u);
  fromStart.Key("F11");
  // Back to the size it opened at: the largest whole multiple that fits the screen.
  EXPECT_EQ(WaitForPicture("menu.png", 2), "");
  CloseWindow();
  EXPECT_EQ(fromStart.Exited(kPictureTimeout), 0) << fromStart.err();
}

TEST_F(WindowEndToEnd, AScaleLargerThanTheScreenIsLoweredToWhatFitsWithAWarning) {
  ProgramRun headless = RunHeadless("snapshot menu.png\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::optional<CapturedImage> menu = ReadPng(directory_.path() / "menu.png");
  WindowProgram& program =
      StartWindowShowing({"--scale=3"}, {"SDL_AUDIODRIVER=dummy"}, [&](unsigned long window) {
        return PictureInDifference(window, menu, kWidth * 2, kHeight * 2, 0, 0, 2);
      });
  ASSERT_NE(window_, 0u);
  EXPECT_EQ(WaitForErrLine("tfquiz: --scale=3 does not fit the screen "), "(1400x900); using 2")
      << program.err();
  // Never smaller than one whole picture, as a window manager is asked.
  EXPECT_EQ(x11_->MinimumSize(window_), std::make_pair(kWidth, kHeight));
  CloseWindow();
  EXPECT_EQ(program.Exited(kPictureTimeout), 0) << program.err();
}

// How a fitted picture stands in a window of the given size, and how it looks.
struct FittedLook {
  int x, y, width, height;
  std::string problem;  // empty when the picture is the snapshot's, sharp
};

// Checks a window that shows the snapshot fitted at any ratio: black bars around the
// picture's place (as large as fits at 8:5, centred), each dot of the snapshot at the
// centre of its place where its neighbours share its colour, and between two dots of
// different colours side by side a blend as wide as the smooth step after the whole
// multiple: at most two pixels, on average no more than the step's ratio (less than
// two), where a smooth scaling of the picture itself would blend over its whole ratio
// and nearest neighbour alone over none.
FittedLook LookAtFittedPicture(const CapturedImage& seen, const CapturedImage& snapshot) {
  FittedLook look{};
  if (seen.width * kHeight <= seen.height * kWidth) {
    look.width = seen.width;
    look.height = seen.width * kHeight / kWidth;
  } else {
    look.height = seen.height;
    look.width = seen.height * kWidth / kHeight;
  }
  look.x = (seen.width - look.width) / 2;
  look.y = (seen.height - look.height) / 2;
  auto seenAt = [&](int x, int y) {
    return &seen.rgb[(static_cast<size_t>(y) * seen.width + x) * 3];
  };
  auto dotAt = [&](int x, int y) {
    return &snapshot.rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
  };
  auto same = [](const uint8_t* a, const uint8_t* b) { return std::equal(a, a + 3, b); };
  for (int y = 0; y < seen.height; ++y) {
    for (int x = 0; x < seen.width; ++x) {
      bool inside =
          x >= look.x && x < look.x + look.width && y >= look.y && y < look.y + look.height;
      const uint8_t* pixel = seenAt(x, y);
      if (!inside && (pixel[0] || pixel[1] || pixel[2])) {
        look.problem =
            "not black outside the picture at " + std::to_string(x) + "," + std::to_string(y);
        return look;
      }
    }
  }
  int blends = 0, edges = 0;
  for (int dy = 1; dy + 1 < kHeight; ++dy) {
    int y = look.y + (2 * dy + 1) * look.height / (2 * kHeight);
    for (int dx = 1; dx + 1 < kWidth; ++dx) {
      const uint8_t* dot = dotAt(dx, dy);
      bool plain = true;
      for (int ny = -1; ny <= 1; ++ny)
        for (int nx = -1; nx <= 1; ++nx) plain = plain && same(dotAt(dx + nx, dy + ny), dot);
      int x = look.x + (2 * dx + 1) * look.width / (2 * kWidth);
      if (plain && !same(seenAt(x, y), dot)) {
        look.problem = "dot " + std::to_string(dx) + "," + std::to_string(dy) + " not shown";
        return look;
      }
      // An edge between two dots of different colours, each in a block of two by three
      // of its own colour.
      if (dx + 2 >= kWidth) continue;
      const uint8_t* next = dotAt(dx + 1, dy);
      if (same(next, dot)) continue;
      bool edge = true;
      for (int ny = -1; ny <= 1; ++ny) {
        edge = edge && same(dotAt(dx - 1, dy + ny), dot) && same(dotAt(dx, dy + ny), dot) &&
               same(dotAt(dx + 1, dy + ny), next) && same(dotAt(dx + 2, dy + ny), next);
      }
      if (!edge) continue;
      int nextX = look.x + (2 * dx + 3) * look.width / (2 * kWidth);
      int blended = 0;
      for (int between = x; between <= nextX; ++between) {
        if (!same(seenAt(between, y), dot) && !same(seenAt(between, y), next)) ++blended;
      }
      if (blended > 2) {
        look.problem = std::to_string(blended) + " blended pixels between dots " +
                       std::to_string(dx) + " and " + std::to_string(dx + 1) + " of row " +
                       std::to_string(dy);
        return look;
      }
      blends += blended;
      ++edges;
    }
  }
  int prescale = std::max(1, look.width / kWidth);
  double stepRatio = static_cast<double>(look.width) / (kWidth * prescale);
  double averageBlend = edges ? static_cast<double>(blends) / edges : 0;
  if (averageBlend == 0) {
    look.problem = "no smooth step at all";
  } else if (averageBlend > stepRatio + 0.15) {
    look.problem = "blends of " + std::to_string(averageBlend) +
                   " pixels on average for a step of " + std::to_string(stepRatio);
  }
  return look;
}

TEST_F(WindowEndToEnd, ScaleFitFillsTheWindowAtAnyRatioKeptSharp) {
  ProgramRun headless = RunHeadless("snapshot menu.png\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::optional<CapturedImage> menu = ReadPng(directory_.path() / "menu.png");
  ASSERT_TRUE(menu);
  WindowProgram& program =
      StartWindowShowing({"--scale=fit"}, {"SDL_AUDIODRIVER=dummy"}, [&](unsigned long window) {
        std::optional<CapturedImage> seen = x11_->Capture(window);
        return seen ? LookAtFittedPicture(*seen, *menu).problem : "nothing captured";
      });
  ASSERT_NE(window_, 0u);
  // Opened as large as the screen allows at 8:5: 1400 x 875. Then made smaller and of
  // another shape from outside.
  struct Size {
    int width, height;
  } sizes[] = {{1400, 875}, {1000, 500}, {700, 860}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    if (size.width != 1400) {
      Xdotool(display_->name(), {"windowsize", "--sync", std::to_string(window_),
                                 std::to_string(size.width), std::to_string(size.height)});
    }
    std::string last = "nothing captured";
    WaitUntil(
        [&] {
          std::optional<CapturedImage> seen = x11_->Capture(window_);
          if (!seen) return false;
          if (seen->width != size.width || seen->height != size.height) {
            last =
                "a window of " + std::to_string(seen->width) + "x" + std::to_string(seen->height);
            return false;
          }
          last = LookAtFittedPicture(*seen, *menu).problem;
          return last.empty();
        },
        kPictureTimeout, milliseconds(30));
    EXPECT_EQ(last, "");
  }
  CloseWindow();
  EXPECT_EQ(program.Exited(kPictureTimeout), 0) << program.err();
}

TEST_F(WindowEndToEnd, AShotShowsANoticeInTheWindowOnlyAndIsNamedToTheMillisecond) {
  ProgramRun headless = RunHeadless("snapshot menu.png\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::optional<CapturedImage> menu = ReadPng(directory_.path() / "menu.png");
  ASSERT_TRUE(menu);
  WindowProgram& program = StartWindow({"--scale=1"}, {"SDL_AUDIODRIVER=dummy"}, "menu.png");
  ASSERT_NE(window_, 0u);
  // Two shots at once: two files, named apart.
  program.Key("F12");
  program.Key("F12");
  std::vector<std::string> names;
  for (int shot = 0; shot < 2; ++shot) {
    std::optional<std::string> name = WaitForErrLine("tfquiz: screenshot saved as ", shot);
    ASSERT_TRUE(name) << program.err();
    names.push_back(*name);
  }
  EXPECT_NE(names[0], names[1]);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(tfquiz-\d{8}-\d{6}-\d{3}(-\d+)?\.png)")));
    std::optional<CapturedImage> shot = ReadPng(directory_.path() / name);
    ASSERT_TRUE(shot);
    EXPECT_EQ(Differences(*shot, *menu, std::make_pair(23, 77)), "") << "the shot has no notice";
  }
  // Meanwhile the window shows the notice over the top rows, and afterwards the
  // picture alone again.
  bool noticeSeen = WaitUntil(
      [&] {
        std::optional<CapturedImage> seen = x11_->Capture(window_);
        std::optional<CapturedImage> picture = seen ? ScaledBack(*seen, 1) : std::nullopt;
        if (!picture) return false;
        std::string differences = Differences(*picture, *menu, std::make_pair(23, 77));
        return !differences.empty() && differences.find("(text row 1,") != std::string::npos;
      },
      kPictureTimeout, milliseconds(30));
  EXPECT_TRUE(noticeSeen);
  EXPECT_EQ(WaitForPicture("menu.png", 1), "");
  CloseWindow();
  EXPECT_EQ(program.Exited(kPictureTimeout), 0) << program.err();
}

TEST_F(WindowEndToEnd, AWindowDestroyedFromOutsideEndsTheProgramAsAClose) {
  directory_.Write("TF.QST", ShiftJis(kTwoQuestions));
  ProgramRun headless = RunHeadless(
      "snapshot menu.png\nkey 1\nsnapshot question.png\nkey 1\nkey Esc\nkey Space\nkey 4\n");
  ASSERT_EQ(headless.status, 0) << headless.err;
  WindowProgram& program = StartWindow({"--scale=1"}, {"SDL_AUDIODRIVER=dummy"}, "menu.png");
  ASSERT_NE(window_, 0u);
  // At a question, where the cursor blinks and the window draws again and again.
  program.Key("1");
  EXPECT_EQ(WaitForPicture("question.png", 1), "");
  Xdotool(display_->name(), {"windowclose", std::to_string(window_)});
  EXPECT_EQ(program.Exited(kPictureTimeout), 0) << program.err();
  EXPECT_EQ(program.err().find("X Error"), std::string::npos) << program.err();
}

// A keyboard layout's keys at the menu and the prompt, which take only their keys:
// what a press means is the character that the layout gives it with its modifiers.
struct LayoutKeys {
  const char* layout;                    // for setxkbmap
  std::vector<std::string> notChoices;   // xdotool key names that type no menu key
  std::vector<std::string> chooseFull;   // those that type 1 on the menu
  std::vector<std::string> notAnswers;   // nor an answer at the prompt
  std::vector<std::string> answerFalse;  // those that type 2 at the prompt
};

class WindowLayoutEndToEnd : public WindowEndToEnd {
 protected:
  void SetLayout(const char* layout) {
    pid_t child = StartChild({"setxkbmap", "-display", display_->name(), layout}, {}, {}, {}, {});
    ASSERT_EQ(WaitForChild(child, kPictureTimeout), 0) << "setxkbmap " << layout;
  }

  // Ignored keys first, then the keys that act; the window must show at each step what
  // the harness shows for the keys the layout types.
  void ExpectLayoutKeys(const LayoutKeys& keys) {
    if (!OnPath("setxkbmap")) GTEST_SKIP() << "needs setxkbmap";
    SetLayout(keys.layout);
    // Question 1 is false: 2 is the right answer.
    directory_.Write("Q.QST", ShiftJis("月は西から昇る。,2\r\n富士山は日本一高い山である。,1\r\n"));
    ProgramRun headless = RunHeadless(
        "snapshot menu.png\n"
        "key 3\ntype Q.QST\nkey Enter\nsnapshot file.png\n"
        "key 1\nsnapshot question.png\n"
        "key 2\nsnapshot right.png\n"
        "key Esc\nsnapshot results.png\n"
        "key Enter\nsnapshot menu-again.png\n"
        "key Esc\n");
    ASSERT_EQ(headless.status, 0) << headless.err;

    WindowProgram& program = StartWindow({"--scale=1"}, {"SDL_AUDIODRIVER=dummy"}, "menu.png");
    ASSERT_NE(window_, 0u);
    auto press = [&](const std::vector<std::string>& names) {
      for (const std::string& name : names) program.Key(name);
    };
    // A misread one would start a test, change the file (3 taken into the name) or quit.
    press(keys.notChoices);
    program.Key("3");
    program.Type("Q.QST");
    program.Key("Return");
    EXPECT_EQ(WaitForPicture("file.png", 1), "");
    press(keys.chooseFull);
    EXPECT_EQ(WaitForPicture("question.png", 1), "");
    // A misread one would answer 1, wrong.
    press(keys.notAnswers);
    press(keys.answerFalse);
    EXPECT_EQ(WaitForPicture("right.png", 1), "");
    program.Key("Escape");
    EXPECT_EQ(WaitForPicture("results.png", 1), "");
    program.Key("Return");
    EXPECT_EQ(WaitForPicture("menu-again.png", 1), "");
    program.Key("Escape");
    EXPECT_EQ(program.Exited(kPictureTimeout), 0) << program.err();
  }
};

// Shift+1 to Shift+4 are ! @ # $ on a US keyboard; the keypad types digits with Num
// Lock on, and moves without it.
TEST_F(WindowLayoutEndToEnd, UsLayoutShiftedDigitsAreTheirSymbolsAndTheKeypadDigitsNeedNumLock) {
  ExpectLayoutKeys({"us",
                    {"shift+1", "shift+2", "shift+4", "shift+3", "KP_End", "KP_Down"},
                    {"Num_Lock", "KP_End"},
                    {"shift+1", "shift+2"},
                    {"KP_Down", "Num_Lock"}});
}

// On a Japanese keyboard Shift+2 is " and the others as on a US one.
TEST_F(WindowLayoutEndToEnd, JapaneseLayoutShiftedDigitsAreTheirSymbols) {
  ExpectLayoutKeys({"jp",
                    {"shift+1", "shift+2", "shift+4", "shift+3", "shift+6"},
                    {"1"},
                    {"shift+1", "shift+2"},
                    {"Num_Lock", "KP_Down", "Num_Lock"}});
}

// On a French keyboard the digits are the shifted level of their keys: the layout
// decides, not the Shift key.
TEST_F(WindowLayoutEndToEnd, FrenchLayoutTypesTheDigitsWithShift) {
  ExpectLayoutKeys({"fr",
                    {"ampersand", "eacute", "apostrophe", "quotedbl"},
                    {"shift+ampersand"},
                    {"ampersand", "eacute"},
                    {"shift+eacute"}});
}

TEST_F(WindowEndToEnd, AWindowClosedDuringALongReadEndsWithinASecond) {
  // One text, then an answer field of 2 GiB of NUL bytes, which the reader scans to its
  // end (many seconds) without a single wait.
  const std::filesystem::path big = directory_.Write("BIG.QST", "a,");
  std::filesystem::resize_file(big, 2ull << 30);
  directory_.Write("script", "snapshot menu.png\n");
  ASSERT_EQ(RunTfquiz({"--script=script", "/DBIG.QST"}, directory_.path()).status, 3);
  WindowProgram& program =
      StartWindow({"--scale=1", "/DBIG.QST"}, {"SDL_AUDIODRIVER=dummy"}, "menu.png");
  ASSERT_NE(window_, 0u);
  program.Key("1");
  ASSERT_TRUE(WaitUntil([&] { return DescriptorOn(program.pid(), big).has_value(); }, seconds(10)))
      << "the program never came to read " << big;
  const auto closed = std::chrono::steady_clock::now();
  CloseWindow();
  EXPECT_EQ(program.Exited(kPictureTimeout), 0) << program.err();
  // A second to end; the bound leaves a loaded machine room to schedule it, and is far
  // below what the read takes by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - closed, seconds(3));
}

// SIGHUP and SIGINT ignored by whoever started the program stay ignored.
TEST_F(WindowEndToEnd, IgnoredSignalsStayIgnored) {
  std::vector<std::string> environment = WindowSanitizerSettings(directory_.path());
  environment.insert(environment.end(), {"DISPLAY=" + display_->name(),
                                         "WAYLAND_DISPLAY=", "DAT=", "SDL_AUDIODRIVER=dummy"});
  const pid_t child = StartChild(
      {"sh", "-c", "trap '' HUP INT; exec \"$0\" --frontend=sdl --mute", TF_BINARY},
      directory_.path(), environment, directory_.path() / "out", directory_.path() / "err");
  // The title drawn: the program runs, its signals are set.
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = x11_->ViewableWindowOf(child);
        const std::optional<CapturedImage> shown = window ? x11_->Capture(window) : std::nullopt;
        return shown && std::any_of(shown->rgb.begin(), shown->rgb.end(),
                                    [](uint8_t value) { return value != 0; });
      },
      kStartTimeout));
  kill(child, SIGHUP);
  kill(child, SIGINT);
  x11_->RequestClose(window);
  EXPECT_EQ(WaitForChild(child, kPictureTimeout), 0) << ReadFile(directory_.path() / "err");
}

}  // namespace
}  // namespace tfquiz::testing
