// When the display draws: after a change, at a blink phase that shows, never for a
// phase change nobody sees; the terminal's size, centring and the too-small request.

#include "frontends/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include "terminal_test_support.h"

namespace tfquiz {
namespace {

using testing::FakeColumns;
using testing::VirtualTerminal;

class TerminalDisplayTest : public ::testing::Test {
 protected:
  TerminalDisplayTest() { display.Resize(80, 25); }
  std::string Present(TimeNs nowNs) {
    std::string out;
    display.Present(text, graphics, nowNs, out);
    return out;
  }
  bool NeedsFrame(TimeNs nowNs) const { return display.NeedsFrame(text, graphics, nowNs); }

  TextScreen text;
  GraphicsScreen graphics;
  TerminalDisplay display{ColorDepth::TrueColor, FakeColumns};
};

TEST_F(TerminalDisplayTest, PixelsBeyondAnyScreenFallBackToCells) {
  BlankGlyphs glyphs;
  EXPECT_FALSE(
      display.UsePixels(PixelProtocol::Kitty, glyphs, TerminalPixels{80, 25, 65535, 65535}));
  EXPECT_FALSE(display.showsPixels());
  ASSERT_TRUE(display.UsePixels(PixelProtocol::Kitty, glyphs, TerminalPixels{80, 25, 7680, 4320}));
  display.Resize(TerminalPixels{80, 25, 7680, 4321});
  EXPECT_FALSE(display.showsPixels()) << "grown past an 8K screen";
  EXPECT_FALSE(display.tooSmall());
}

TEST_F(TerminalDisplayTest, DrawsWhenTheScreensChangeAndOnlyThen) {
  EXPECT_TRUE(NeedsFrame(0));
  EXPECT_FALSE(Present(0).empty());
  EXPECT_FALSE(NeedsFrame(0));
  EXPECT_FALSE(NeedsFrame(10 * kNsPerSecond)) << "nothing blinks: time alone changes nothing";

  text.PrintText("A");
  EXPECT_TRUE(NeedsFrame(0));
  Present(0);
  graphics.FillBox(0, 0, 7, 7, 4);
  EXPECT_TRUE(NeedsFrame(0));
  Present(0);
  EXPECT_FALSE(NeedsFrame(0));
  EXPECT_EQ(display.NextBlinkChangeNs(text, 0), kNoDeadline);
}

TEST_F(TerminalDisplayTest, ShownCursorBlinksWithItsPhase) {
  text.MoveCursor(23, 77);
  text.SetCursorVisibility(CursorVisibility::Shown);
  Present(0);
  const TimeNs changeNs = display.NextBlinkChangeNs(text, 0);
  ASSERT_EQ(changeNs, BlinkPhase::NextChangeAfter(0));
  EXPECT_FALSE(NeedsFrame(changeNs - 1));
  ASSERT_TRUE(NeedsFrame(changeNs));
  EXPECT_EQ(Present(changeNs), "\x1B[?25l") << "only the cursor goes";
}

TEST_F(TerminalDisplayTest, BlinkingTextIsRedrawnAtItsPhase) {
  text.SetTextColor(7 + 16);
  text.PrintText("blink");
  VirtualTerminal terminal(80, 25, FakeColumns);
  terminal.Feed(Present(0));
  EXPECT_EQ(terminal.RowText(1).substr(0, 5), "blink");
  // The text's blink is off in the last quarter of its 1.7 s cycle.
  TimeNs offNs = 1'300 * kNsPerMillisecond;
  EXPECT_NE(display.NextBlinkChangeNs(text, 0), kNoDeadline);
  ASSERT_TRUE(NeedsFrame(offNs));
  terminal.Feed(Present(offNs));
  EXPECT_EQ(terminal.RowText(1).substr(0, 5), "     ");
  EXPECT_TRUE(terminal.faults().empty());
}

TEST_F(TerminalDisplayTest, TooSmallTerminalGetsARequestOnceAndTheProgramGoesOn) {
  display.Resize(60, 20);
  std::string out = Present(0);
  EXPECT_NE(out.find("80x25"), std::string::npos) << out;
  EXPECT_NE(out.find("60x20"), std::string::npos) << out;
  EXPECT_FALSE(NeedsFrame(0));
  text.PrintText("typed meanwhile");
  EXPECT_FALSE(NeedsFrame(0)) << "nothing drawn while the terminal is too small";
  EXPECT_EQ(Present(0), "");
  EXPECT_EQ(display.NextBlinkChangeNs(text, 0), kNoDeadline);

  display.Resize(100, 30);
  ASSERT_TRUE(NeedsFrame(0));
  VirtualTerminal terminal(100, 30, FakeColumns);
  terminal.Feed(Present(0));
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  EXPECT_EQ(terminal.RowText(3).substr(10, 15), "typed meanwhile")
      << "centred: from row 3, column 11";
}

TEST(TooSmallMessage, FoldsWithinTheWidth) {
  for (int columns = 1; columns < 80; ++columns) {
    std::string message = TooSmallMessage(columns, 10);
    size_t begin = 0;
    while (begin <= message.size()) {
      size_t end = std::min(message.find('\n', begin), message.size());
      EXPECT_LE(end - begin, static_cast<size_t>(columns)) << columns << ": " << message;
      begin = end + 1;
    }
  }
  EXPECT_EQ(TooSmallMessage(79, 24).find('\n'), std::string::npos);
  EXPECT_EQ(TooSmallMessage(40, 24).substr(0, 40).find("tfquiz needs a terminal"), 0u);
}

}  // namespace
}  // namespace tfquiz
