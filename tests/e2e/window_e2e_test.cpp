// The program in a real window on a virtual X display: keys sent with xdotool, the
// window's pixels compared with the harness's snapshots of the same moments, the
// beeper's samples from SDL's disk driver measured against the music timeline, and the
// ways out of the window.

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "e2e/window_program.h"
#include "e2e/x11_test_client.h"
#include "platform/audio/waveform_analysis.h"
#include "platform/text/host_text.h"
#include "support/full_file_system.h"
#include "support/process_state.h"

namespace tfquiz::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kDiskSampleRateHz = 48000;  // what the beeper asks of SDL's disk driver

std::string ShiftJis(const std::string& utf8) { return Utf8ToShiftJis(utf8).value(); }
int64_t Samples(double seconds) { return std::llround(seconds * kDiskSampleRateHz); }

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

std::optional<CapturedImage> ReadPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  CapturedImage picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

// The picture in a window scale times its size, back at 640 x 400; nothing unless
// every block of scale x scale pixels is of one colour, as nearest-neighbour gives.
std::optional<CapturedImage> ScaledBack(const CapturedImage& window, int scale) {
  if (window.width != kWidth * scale || window.height != kHeight * scale) return std::nullopt;
  CapturedImage picture{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight * 3)};
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const uint8_t* from = &window.rgb[(static_cast<size_t>(y) * window.width + x) * 3];
      uint8_t* to = &picture.rgb[(static_cast<size_t>(y / scale) * kWidth + x / scale) * 3];
      if (x % scale == 0 && y % scale == 0) {
        std::copy(from, from + 3, to);
      } else if (!std::equal(from, from + 3, to)) {
        return std::nullopt;
      }
    }
  }
  return picture;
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
    program_.emplace(display_->name(), arguments, directory_.path(), environment);
    window_ = 0;
    std::string last = "no window";
    std::optional<CapturedImage> expected = ReadPng(directory_.path() / firstSnapshot);
    WaitUntil(
        [&] {
          if (program_->Exited(milliseconds(0))) return true;
          unsigned long window = x11_->ViewableWindowOf(program_->pid());
          if (window == 0) return false;
          last = PictureDifference(window, expected, ScaleOf(arguments));
          if (!last.empty()) return false;
          window_ = window;
          return true;
        },
        kStartTimeout, milliseconds(30));
    EXPECT_NE(window_, 0u) << firstSnapshot << ": " << last << "; " << program_->err();
    if (window_ != 0) program_->Focus(window_);
    return *program_;
  }

  static int ScaleOf(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
      if (argument.rfind("--scale=", 0) == 0) return std::stoi(argument.substr(8));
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
      double seconds = tone + 1 < sweep.size()
                           ? sweep[tone + 1].startSeconds - sweep[tone].startSeconds
                           : sweep[tone].soundingSeconds;
      expectedCycles += sweep[tone].frequencyHz * seconds;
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
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, seconds(1));
  }
}

// F12 on a full disk: each press says why in one line, and no file is left behind.
TEST_F(WindowEndToEnd, ScreenshotsOnAFullDiskLeaveNothingBehind) {
  const std::filesystem::path fullDirectory = directory_.path() / "full";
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
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(fullDirectory))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"filler"});
}

}  // namespace
}  // namespace tfquiz::testing
