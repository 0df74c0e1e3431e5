// A flood of resize signals: the program redraws at most once a frame, so the bytes it
// writes each second stay within sixty full pictures, and a key typed meanwhile acts
// while the flood goes on.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "support/pseudo_terminal.h"
#include "support/temporary_directory.h"

namespace tfquiz::testing {
namespace {

using namespace std::chrono_literals;

constexpr int kFileRow = 25;

TEST(TerminalResizeFlood, RedrawsArePacedAndKeysKeepFlowing) {
  TemporaryDirectory directory;
  PlayedTerminal terminal(directory.path(), PlayedTerminal::Options{});
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.ReadUntilContains("\x1B[c", 10s));
  terminal.Type("\x1B[?62;22c");
  ASSERT_TRUE(terminal.ReadUntil(
      [&](const std::string&) {
        return terminal.ShownRow(kFileRow).find("TF.QST") != std::string::npos;
      },
      10s));
  // Everything written so far: the questions, the screen taken, one whole picture.
  const size_t wholePictureBytes = terminal.bytesWritten();

  std::atomic<bool> flooding = true;
  std::thread flood([&] {
    while (flooding) {
      kill(terminal.pid(), SIGWINCH);
      std::this_thread::sleep_for(200us);  // some 5000 signals a second
    }
  });
  const auto start = PlayedTerminal::Clock::now();
  const size_t before = terminal.bytesWritten();
  terminal.ReadFor(2s);
  const double seconds =
      std::chrono::duration<double>(PlayedTerminal::Clock::now() - start).count();
  const double bytesPerSecond = static_cast<double>(terminal.bytesWritten() - before) / seconds;
  EXPECT_LE(bytesPerSecond, 61.0 * static_cast<double>(wholePictureBytes))
      << "a whole picture is " << wholePictureBytes << " bytes";

  const auto typed = PlayedTerminal::Clock::now();
  terminal.Type("3abcd.qst\r");
  EXPECT_TRUE(terminal.ReadUntil(
      [&](const std::string&) {
        return terminal.ShownRow(kFileRow).find("abcd.qst") != std::string::npos;
      },
      10s))
      << "the keys act while the flood goes on";
  std::printf(
      "flood: %.0f bytes/s (a picture: %zu bytes); the keys acted after %.0f ms\n", bytesPerSecond,
      wholePictureBytes,
      std::chrono::duration<double, std::milli>(PlayedTerminal::Clock::now() - typed).count());
  flooding = false;
  flood.join();
  terminal.Type("4");
  EXPECT_EQ(terminal.Status(10s), 0);
}

}  // namespace
}  // namespace tfquiz::testing
