// The real program on a pseudo-terminal that answers the start-up questions as real
// terminals over real links do: late, in pieces, padded with NULs, unasked,
// unterminated, with sizes no screen has. The program stays at the menu, the keys
// typed around the answers arrive, and memory stays within a bound.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/pseudo_terminal.h"
#include "support/temporary_directory.h"

namespace tfquiz::testing {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

// What the program asks last at start: the primary device attributes.
constexpr char kAttributesQuery[] = "\x1B[c";
constexpr char kKittyOk[] = "\x1B_Gi=31;OK\x1B\\";

// Far above what the program needs for a picture on an 8K screen.
constexpr long kMemoryBoundKib = 400 * 1024;

struct Answer {
  std::chrono::milliseconds after;  // after the question was seen
  std::string bytes;
};

// The picture's last row, which holds the question file.
constexpr int kFileRow = 25;

// Plays the terminal: the answers at their times after the question was seen, a file
// change typed around them; the name must arrive whole and the menu's quit end the
// program. The notice the program gave back on its way out is in the output.
void ChangeFileAroundAnswers(PlayedTerminal& terminal, const std::vector<Answer>& answers,
                             std::chrono::milliseconds typeRestAfter) {
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.ReadUntilContains(kAttributesQuery, 10s));
  const auto asked = PlayedTerminal::Clock::now();
  // The file change, and the start of a name, typed at once.
  terminal.Type("3ab");
  for (const Answer& answer : answers) {
    terminal.ReadUntilTime(asked + answer.after);
    terminal.Type(answer.bytes);
  }
  terminal.ReadUntilTime(asked + typeRestAfter);
  terminal.Type("cd.qst\r");
  EXPECT_TRUE(terminal.ReadUntil(
      [&](const std::string&) {
        return terminal.ShownRow(kFileRow).find("abcd.qst") != std::string::npos;
      },
      10s))
      << terminal.ShownRow(kFileRow);
  EXPECT_LT(terminal.PeakMemoryKib(), kMemoryBoundKib);
  // Still at the menu: its quit key ends the program in order.
  terminal.Type("4");
  EXPECT_EQ(terminal.Status(10s), 0);
}

TEST(TerminalAnswersEndToEnd, NoAnswerAtAnyTimeActsAsAKey) {
  const std::string allAnswers = "\x1B[1;2R"s + kKittyOk + "\x1B[6;16;8t\x1B[?62;22c";
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::vector<std::string> environment = {};
    std::chrono::milliseconds typeRestAfter = 0ms;  // after the question was seen
  } cases[] = {
      {"0.6 s late", {{600ms, allAnswers}}},
      {"2 s late", {{2000ms, allAnswers}}},
      {"split across the probe's end, pieces 150 ms apart",
       {{350ms, "\x1B[1;"},
        {500ms, "2R\x1B_Gi=31;"},
        {650ms, "OK\x1B\\\x1B[6;1"},
        {800ms, "6;8t\x1B[?62"},
        {950ms, ";22c"}}},
      {"NULs inside, late",
       {{700ms,
         "\x1B[1;\0"s
         "2R\x1B_Gi=31;\0OK\x1B\\\x1B[?6\0"s
         "2;22c"}}},
      {"unasked kitty OK inside tmux, in time",
       {{50ms, kKittyOk + "\x1B[?62;22c"s}},
       {"TMUX=/tmp/tmux-0/default,1,0"}},
      {"a stray kitty answer much later", {{100ms, "\x1B[?62;22c"}, {2500ms, kKittyOk}}},
      {"unterminated string: dropped at its bound",
       {{100ms, "\x1B[?62;22c"}, {700ms, "\x1B_Gi=31;OK"}},
       {},
       // Keys typed while the string is open belong to it; well after its bound (1 s from
       // its Esc) they count.
       3000ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    PlayedTerminal::Options options;
    options.environment = c.environment;
    PlayedTerminal terminal(directory.path(), options);
    ChangeFileAroundAnswers(terminal, c.answers, c.typeRestAfter);
    EXPECT_EQ(terminal.output().find("\x1B_Ga="), std::string::npos) << "no kitty image sent";
  }
}

// Sizes no screen has, from the window size's pixel fields or the cell size answered:
// the picture is drawn in cells, with one line that says why, and memory stays low.
TEST(TerminalAnswersEndToEnd, SizesBeyondAnyScreenFallBackToCells) {
  struct Case {
    const char* name;
    unsigned short widthPx, heightPx;
    std::string cellSize;
  } cases[] = {
      {"a 65535 x 65535 px window", 65535, 65535, ""},
      {"cells of 1000 x 1000 px", 0, 0, "\x1B[6;1000;1000t"},
      {"cells of 2,000,000,000 px", 0, 0, "\x1B[6;2000000000;2000000000t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    PlayedTerminal::Options options;
    options.widthPx = c.widthPx;
    options.heightPx = c.heightPx;
    PlayedTerminal terminal(directory.path(), options);
    ChangeFileAroundAnswers(terminal, {{50ms, kKittyOk + c.cellSize + "\x1B[?62;22c"}}, 0ms);
    EXPECT_EQ(terminal.output().find("\x1B_Ga="), std::string::npos) << "no kitty image sent";
    EXPECT_NE(terminal.output().find("more than any screen has"), std::string::npos);
  }
  // At the bound the picture is an image.
  TemporaryDirectory directory;
  PlayedTerminal::Options options;
  options.widthPx = 7680;
  options.heightPx = 4320;
  PlayedTerminal terminal(directory.path(), options);
  ASSERT_TRUE(terminal.ReadUntilContains(kAttributesQuery, 10s));
  terminal.Type(kKittyOk + "\x1B[?62;22c"s);
  EXPECT_TRUE(terminal.ReadUntilContains("\x1B_Ga=", 10s));
  EXPECT_LT(terminal.PeakMemoryKib(), kMemoryBoundKib);
  terminal.Type("4");
  EXPECT_EQ(terminal.Status(10s), 0);
}

}  // namespace
}  // namespace tfquiz::testing
