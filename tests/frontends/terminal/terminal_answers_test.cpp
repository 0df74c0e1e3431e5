// Reading a terminal's answers to the start-up queries out of what it sends, keys
// typed in between kept.

#include "frontends/terminal/terminal_answers.h"

#include <gtest/gtest.h>

namespace tfquiz {
namespace {

using namespace std::string_literals;

// Each row feeds one string of terminal output to ScanTerminalAnswers and states both what is
// recognised and what is left over. A recognised answer vanishes from the typed text, while
// anything that only resembles one stays in it, so a row checks both sides of the split at once.
TEST(TerminalAnswers, FindsEachAnswerAndKeepsTheKeys) {
  struct Case {
    const char* name;
    // Some literals are written in adjacent pieces because an escape takes in the digits after it:
    // "\0" directly before "3R" would read as the octal escape \03. The s suffix in the NUL row
    // covers the whole joined literal and keeps the bytes after the first NUL.
    std::string received;
    // Decides the fate of an unfinished sequence at the end. With false, "q\x1B[1;" yields only
    // "q" because the rest may still become an answer; with true the same bytes all come back as
    // typed.
    bool complete;
    // The second number of a "row;column R" report, so "\x1B[1;3R" gives 3. Empty when no
    // well-formed report came; a second report does not replace the first but counts as typed.
    std::optional<int> cursorColumn;
    bool primaryAttributes;
    std::string typed;
  } cases[] = {
      {"narrow, then xterm's attributes", "\x1B[1;2R\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c", true,
       2, true, ""},
      {"wide", "\x1B[1;3R\x1B[?1;2c", true, 3, true, ""},
      {"keys before, between and after",
       "1\x1B[1;3R"
       "2\x1B[?62c"
       "3",
       true, 3, true, "123"},
      {"an arrow key is a key", "\x1B[A\x1B[1;2R", true, 2, false, "\x1B[A"},
      {"only the first report counts", "\x1B[1;2R\x1B[5;9R", true, 2, false, "\x1B[5;9R"},
      {"no answers at all", "x", true, std::nullopt, false, "x"},
      {"not a position: a key", "\x1B[1;R\x1B[;2R", true, std::nullopt, false, "\x1B[1;R\x1B[;2R"},
      {"secondary attributes are no primary ones", "\x1B[>41;379;0c", true, std::nullopt, false,
       "\x1B[>41;379;0c"},
      {"cut off while more may come", "q\x1B[1;", false, std::nullopt, false, "q"},
      {"cut off for good: typed", "q\x1B[1;", true, std::nullopt, false, "q\x1B[1;"},
      {"a lone Esc while more may come", "\x1B", false, std::nullopt, false, ""},
      {"a lone Esc for good: the key", "\x1B", true, std::nullopt, false, "\x1B"},
      {"NULs inside the answers",
       "\x1B[1;\0"
       "3R\x1B[?6\0"
       "2c4"s,
       true, 3, true, "4"},
  };
  for (const Case& c : cases) {
    const TerminalAnswers answers = ScanTerminalAnswers(c.received, c.complete);
    EXPECT_EQ(answers.cursorColumn, c.cursorColumn) << c.name;
    EXPECT_EQ(answers.primaryAttributes, c.primaryAttributes) << c.name;
    EXPECT_EQ(answers.typed, c.typed) << c.name;
  }
}

// The attributes answer carries the sixel flag as a parameter 4 after the first one: "?63;1;2;4"
// has it, while "?4" does not, since its only number is the terminal class.
TEST(TerminalAnswers, FindsWhatTheTerminalDrawsImagesWith) {
  struct Case {
    const char* name;
    std::string received;
    bool complete;
    bool sixel;
    // True only for an OK reply. A refusal is still taken out as an answer, so it leaves nothing
    // in the typed text.
    bool kittyGraphics;
    // The size answer gives height before width: "\x1B[6;17;8t" means 8 wide and 17 high. Both
    // stay 0 when no usable size came.
    int cellWidthPx;
    int cellHeightPx;
    bool primaryAttributes;
    std::string typed;
  } cases[] = {
      {"xterm -ti vt340: sixel among the attributes", "\x1B[?63;1;2;4;6;9;15;22c", true, true,
       false, 0, 0, true, ""},
      {"plain xterm: no 4", "\x1B[?64;1;2;6;9;15;16;17;18;21;22;28c", true, false, false, 0, 0,
       true, ""},
      {"the class alone is no sixel", "\x1B[?4c", true, false, false, 0, 0, true, ""},
      {"kitty: OK, the cell size, attributes", "\x1B_Gi=31;OK\x1B\\\x1B[6;17;8t\x1B[?62;c", true,
       false, true, 8, 17, true, ""},
      {"kitty images refused", "\x1B_Gi=31;ENOTSUPPORTED:no\x1B\\\x1B[?62c", true, false, false, 0,
       0, true, ""},
      {"a cell size of nothing is unknown", "\x1B[6;0;0t", true, false, false, 0, 0, false,
       "\x1B[6;0;0t"},
      {"the kitty answer cut off while more may come", "a\x1B_Gi=31;O", false, false, false, 0, 0,
       false, "a"},
      {"keys around the answers", "1\x1B_Gi=31;OK\x1B\\2\x1B[?62;4c3", true, true, true, 0, 0, true,
       "123"},
  };
  for (const Case& c : cases) {
    const TerminalAnswers answers = ScanTerminalAnswers(c.received, c.complete);
    EXPECT_EQ(answers.sixel, c.sixel) << c.name;
    EXPECT_EQ(answers.kittyGraphics, c.kittyGraphics) << c.name;
    EXPECT_EQ(answers.cellWidthPx, c.cellWidthPx) << c.name;
    EXPECT_EQ(answers.cellHeightPx, c.cellHeightPx) << c.name;
    EXPECT_EQ(answers.primaryAttributes, c.primaryAttributes) << c.name;
    EXPECT_EQ(answers.typed, c.typed) << c.name;
  }
}

// The state digit after "?80;" decides the mode: 1 and 3 mean set, 2 and 4 mean reset.
TEST(TerminalAnswers, FindsTheStatusAnswerAndTheSixelDisplayMode) {
  struct Case {
    const char* name;
    std::string received;
    bool statusReport;
    // Empty covers two cases that differ in the typed text: state 0 is consumed as a valid answer,
    // while state 7 is not one and stays among the keys.
    std::optional<bool> sixelDisplayModeSet;
    std::string typed;
  } cases[] = {
      {"xterm: status, mode reset, attributes", "\x1B[?80;2$y\x1B[0n\x1B[?63;4c", true, false, ""},
      {"mode set", "\x1B[?80;1$y\x1B[0n\x1B[?63;4c", true, true, ""},
      {"set for good", "\x1B[?80;3$y\x1B[?63;4c", false, true, ""},
      {"reset for good", "\x1B[?80;4$y\x1B[?63;4c", false, false, ""},
      {"the mode not known to the terminal", "\x1B[?80;0$y\x1B[0n\x1B[?62c", true, std::nullopt,
       ""},
      {"attributes alone: no status answer", "\x1B[?62;22c", false, std::nullopt, ""},
      {"another mode's state is no answer", "\x1B[?25;1$y\x1B[?62c", false, std::nullopt,
       "\x1B[?25;1$y"},
      {"a malformed state is no answer", "\x1B[?80;7$y\x1B[?80;1y", false, std::nullopt,
       "\x1B[?80;7$y\x1B[?80;1y"},
      {"other status answers are keys", "\x1B[3n\x1B[?0n\x1B[0;0n", false, std::nullopt,
       "\x1B[3n\x1B[?0n\x1B[0;0n"},
      {"keys around them", "a\x1B[?80;1$yb\x1B[0nc", true, true, "abc"},
  };
  for (const Case& c : cases) {
    // The input always counts as complete here, so nothing would be held back as a possible
    // beginning of an answer.
    const TerminalAnswers answers = ScanTerminalAnswers(c.received, true);
    EXPECT_EQ(answers.statusReport, c.statusReport) << c.name;
    EXPECT_EQ(answers.sixelDisplayModeSet, c.sixelDisplayModeSet) << c.name;
    EXPECT_EQ(answers.typed, c.typed) << c.name;
  }
}

}  // namespace
}  // namespace tfquiz
