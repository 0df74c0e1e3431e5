/*
 * Sends command and parameter bytes to a DisplayController and reads their effect off the
 * GraphicsScreen it was built on. Command 0x4B starts a sequence whose first parameter sets the
 * raster lines per page line to its low five bits plus one. Further parameters, and those of the
 * other commands tried, leave the value alone. Every case or test builds its own screen, so a
 * value left by one cannot satisfy another.
 */
#include "machine/devices/display_controller.h"

#include <gtest/gtest.h>

#include <vector>

namespace tfquiz {
namespace {

TEST(DisplayControllerTest, TheFirstCsrformParameterSetsTheLinesPerPageLine) {
  struct Case {
    uint8_t parameter;
    int rasterLinesPerPageLine;
  };
  // 0x94 and 0x74 both keep 0x14 in their low five bits, which is 20, so both give 21 like the
  // first row.
  const Case cases[] = {
      {0x14, 21}, {0x01, 2},  {0x00, 1},
      {0x1F, 32}, {0x13, 20}, {0x94, 21},  // bit 7 only shows the cursor
      {0x74, 21},                          // bits 5 and 6 are not part of the count
  };
  for (const Case& c : cases) {
    GraphicsScreen graphics;
    DisplayController controller(graphics);
    controller.WriteCommand(0x4B);
    controller.WriteParameter(c.parameter);
    EXPECT_EQ(graphics.rasterLinesPerPageLine(), c.rasterLinesPerPageLine)
        << std::hex << int{c.parameter};
  }
}

TEST(DisplayControllerTest, TheClosingSweepShrinksTheBannerStepByStep) {
  GraphicsScreen graphics;
  DisplayController controller(graphics);
  std::vector<int> shown;
  // The counter is unsigned, so the loop must end at 1; a condition of n >= 0 would hold forever.
  for (uint8_t n = 20; n >= 1; --n) {
    controller.WriteCommand(0x4B);
    controller.WriteParameter(n);
    shown.push_back(graphics.rasterLinesPerPageLine());
  }
  std::vector<int> expected;
  for (int lines = 21; lines >= 2; --lines) expected.push_back(lines);
  EXPECT_EQ(shown, expected);
}

TEST(DisplayControllerTest, OnlyTheFirstParameterOfCsrformCounts) {
  GraphicsScreen graphics;
  DisplayController controller(graphics);
  controller.WriteCommand(0x4B);
  controller.WriteParameter(0x05);
  // A single one of these bytes taken as the count would give 32 instead of 5 + 1 = 6.
  for (int more = 0; more < 40; ++more) controller.WriteParameter(0x1F);
  EXPECT_EQ(graphics.rasterLinesPerPageLine(), 6);
}

TEST(DisplayControllerTest, OtherCommandsAndTheirParametersChangeNothing) {
  GraphicsScreen graphics;
  DisplayController controller(graphics);
  controller.WriteParameter(0x09);  // before any command
  EXPECT_EQ(graphics.rasterLinesPerPageLine(), 1);
  controller.WriteCommand(0x4B);
  controller.WriteParameter(0x03);
  for (uint8_t command : {0x47, 0x70, 0x0E, 0x4C, 0x00}) {
    controller.WriteCommand(command);
    // Taken as counts, these two would give 17 and 18; the 4 below still comes from the 0x03
    // above.
    controller.WriteParameter(0x10);
    controller.WriteParameter(0x11);
  }
  EXPECT_EQ(graphics.rasterLinesPerPageLine(), 4);
  // A new CSRFORM starts its parameters afresh.
  controller.WriteCommand(0x4B);
  controller.WriteParameter(0x07);
  EXPECT_EQ(graphics.rasterLinesPerPageLine(), 8);
}

}  // namespace
}  // namespace tfquiz
