// Which start-up questions go to the terminal.

#include "frontends/terminal/terminal_probe.h"

#include <gtest/gtest.h>

#include "frontends/terminal/terminal_frontend.h"

namespace tfquiz {
namespace {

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

TEST(SixelKeepsUnpainted, OnlyWhereTheTerminalIsKnownToKeepThem) {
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
