// How a start inherits its process: a start that fails for want of a file descriptor
// says why, in one line, in every front end (the reason of the system is in it, and
// nothing of it is lost in a captured standard error); signals ignored by whoever
// started the program stay ignored.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "e2e/window_program.h"
#include "support/pseudo_terminal.h"
#include "support/temporary_directory.h"

namespace tfquiz::testing {
namespace {

using namespace std::chrono_literals;

constexpr char kReason[] = "cannot create a pipe for signals: Too many open files";

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(StartUpFaultsEndToEnd, TheTerminalSaysWhyWithFewDescriptors) {
  TemporaryDirectory directory;
  PlayedTerminal::Options options;
  options.openFiles = 8;
  PlayedTerminal terminal(directory.path(), options);
  ASSERT_TRUE(terminal.started());
  EXPECT_EQ(terminal.Status(10s), 1);
  EXPECT_EQ(Count(terminal.output(), std::string("tfquiz: ") + kReason + "\r\n"), 1u)
      << terminal.output();
  EXPECT_EQ(terminal.output().find("\x1B[?1049h"), std::string::npos) << "the screen never taken";
}

TEST(StartUpFaultsEndToEnd, TheWindowSaysWhyWithFewDescriptors) {
  if (!OnPath("Xvfb") || !OnPath("prlimit")) GTEST_SKIP() << "needs Xvfb and prlimit";
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reads an object's type through a pipe of its own before each call on
  // it; with the descriptors used up, as here, it takes every object for a broken one
  // while the window is taken down. The plain build, which CI runs too, checks this.
  GTEST_SKIP() << "a sanitizer needs descriptors of its own";
#endif
  XvfbDisplay display;
  ASSERT_TRUE(display.ready());
  TemporaryDirectory directory;
  std::vector<std::string> environment = WindowSanitizerSettings(directory.path());
  environment.insert(environment.end(), {"DISPLAY=" + display.name(), "WAYLAND_DISPLAY=", "DAT="});
  // Six descriptors: the display's connection opens, the first pipe for signals does
  // not (and a sanitizer, which checks memory through a pipe of its own, is left one).
  const pid_t child =
      StartChild({"prlimit", "--nofile=6", TF_BINARY, "--frontend=sdl", "--mute"}, directory.path(),
                 environment, directory.path() / "out", directory.path() / "err");
  EXPECT_EQ(WaitForChild(child, 10s), 1);
  EXPECT_EQ(ReadFile(directory.path() / "err"), std::string("tfquiz: ") + kReason + "\n");
}

// SIGHUP and SIGINT ignored by whoever started the program (nohup, a background job)
// stay ignored: the program goes on and ends by its menu.
TEST(StartUpFaultsEndToEnd, TheTerminalKeepsIgnoredSignalsIgnored) {
  TemporaryDirectory directory;
  PlayedTerminal::Options options;
  options.ignoredSignals = {SIGHUP, SIGINT};
  PlayedTerminal terminal(directory.path(), options);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.ReadUntilContains("\x1B[c", 10s));
  terminal.Type("\x1B[?62;22c");
  ASSERT_TRUE(terminal.ReadUntil(
      [&](const std::string&) { return terminal.ShownRow(25).find("TF.QST") != std::string::npos; },
      10s));
  kill(terminal.pid(), SIGHUP);
  kill(terminal.pid(), SIGINT);
  // Pending before the key is typed, so taken before it.
  terminal.Type("4");
  EXPECT_EQ(terminal.Status(10s), 0);
}

}  // namespace
}  // namespace tfquiz::testing
