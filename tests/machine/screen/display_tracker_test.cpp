// The display tracker against the display's rules: a frame is due after a change of
// the text or the graphics, or where a blink turns that something on screen follows
// (blinking text: on for 1275 ms of every 1700 ms; the cursor: on for 425 ms of every
// 850 ms), and at no other time.

#include "machine/screen/display_tracker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tfquiz {
namespace {

// Checks the tracker in three steps: put known text on a pair of screens, tell the tracker a frame
// was shown at some time, then change the screens or move the clock and ask what differs.
// ChangesAt answers with flags, ChangedTextRows with single rows and NextChangeAfter with the time
// of the next blink. All of them are measured from the last call of Shown on that same tracker, so
// Shown has to come first for a comparison to mean anything. ChangedFrameRows at the end stands
// apart and compares two finished frames.
constexpr TimeNs kMs = kNsPerMillisecond;
// Added to a colour, this makes the text blink: 7 + 16 = 23 is colour 7, blinking.
constexpr uint8_t kBlinking = 16;

struct Screens {
  TextScreen text;
  GraphicsScreen graphics;
};

// Some text on rows 3 and 4; a blinking word on row 4 and the cursor as asked.
Screens Prepared(bool blinkingText, bool cursorShown) {
  Screens screens;
  screens.text.MoveCursor(3, 1);
  screens.text.PrintText("QUESTION");
  screens.text.MoveCursor(4, 1);
  screens.text.SetTextColor(blinkingText ? 7 + kBlinking : 7);
  screens.text.PrintText("ANSWER");
  // Back to a steady colour, so that what a case prints later adds no blinking cells of its own.
  screens.text.SetTextColor(7);
  screens.text.SetCursorVisibility(cursorShown ? CursorVisibility::Shown
                                               : CursorVisibility::Hidden);
  return screens;
}

std::string RowsOf(std::bitset<kTextRows> rows) {
  std::string names;
  for (int row = 1; row <= kTextRows; ++row) {
    // Bit 0 stands for row 1, hence the shift by one; bits 8 and 9 give "9 10".
    if (rows[row - 1]) names += (names.empty() ? "" : " ") + std::to_string(row);
  }
  return names;
}

// The flags come out in this fixed order, so an expected string in the tables must list them the
// same way. The last space is cut off.
std::string Describe(const DisplayChanges& changes) {
  std::string names;
  if (changes.whole) names += "whole ";
  if (changes.text) names += "text ";
  if (changes.graphics) names += "graphics ";
  if (changes.blinkingText) names += "blinkingText ";
  if (changes.cursor) names += "cursor ";
  return names.empty() ? "none" : names.substr(0, names.size() - 1);
}

TEST(DisplayTracker, TellsWhatChangedSinceTheLastFrame) {
  struct Case {
    const char* name;
    bool blinkingText;
    bool cursorShown;
    std::function<void(Screens&)> change;
    TimeNs atNs;  // shown at 0
    const char* changes;
    const char* rows;
  };
  const auto nothing = [](Screens&) {};
  const Case cases[] = {
      {"nothing changed", false, false, nothing, 100 * kMs, "none", ""},
      {"text on a row", false, false,
       [](Screens& s) {
         s.text.MoveCursor(7, 10);
         s.text.PrintText("X");
       },
       0, "text", "7"},
      {"the same character again", false, false,
       [](Screens& s) {
         // Q over the same Q in colour 7 leaves equal cells. The text flag still rises because
         // something was written, while the row comparison finds nothing, so the two answers may
         // differ.
         s.text.MoveCursor(3, 1);
         s.text.PrintText("Q");
       },
       0, "text", ""},
      {"a colour alone", false, false,
       [](Screens& s) {
         s.text.MoveCursor(3, 1);
         s.text.SetTextColor(2);
         s.text.PrintText("Q");
       },
       0, "text", "3"},
      {"a wrap onto the next row", false, false,
       [](Screens& s) {
         // X takes column 80 of row 9 and Y wraps to column 1 of row 10, so one print marks two
         // rows.
         s.text.MoveCursor(9, 80);
         s.text.PrintText("XY");
       },
       0, "text", "9 10"},
      {"the graphics", false, false, [](Screens& s) { s.graphics.FillBox(0, 0, 7, 15, 4); }, 0,
       "graphics", ""},
      {"blinking text at its edge", true, false, nothing, 1275 * kMs, "blinkingText", ""},
      {"blinking text before its edge", true, false, nothing, 1274 * kMs, "none", ""},
      {"blinking text back on", true, false, nothing, 1700 * kMs, "none", ""},
      {"a blink edge with nothing blinking", false, false, nothing, 1275 * kMs, "none", ""},
      {"the cursor at its edge", false, true, nothing, 425 * kMs, "cursor", ""},
      {"a hidden cursor at its edge", false, false, nothing, 425 * kMs, "none", ""},
      {"both at once", true, true, nothing, 1300 * kMs, "blinkingText cursor", ""},
  };
  for (const Case& c : cases) {
    Screens screens = Prepared(c.blinkingText, c.cursorShown);
    DisplayTracker tracker;
    tracker.Shown(screens.text, screens.graphics, 0);
    c.change(screens);
    // A blink counts only if its state differs from the one at the shown time. At 1300 ms text is
    // in its off part (from 1275) and so is the cursor (1300 - 850 = 450, past 425), so both are
    // due. At 1700 ms text is on again as it was at 0, so nothing is due.
    const DisplayChanges changes = tracker.ChangesAt(screens.text, screens.graphics, c.atNs);
    EXPECT_EQ(Describe(changes), c.changes) << c.name;
    EXPECT_EQ(changes.any(), std::string(c.changes) != "none") << c.name;
    EXPECT_EQ(RowsOf(tracker.ChangedTextRows(screens.text)), c.rows) << c.name;
  }
}

TEST(DisplayTracker, WholeBeforeTheFirstFrameAndAfterForget) {
  Screens screens = Prepared(false, false);
  DisplayTracker tracker;
  // With no frame to compare against, every flag that calls for drawing the screens is up and all
  // rows count as changed.
  EXPECT_EQ(Describe(tracker.ChangesAt(screens.text, screens.graphics, 0)), "whole text graphics");
  EXPECT_TRUE(tracker.ChangedTextRows(screens.text).all());
  tracker.Shown(screens.text, screens.graphics, 0);
  EXPECT_FALSE(tracker.ChangesAt(screens.text, screens.graphics, 0).any());
  tracker.Forget();
  // The screens themselves are as they were.
  EXPECT_EQ(Describe(tracker.ChangesAt(screens.text, screens.graphics, 0)), "whole");
  EXPECT_TRUE(tracker.ChangedTextRows(screens.text).all());
  tracker.Shown(screens.text, screens.graphics, 0);
  // Showing a frame ends the forgotten state, and rows are compared again.
  EXPECT_EQ(RowsOf(tracker.ChangedTextRows(screens.text)), "");
}

TEST(DisplayTracker, EachConsumerCountsFromItsOwnLastFrame) {
  Screens screens = Prepared(false, false);
  DisplayTracker often, seldom;
  often.Shown(screens.text, screens.graphics, 0);
  seldom.Shown(screens.text, screens.graphics, 0);
  screens.text.MoveCursor(5, 1);
  screens.text.PrintText("A");
  // Only one tracker is told of this frame, so row 5 is settled for it and still open for the
  // other. A change is not used up by the first consumer that sees it.
  often.Shown(screens.text, screens.graphics, 0);
  screens.text.MoveCursor(6, 1);
  screens.text.PrintText("B");
  EXPECT_EQ(RowsOf(often.ChangedTextRows(screens.text)), "6");
  EXPECT_EQ(RowsOf(seldom.ChangedTextRows(screens.text)), "5 6");
}

TEST(DisplayTracker, NextChangeByItselfIsTheNextBlinkThatShows) {
  struct Case {
    const char* name;
    bool blinkingText;
    bool cursorShown;
    bool pictureBlinks;  // as the consumer tells it
    TimeNs shownNs;
    TimeNs expectedNs;
  };
  const Case cases[] = {
      {"nothing blinks", false, false, false, 0, kNoDeadline},
      {"the cursor goes off", false, true, false, 0, 425 * kMs},
      {"the cursor comes back", false, true, false, 500 * kMs, 850 * kMs},
      {"blinking text goes off", true, false, true, 0, 1275 * kMs},
      {"blinking text comes back", true, false, true, 1300 * kMs, 1700 * kMs},
      {"the cursor first", true, true, true, 430 * kMs, 850 * kMs},
      {"blinking cells the picture does not show", true, false, false, 0, kNoDeadline},
  };
  for (const Case& c : cases) {
    Screens screens = Prepared(c.blinkingText, c.cursorShown);
    DisplayTracker tracker;
    tracker.Shown(screens.text, screens.graphics, c.shownNs, c.pictureBlinks);
    // The answer is an absolute time, not a wait. Shown at 430 ms, the cursor is in its off half
    // (425 to 850) and returns at 850, before the text goes off at 1275. Without anything that
    // blinks the answer is kNoDeadline.
    EXPECT_EQ(tracker.NextChangeAfter(screens.text, c.shownNs), c.expectedNs) << c.name;
  }
  // By default the picture blinks where a cell blinks.
  Screens screens = Prepared(true, false);
  DisplayTracker tracker;
  tracker.Shown(screens.text, screens.graphics, 0);
  EXPECT_EQ(tracker.NextChangeAfter(screens.text, 0), 1275 * kMs);
}

TEST(ChangedFrameRows, SpansTheFirstToTheLastRowThatDiffers) {
  struct Case {
    const char* name;
    std::vector<int> changedRows;
    // The span is half open: rows 10 and 200 give 10 to 201, with the equal rows between them
    // included. With no difference both ends are kFrameHeight, an empty span.
    int first;
    int end;
  };
  const Case cases[] = {
      {"none", {}, kFrameHeight, kFrameHeight},
      {"the top row", {0}, 0, 1},
      {"the bottom row", {kFrameHeight - 1}, kFrameHeight - 1, kFrameHeight},
      {"two rows apart", {10, 200}, 10, 201},
  };
  for (const Case& c : cases) {
    Frame before, after;
    // One pixel far to the right, off by a single step of blue, must be enough to mark its row.
    for (int y : c.changedRows) after.at(639, y) = Rgb{0, 0, 1};
    const FrameRows rows = ChangedFrameRows(before, after);
    EXPECT_EQ(rows.first, c.first) << c.name;
    EXPECT_EQ(rows.end, c.end) << c.name;
  }
}

}  // namespace
}  // namespace tfquiz
