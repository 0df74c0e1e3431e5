// The screen services of the machine over its text screen: the line end of PrintLine
// and the cursor calls, where a row filled to column 80 meets them.

#include <gtest/gtest.h>

#include <string>

#include "machine/machine.h"
#include "support/cursor_position.h"
#include "support/test_host.h"

namespace tfquiz {
namespace {

using testing::CursorOf;
using testing::CursorPosition;

class MachineScreenTest : public ::testing::Test {
 protected:
  testing::TestHost host;
  Machine machine{host};
};

TEST_F(MachineScreenTest, PrintLineOfAFullRowEndsOneRowLower) {
  machine.MoveCursor(10, 3);
  machine.PrintLine(std::string(78, 'x'));
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{11, 1}));
  machine.PrintFormatted("######", 7);
  EXPECT_EQ(CursorOf(machine.text), (CursorPosition{12, 1}));
  EXPECT_EQ(machine.text.cell(11, 6).first, '7');
}

TEST_F(MachineScreenTest, ShowingOrHidingTheCursorKeepsItWaitingAtTheRowEnd) {
  machine.MoveCursor(25, 71);
  machine.PrintText("0123456789");
  machine.MoveCursor(std::nullopt, std::nullopt, CursorVisibility::Shown);
  EXPECT_TRUE(machine.text.cursorShown());
  EXPECT_TRUE(machine.text.wrapWaiting());
  // Naming the place, even the same one, puts the cursor on it.
  machine.MoveCursor(std::nullopt, 80);
  EXPECT_FALSE(machine.text.wrapWaiting());
  machine.PrintText("!");
  EXPECT_EQ(machine.text.cell(25, 80).first, '!');
  EXPECT_EQ(machine.text.scrollCount(), 0u);
}

}  // namespace
}  // namespace tfquiz
