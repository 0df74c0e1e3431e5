// Which start-up questions go to the terminal.

#include "frontends/terminal/terminal_probe.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tfquiz
