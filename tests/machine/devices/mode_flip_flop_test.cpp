#include "machine/devices/mode_flip_flop.h"

#include <gtest/gtest.h>

namespace tfquiz {
namespace {

TEST(ModeFlipFlopTest, BitsThreeToOneNameTheFlipFlopAndBitZeroItsValue) {
  struct Case {
    uint8_t written;
    KanjiAccess kanjiAccess;
    bool repeatedLinesBlank;
  };
  // Each row is written after the ones above it; the first state is code access with
  // the repeated lines shown.
  const Case cases[] = {
      {0x0B, KanjiAccess::Dot, false},  {0x09, KanjiAccess::Dot, true},
      {0x0A, KanjiAccess::Code, true},  {0x08, KanjiAccess::Code, false},
      {0x0B, KanjiAccess::Dot, false},  {0x0C, KanjiAccess::Dot, false},
      {0x0D, KanjiAccess::Dot, false},  {0x0F, KanjiAccess::Dot, false},
      {0x01, KanjiAccess::Dot, false},  {0x07, KanjiAccess::Dot, false},
      {0x1A, KanjiAccess::Code, false}, {0xF9, KanjiAccess::Code, true},
  };
  GraphicsScreen graphics;
  ModeFlipFlops flipFlops(graphics);
  EXPECT_EQ(flipFlops.kanjiAccess(), KanjiAccess::Code);
  for (const Case& c : cases) {
    flipFlops.Write(c.written);
    EXPECT_EQ(flipFlops.kanjiAccess(), c.kanjiAccess) << "after 0x" << std::hex << int{c.written};
    EXPECT_EQ(graphics.repeatedLinesBlank(), c.repeatedLinesBlank)
        << "after 0x" << std::hex << int{c.written};
  }
}

TEST(ModeFlipFlopTest, FlipFlopFourFollowsTheLatestWriteWhateverSetItBefore) {
  GraphicsScreen graphics;
  ModeFlipFlops flipFlops(graphics);
  // Setting the 200-line mode darkens the repeated lines without a port write.
  graphics.SetRepeatedLinesBlank(true);
  flipFlops.Write(0x08);
  EXPECT_FALSE(graphics.repeatedLinesBlank());
  flipFlops.Write(0x08);
  EXPECT_FALSE(graphics.repeatedLinesBlank());
}

}  // namespace
}  // namespace tfquiz
