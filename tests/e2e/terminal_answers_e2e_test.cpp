// The real program on a pseudo-terminal that answers the start-up questions as real
// terminals over real links do: late, in pieces, padded with NULs, unasked,
// unterminated, with sizes no screen has, with no status answers. The program stays at
// the menu, the keys typed around the answers arrive, and memory stays within a bound;
// the sixel display mode is left as the terminal said it was.

#include <gtest/gtest.h>
#include <signal.h>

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

// Plays the terminal: the answers at their times after the question was seen (the
// status report among them, in order, where the options leave it to the test), a file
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
  const std::string allAnswers = "\x1B[1;2R"s + kKittyOk + "\x1B[6;16;8t\x1B[0n\x1B[?62;22c";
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
        {800ms, "6;8t\x1B[0n\x1B[?62"},
        {950ms, ";22c"}}},
      {"NULs inside, late",
       {{700ms,
         "\x1B[1;\0"s
         "2R\x1B_Gi=31;\0OK\x1B\\\x1B[0\0n\x1B[?6\0"s
         "2;22c"}}},
      {"unasked kitty OK inside tmux, in time",
       {{50ms, kKittyOk + "\x1B[0n\x1B[?62;22c"s}},
       {"TMUX=/tmp/tmux-0/default,1,0"}},
      {"a stray kitty answer much later", {{100ms, "\x1B[0n\x1B[?62;22c"}, {2500ms, kKittyOk}}},
      {"unterminated string: dropped at its bound",
       {{100ms, "\x1B[0n\x1B[?62;22c"}, {700ms, "\x1B_Gi=31;OK"}},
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
    // A terminal answers in order: late answers, a late status report.
    options.statusRequestsLeftToTheTest = 1;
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

// A terminal that answers the device attributes but never a status request: the frames
// never wait for answers, not even after the first picture (which would have held the
// next frame for as long as its bytes take at the slowest link, some 40 seconds); so
// too where the width and the graphics are given and nothing else is asked.
TEST(TerminalAnswersEndToEnd, ATerminalThatAnswersNoStatusRequestGetsItsFramesAtOnce) {
  const std::vector<std::string> optionSets[] = {
      {},
      {"--ambiguous-width=narrow", "--terminal-graphics=cells"},
  };
  for (const std::vector<std::string>& options : optionSets) {
    SCOPED_TRACE(options.empty() ? "everything asked" : "width and graphics given");
    TemporaryDirectory directory;
    PlayedTerminal::Options played;
    played.answersStatusRequests = false;
    played.arguments.insert(played.arguments.end(), options.begin(), options.end());
    PlayedTerminal terminal(directory.path(), played);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.ReadUntilContains(kAttributesQuery, 10s));
    terminal.Type("\x1B[?62;22c");
    ASSERT_TRUE(terminal.ReadUntil(
        [&](const std::string&) {
          return terminal.ShownRow(kFileRow).find("TF.QST") != std::string::npos;
        },
        10s));
    const auto shown = [&] {
      std::string rows;
      for (int row = 1; row <= kFileRow; ++row) rows += terminal.ShownRow(row) + "\n";
      return rows;
    };
    // Frame after frame: each key of the name is drawn as it comes.
    for (const char* typed : {"3", "a", "b", "c", "d"}) {
      SCOPED_TRACE(typed);
      const std::string before = shown();
      terminal.Type(typed);
      EXPECT_TRUE(terminal.ReadUntil([&](const std::string&) { return shown() != before; }, 5s))
          << shown();
    }
    terminal.Type(".qst\r");
    EXPECT_TRUE(terminal.ReadUntil(
        [&](const std::string&) {
          return terminal.ShownRow(kFileRow).find("abcd.qst") != std::string::npos;
        },
        5s))
        << terminal.ShownRow(kFileRow);
    terminal.Type("4");
    EXPECT_EQ(terminal.Status(10s), 0);
    // Asked once, at start, and never again of a terminal that does not answer.
    const std::string& out = terminal.output();
    const size_t asked = out.find("\x1B[5n");
    ASSERT_NE(asked, std::string::npos) << "asked at start";
    EXPECT_LT(asked, out.find(kAttributesQuery)) << "asked before the attributes, answered before";
    EXPECT_EQ(out.find("\x1B[5n", asked + 1), std::string::npos) << "asked again";
  }
}

// The sixel display mode (DECSDM) as it stands when the terminal's alternate screen is
// left: the last of CSI ? 80 h and CSI ? 80 l written before it; nothing when neither.
std::vector<std::string> SixelDisplayModesOnLeaving(const std::string& out) {
  std::vector<std::string> modes;
  std::string mode;
  for (size_t at = 0; (at = out.find("\x1B[?", at)) != std::string::npos; ++at) {
    if (out.compare(at, 6, "\x1B[?80h") == 0 || out.compare(at, 6, "\x1B[?80l") == 0)
      mode = out.substr(at + 5, 1);
    if (out.compare(at, 8, "\x1B[?1049l") == 0) modes.push_back(mode);
  }
  return modes;
}

// A sixel terminal that reports its sixel display mode at start (DECRQM) gets it back
// on every way out: the menu's quit, Ctrl+C, SIGTERM, a stop (Ctrl+Z, where no shell
// can continue the program, so that it goes on at once). A terminal that does not say
// gets it reset, as terminals start.
TEST(TerminalAnswersEndToEnd, TheSixelDisplayModeIsGivenBackAsFoundOnEveryWayOut) {
  struct State {
    const char* name;
    std::string report;  // the answer to DECRQM ? 80
    std::string left;    // the mode on leaving: h set, l reset
  } states[] = {
      {"found set", "\x1B[?80;1$y", "h"},
      {"found reset", "\x1B[?80;2$y", "l"},
      {"set for good", "\x1B[?80;3$y", "h"},
      {"not known to the terminal", "\x1B[?80;0$y", "l"},
      {"not answered", "", "l"},
  };
  enum class Way { Quit, CtrlC, Sigterm, StopThenQuit };
  struct WayOut {
    const char* name;
    Way way;
    int status;
    size_t leavings;  // how often the alternate screen is left
  } ways[] = {
      {"the menu's quit", Way::Quit, 0, 1},
      {"Ctrl+C", Way::CtrlC, 130, 1},
      {"SIGTERM", Way::Sigterm, 143, 1},
      {"Ctrl+Z, then the menu's quit", Way::StopThenQuit, 0, 2},
  };
  for (const State& state : states) {
    for (const WayOut& way : ways) {
      SCOPED_TRACE(std::string(state.name) + ", " + way.name);
      TemporaryDirectory directory;
      PlayedTerminal::Options options;
      options.widthPx = 800;
      options.heightPx = 500;
      PlayedTerminal terminal(directory.path(), options);
      ASSERT_TRUE(terminal.started());
      ASSERT_TRUE(terminal.ReadUntilContains(kAttributesQuery, 10s));
      terminal.Type(state.report + "\x1B[?63;4c");
      // The picture in sixel.
      ASSERT_TRUE(terminal.ReadUntilContains("\x1BP", 10s));
      ASSERT_TRUE(terminal.ReadUntilContains("\x1B\\", 10s));
      switch (way.way) {
        case Way::Quit:
          terminal.Type("4");
          break;
        case Way::CtrlC:
          terminal.Type("\x03");
          break;
        case Way::Sigterm:
          kill(terminal.pid(), SIGTERM);
          break;
        case Way::StopThenQuit: {
          terminal.Type("\x1A");
          // Taken again and drawn anew before the quit.
          ASSERT_TRUE(terminal.ReadUntil(
              [](const std::string& out) {
                const size_t left = out.find("\x1B[?1049l");
                return left != std::string::npos && out.find("\x1BP", left) != std::string::npos &&
                       out.find("\x1B\\", out.find("\x1BP", left)) != std::string::npos;
              },
              10s));
          terminal.Type("4");
          break;
        }
      }
      EXPECT_EQ(terminal.Status(10s), way.status);
      EXPECT_EQ(SixelDisplayModesOnLeaving(terminal.output()),
                std::vector<std::string>(way.leavings, state.left));
    }
  }
}

}  // namespace
}  // namespace tfquiz::testing
