// Letters typed into a line that the program reads in its window show at once: each
// one within a moment of its key, as the machine shows it at that moment.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/png_file.h"
#include "e2e/window_program.h"
#include "e2e/x11_test_client.h"

namespace tfquiz::testing {
namespace {

using std::chrono::milliseconds;

constexpr int kWidth = 640;
constexpr int kHeight = 400;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// Whether the cell (0-based) shows the same pixels in both pictures, of 640 x 400.
bool SameCell(const CapturedImage& seen, const CapturedImage& expected, int row, int column) {
  if (seen.width != kWidth || seen.height != kHeight) return false;
  for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
    const size_t at = (static_cast<size_t>(y) * kWidth + column * kCellWidth) * 3;
    if (!std::equal(&seen.rgb[at], &seen.rgb[at] + kCellWidth * 3, &expected.rgb[at])) return false;
  }
  return true;
}

// The first cell, row by row, in which the pictures differ, leaving out the one given.
std::optional<std::pair<int, int>> FirstDifferentCell(
    const CapturedImage& a, const CapturedImage& b,
    std::optional<std::pair<int, int>> leftOut = std::nullopt) {
  for (int row = 0; row < kHeight / kCellHeight; ++row) {
    for (int column = 0; column < kWidth / kCellWidth; ++column) {
      if (std::make_pair(row, column) == leftOut) continue;
      if (!SameCell(a, b, row, column)) return std::make_pair(row, column);
    }
  }
  return std::nullopt;
}

TEST(WindowTyping, EachLetterTypedAtTheFilePromptShowsWithinAMomentOfItsKey) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  // Typed one key at a time, over most of a blink of 1.7 s.
  const std::string letters = "qwertyuiopasdfghjklzxcvbnmqwertyuiop";
  TemporaryDirectory directory;
  // The harness's pictures: the prompt, and the name typed in full (its cursor beyond
  // the last letter, so that no letter's cell is the cursor's). The name is typed in
  // blinking yellow: hidden for a quarter of each 1.7 s, a letter typed then shows
  // as hidden as the rest. Snapshots 0.4 s apart catch both halves of the blink.
  std::string script = "snapshot menu.png\nkey 3\nsnapshot prompt.png\ntype " + letters + "\n";
  constexpr int kTypedSnapshots = 6;
  for (int i = 0; i < kTypedSnapshots; ++i)
    script +=
        (i ? "wait 0.4\n" : "") + std::string("snapshot typed") + std::to_string(i) + ".png\n";
  directory.Write("script", script + "key Enter\nkey 4\n");
  // A name longer than the letters, so that each letter's cell showed something before.
  const std::string tail = "/DQUESTIONSOFTHEWHOLEYEARTWENTYTWENTYSIX.QST";
  ProgramRun headless = RunTfquiz({"--script=script", tail}, directory.path());
  ASSERT_EQ(headless.status, 0) << headless.err;
  std::optional<CapturedImage> menu = ReadPng(directory.path() / "menu.png");
  std::optional<CapturedImage> prompt = ReadPng(directory.path() / "prompt.png");
  ASSERT_TRUE(menu && prompt);
  std::vector<CapturedImage> typed;
  for (int i = 0; i < kTypedSnapshots; ++i) {
    std::optional<CapturedImage> picture =
        ReadPng(directory.path() / ("typed" + std::to_string(i) + ".png"));
    ASSERT_TRUE(picture);
    typed.push_back(*picture);
  }
  // Where the first letter goes: the first cell that typing changes.
  std::optional<std::pair<int, int>> first = FirstDifferentCell(*prompt, typed[0]);
  ASSERT_TRUE(first);
  const auto [row, column] = *first;
  ASSERT_LE(column + static_cast<int>(letters.size()), kWidth / kCellWidth);
  // What a letter's cell may show once it is typed, in either half of the blink;
  // never what it showed before.
  auto showsLetter = [&](const CapturedImage& seen, int letterColumn) {
    for (const CapturedImage& picture : typed) {
      if (SameCell(seen, picture, row, letterColumn)) return true;
    }
    return false;
  };
  for (int i = 0; i < static_cast<int>(letters.size()); ++i)
    ASSERT_FALSE(showsLetter(*prompt, column + i)) << "letter " << i + 1 << " changes nothing";

  XvfbDisplay display;
  ASSERT_TRUE(display.ready()) << "Xvfb did not start";
  X11TestClient x11(display.name());
  ASSERT_TRUE(x11.connected());
  WindowProgram program(display.name(), {"--scale=1", tail}, directory.path(),
                        {"SDL_AUDIODRIVER=dummy"});
  unsigned long window = 0;
  // Generous: only reached when something is wrong, or on a slow sanitizer build.
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = x11.ViewableWindowOf(program.pid());
        std::optional<CapturedImage> seen = window ? x11.Capture(window) : std::nullopt;
        return seen && !FirstDifferentCell(*seen, *menu);
      },
      std::chrono::seconds(30), milliseconds(30)))
      << program.err();
  program.Focus(window);
  program.Key("3");
  ASSERT_TRUE(WaitUntil(
      [&] {
        std::optional<CapturedImage> seen = x11.Capture(window);
        // The cursor's cell may be in either half of its blink.
        return seen && !FirstDifferentCell(*seen, *prompt, *first);
      },
      std::chrono::seconds(10), milliseconds(30)))
      << program.err();

  // The window wakes for each turn of the blink, 425 ms apart: a letter held back to
  // the next turn misses this deadline, which a loaded machine still makes by far.
  constexpr milliseconds kDeadline(250);
  for (size_t i = 0; i < letters.size(); ++i) {
    const int letterColumn = column + static_cast<int>(i);
    program.Key(std::string(1, letters[i]));
    // From the moment the key is with the X server.
    const auto sent = std::chrono::steady_clock::now();
    const bool shown = WaitUntil(
        [&] {
          std::optional<CapturedImage> seen = x11.Capture(window);
          return seen && showsLetter(*seen, letterColumn);
        },
        kDeadline, milliseconds(2));
    const auto tookMs =
        std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - sent).count();
    EXPECT_TRUE(shown) << "letter " << i + 1 << " (" << letters[i] << ") not shown after " << tookMs
                       << " ms";
  }
}

}  // namespace
}  // namespace tfquiz::testing
