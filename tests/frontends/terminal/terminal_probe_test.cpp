// Which start-up questions go to the terminal.

#include "frontends/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include "frontends/terminal/terminal_frontend.h"

namespace tfquiz {
namespace {

// Checks the decisions around the start-up questions, made from plain strings and flags with no
// terminal involved. Environment values decide whether pixels and the Kitty query are allowed,
// AnswersAsked then drops replies to questions that were not put, and SixelKeepsUnpainted judges
// the terminal from its version reply or its name. An unset variable arrives as a null pointer,
// and the tables include such rows.
TEST(MayAskForKittyImages, NotInsideAMultiplexerThatTakesTheQueryAsATitle) {
  struct Case {
    const char* term;
    const char* tmux;
    bool ask;
  } cases[] = {
      {"xterm-kitty", nullptr, true},
      {"xterm-256color", "", true},
      {nullptr, nullptr, true},
      {"xterm-256color", "/tmp/tmux-0/default,1234,0", false},
      {"tmux-256color", nullptr, false},
      {"screen", nullptr, false},
      {"screen.xterm-256color", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(none)") + " / " + (c.tmux ? c.tmux : "(none)"));
    EXPECT_EQ(MayAskForKittyImages(c.term, c.tmux), c.ask);
  }
}

TEST(MayShowPixels, NotOnTheLinuxConsoleWhichShowsTheQueriesAsText) {
  // The name must be linux alone or go on with something other than a letter, as in linux-c-nc,
  // linux2.6.26 or linux+decid; linuxterm is another terminal.
  struct Case {
    const char* term;
    bool pixels;
  } cases[] = {
      {"linux", false},
      {"linux-16color", false},
      {"linux-c-nc", false},
      {"linux2.6.26", false},
      {"linux+decid", false},
      // Pixel terminals and what may carry pixels on, whatever their colours.
      {"xterm", true},
      {"xterm-256color", true},
      {"xterm-kitty", true},
      {"foot", true},
      {"mlterm", true},
      {"wezterm", true},
      {"screen", true},
      {"tmux-256color", true},
      {"vt220", true},
      {"linuxterm", true},
      {"", true},
      {nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(none)");
    EXPECT_EQ(MayShowPixels(c.term), c.pixels);
  }
}

TEST(AnswersAsked, WhatWasNotAskedIsNotBelieved) {
  TerminalAnswers all;
  all.cursorColumn = 3;
  all.primaryAttributes = true;
  all.sixel = true;
  all.kittyGraphics = true;
  all.cellWidthPx = 8;
  all.cellHeightPx = 17;
  // The three flags stand for the width, graphics and Kitty questions. Without the graphics
  // question the Kitty answer goes too, although its own flag is set in that row.
  struct Case {
    const char* name;
    ProbeQueries queries;
    bool cursorColumn;
    bool kitty;
    bool sixel;
    bool cellSize;
  } cases[] = {
      {"everything asked", {true, true, true}, true, true, true, true},
      {"no kitty query (inside tmux)", {true, true, false}, true, false, true, true},
      {"no graphics", {true, false, true}, true, false, false, false},
      {"no width", {false, true, true}, false, true, true, true},
  };
  for (const Case& c : cases) {
    const TerminalAnswers kept = AnswersAsked(all, c.queries);
    EXPECT_EQ(kept.cursorColumn.has_value(), c.cursorColumn) << c.name;
    EXPECT_EQ(kept.kittyGraphics, c.kitty) << c.name;
    EXPECT_EQ(kept.sixel, c.sixel) << c.name;
    EXPECT_EQ(kept.cellWidthPx > 0 && kept.cellHeightPx > 0, c.cellSize) << c.name;
    // No flag governs this answer, so it survives in each row.
    EXPECT_TRUE(kept.primaryAttributes) << c.name;
  }
}

TEST(SixelKeepsUnpainted, OnlyWhereTheTerminalIsKnownToKeepThem) {
  // A version reply is enough for xterm, but the name xterm is not; foot is known by its name,
  // also with a suffix.
  struct Case {
    const char* xtermVersion;
    const char* term;
    bool keeps;
  } cases[] = {
      {"XTerm(388)", "xterm-256color", true},
      {nullptr, "foot", true},
      {nullptr, "foot-extra", true},
      {nullptr, "xterm", false},  // mlterm says xterm, and paints them
      {nullptr, "mlterm", false},
      {"", nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SixelKeepsUnpainted(c.xtermVersion, c.term), c.keeps) << (c.term ? c.term : "-");
  }
}

}  // namespace
}  // namespace tfquiz
