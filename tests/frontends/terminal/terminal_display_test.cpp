// When the display draws: after a change, at a blink phase that shows, never for a
// phase change nobody sees; the terminal's size, centring and the too-small request.

#include "frontends/terminal/terminal_display.h"

#include <gtest/gtest.h>

#include "terminal_test_support.h"

namespace tfquiz {
namespace {

using testing::FakeColumns;
using testing::VirtualTerminal;

// Drives a TerminalDisplay by hand with two screens and a clock that is just a number. The display
// is given a size by Resize, NeedsFrame asks whether anything visible differs from the last frame,
// Present appends the bytes of a frame and remembers it as shown, and NextBlinkChangeNs tells when
// time alone will make a new one due. The output is checked as raw escapes or fed to a
// VirtualTerminal. Later tests build their own displays to switch between pixels and cells.
class TerminalDisplayTest : public ::testing::Test {
 protected:
  // 80x25 is the smallest size that holds the picture in cells, so tests start with no notice and
  // no margins.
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
  // One pixel row past the 4320 just accepted. Resize judges the size anew and drops to cells by
  // itself, without another UsePixels.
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
  // The whole output is the escape that hides the cursor, so a frame carries only what changed;
  // repainted cells would fail here.
  EXPECT_EQ(Present(changeNs), "\x1B[?25l") << "only the cursor goes";
  // That frame counts as shown: nothing more is due until the cursor comes back.
  EXPECT_FALSE(NeedsFrame(changeNs));
  EXPECT_EQ(display.NextBlinkChangeNs(text, changeNs), BlinkPhase::NextChangeAfter(changeNs));
}

TEST_F(TerminalDisplayTest, BlinkingTextIsRedrawnAtItsPhase) {
  // Adding 16 to a text colour makes it blink; 7 is white.
  text.SetTextColor(7 + 16);
  text.PrintText("blink");
  VirtualTerminal terminal(80, 25, FakeColumns);
  // Both frames go to the same terminal, because the second holds changes and makes sense only on
  // top of the first.
  terminal.Feed(Present(0));
  EXPECT_EQ(terminal.RowText(1).substr(0, 5), "blink");
  // The text's blink is off in the last quarter of its 1.7 s cycle.
  TimeNs offNs = 1'300 * kNsPerMillisecond;
  EXPECT_NE(display.NextBlinkChangeNs(text, 0), kNoDeadline);
  // 1300 ms is just past the turn at 1275 ms, three quarters of 1700 ms.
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
  EXPECT_NE(out.find(" q "), std::string::npos) << "how to leave: " << out;
  // xterm's window operation: resize the text area to 25 rows of 80 columns.
  EXPECT_EQ(out.rfind("\x1B[8;25;80t", 0), 0u) << "asked to grow before the notice";
  EXPECT_FALSE(NeedsFrame(0));
  text.PrintText("typed meanwhile");
  EXPECT_FALSE(NeedsFrame(0)) << "nothing drawn while the terminal is too small";
  EXPECT_EQ(Present(0), "");
  EXPECT_EQ(display.NextBlinkChangeNs(text, 0), kNoDeadline);

  display.Resize(100, 30);
  ASSERT_TRUE(NeedsFrame(0));
  // The margins are (100 - 80) / 2 = 10 columns and (30 - 25) / 2 = 2 rows, rounded down. The text
  // lies in row 1 of the machine, so it shows in row 3, and substr counts from 0. It was printed
  // while nothing was drawn, so this frame has to take in the changes missed.
  VirtualTerminal terminal(100, 30, FakeColumns);
  terminal.Feed(Present(0));
  // front() runs only when the check fails, that is, when there is a fault to print.
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  EXPECT_EQ(terminal.RowText(3).substr(10, 15), "typed meanwhile")
      << "centred: from row 3, column 11";

  // Shrunk again by the user: the notice, but no second request to grow.
  display.Resize(100, 20);
  out = Present(0);
  EXPECT_NE(out.find("100x20"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1B[8;"), std::string::npos) << out;
}

// Each dimension asked for is the larger of the present and the needed one, so 120x10 asks for 25
// rows and keeps its 120 columns. The escape names rows before columns, the reverse of Resize.
TEST(TooSmallTerminal, AsksForTheRowsAndColumnsItLacksAndKeepsTheRest) {
  struct Case {
    int columns, rows;
    const char* request;
  } cases[] = {
      {80, 24, "\x1B[8;25;80t"},
      {79, 25, "\x1B[8;25;80t"},
      {120, 10, "\x1B[8;25;120t"},
      {40, 60, "\x1B[8;60;80t"},
  };
  for (const Case& c : cases) {
    // A new display for each case, since one display asks to grow only once.
    TerminalDisplay display(ColorDepth::TrueColor, FakeColumns);
    display.Resize(c.columns, c.rows);
    std::string out;
    display.Present(TextScreen{}, GraphicsScreen{}, 0, out);
    EXPECT_EQ(out.rfind(c.request, 0), 0u) << c.columns << "x" << c.rows;
  }
}

TEST(TerminalDisplayPixels, PixelsOrCellsAreChosenAgainAtEveryResize) {
  BlankGlyphs glyphs;
  TextScreen text;
  GraphicsScreen graphics;
  // The full picture is 640x400 pixels, and 300 is less than half its width, so both 300-pixel
  // steps fall back to cells even with 30 rows. The first step shows pixels with 24 rows, one
  // fewer than cells need.
  struct Step {
    TerminalPixels terminal;
    bool pixels;
  } steps[] = {
      {{80, 24, 480, 312}, true},    // xterm's default: shrunk
      {{80, 25, 300, 200}, false},   // below half size: cells
      {{110, 32, 660, 416}, true},   // grown again: the whole picture
      {{100, 30, 300, 300}, false},  //
      {{80, 25, 640, 400}, true},    //
  };
  for (PixelProtocol protocol : {PixelProtocol::Sixel, PixelProtocol::Kitty}) {
    TerminalDisplay display(ColorDepth::TrueColor, FakeColumns);
    display.Resize(steps[0].terminal);
    EXPECT_TRUE(display.UsePixels(protocol, glyphs, steps[0].terminal));
    for (const Step& step : steps) {
      const std::string size =
          std::to_string(step.terminal.widthPx) + "x" + std::to_string(step.terminal.heightPx);
      display.Resize(step.terminal);
      EXPECT_EQ(display.showsPixels(), step.pixels) << size;
      // A fresh string for each step; otherwise the image of an earlier step would still be found.
      std::string out;
      display.Present(text, graphics, 0, out);
      const bool image =
          out.find("\x1BP") != std::string::npos || out.find("\x1B_Ga=T") != std::string::npos;
      EXPECT_EQ(image, step.pixels) << size;
      // Writing text does not remove a Kitty image, so it must be deleted first or it could stay
      // over the cells. Both steps without pixels follow one that drew an image.
      if (!step.pixels && protocol == PixelProtocol::Kitty) {
        EXPECT_EQ(out.rfind("\x1B_Ga=d", 0), 0u) << "the image goes before the cells: " << size;
      }
    }
  }
}

TEST(TerminalDisplayPixels, DrawsWhenTheScreensChangeOrABlinkTurnsAndOnlyThen) {
  BlankGlyphs glyphs;
  TextScreen text;
  GraphicsScreen graphics;
  TerminalDisplay display(ColorDepth::TrueColor, FakeColumns);
  ASSERT_TRUE(display.UsePixels(PixelProtocol::Sixel, glyphs, TerminalPixels{80, 25, 640, 400}));
  std::string out;
  EXPECT_TRUE(display.NeedsFrame(text, graphics, 0));
  display.Present(text, graphics, 0, out);
  EXPECT_FALSE(display.NeedsFrame(text, graphics, 0));
  EXPECT_FALSE(display.NeedsFrame(text, graphics, 10 * kNsPerSecond)) << "nothing blinks";
  EXPECT_EQ(display.NextBlinkChangeNs(text, 0), kNoDeadline);
  graphics.FillBox(0, 0, 7, 7, 4);
  EXPECT_TRUE(display.NeedsFrame(text, graphics, 0));
  display.Present(text, graphics, 0, out);
  EXPECT_FALSE(display.NeedsFrame(text, graphics, 0));
  // Blinking text goes off 1275 ms into its 1.7 s cycle.
  constexpr TimeNs kOffNs = 1275 * kNsPerMillisecond;
  text.SetTextColor(7 + 16);
  text.PrintText("blink");
  display.Present(text, graphics, 0, out);
  EXPECT_EQ(display.NextBlinkChangeNs(text, 0), kOffNs);
  // Tried one nanosecond before the turn and exactly on it, so the deadline and the phase must
  // agree to the nanosecond.
  EXPECT_FALSE(display.NeedsFrame(text, graphics, kOffNs - 1));
  ASSERT_TRUE(display.NeedsFrame(text, graphics, kOffNs));
  display.Present(text, graphics, kOffNs, out);
  EXPECT_FALSE(display.NeedsFrame(text, graphics, kOffNs));
}

TEST(TerminalDisplayPixels, CellsAfterPixelsShowTheGraphicsDrawnMeanwhile) {
  BlankGlyphs glyphs;
  TextScreen text;
  GraphicsScreen graphics;
  const TerminalPixels fewPixels{80, 25, 300, 200};
  const TerminalPixels enough{80, 25, 640, 400};
  TerminalDisplay display(ColorDepth::TrueColor, FakeColumns);
  // A refusal is not final: the protocol is remembered, and the Resize below turns pixels on
  // without a second call.
  ASSERT_FALSE(display.UsePixels(PixelProtocol::Sixel, glyphs, fewPixels));
  std::string out;
  display.Present(text, graphics, 0, out);
  display.Resize(enough);
  ASSERT_TRUE(display.showsPixels());
  display.Present(text, graphics, 0, out);
  graphics.FillBox(0, 0, 639, 399, 4);
  display.Present(text, graphics, 0, out);
  display.Resize(fewPixels);
  ASSERT_FALSE(display.showsPixels());
  out.clear();
  display.Present(text, graphics, 0, out);
  // The same as the first frame of cells of these screens.
  TerminalDisplay cellsOnly(ColorDepth::TrueColor, FakeColumns);
  cellsOnly.Resize(fewPixels);
  std::string expected;
  cellsOnly.Present(text, graphics, 0, expected);
  EXPECT_EQ(out, expected);
}

TEST(TooSmallMessage, FoldsWithinTheWidth) {
  for (int columns = 1; columns < 80; ++columns) {
    std::string message = TooSmallMessage(columns, 10);
    size_t begin = 0;
    // Walks the lines between breaks. When no break is left, min turns npos into the message's
    // size; begin then becomes size + 1 and ends the loop. The <= lets an empty last line through
    // as well.
    while (begin <= message.size()) {
      size_t end = std::min(message.find('\n', begin), message.size());
      EXPECT_LE(end - begin, static_cast<size_t>(columns)) << columns << ": " << message;
      begin = end + 1;
    }
  }
  EXPECT_EQ(TooSmallMessage(79, 24).find('\n'), std::string::npos);
  EXPECT_EQ(TooSmallMessage(40, 24).substr(0, 40).find("tfquiz needs 80x25"), 0u);
}

}  // namespace
}  // namespace tfquiz
