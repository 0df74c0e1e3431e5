// The random test's questions from the time of day at start-up: the seed, the
// generator's steps and the question numbers, against numbers worked out apart from
// the program by tools/random-questions (run as `tools/random-questions CLOCK COUNT
// DRAWS`; `--find` and `--reach` found the times of day whose draws meet a state where
// the single-precision product differs from the exact one).

#include <gtest/gtest.h>

#include <map>

#include "program/random_generator.h"
#include "program/start_up.h"
#include "program/test_modes.h"

namespace tfquiz {
namespace {

TEST(RandomFromClock, SeedBitsOfTheTimeOfDay) {
  struct Case {
    int32_t centiseconds;
    uint16_t seedBits;
  } cases[] = {
      {0, 0x0000},          // 00:00:00.00
      {1, 0x4565},          // 00:00:00.01
      {49, 0x63F6},         // 00:00:00.49; a double-precision quotient would give 0x63F7
      {22'482, 0x5A51},     // 00:03:44.82
      {40'413, 0x026D},     // 00:06:44.13
      {79'990, 0xBFBB},     // 00:13:19.90
      {123'456, 0x0AAE},    // 00:20:34.56
      {4'320'000, 0x58E5},  // 12:00:00.00
      {4'320'001, 0x58E5},  // 12:00:00.01: the single quotient rounds to noon's
      {4'320'003, 0x58E4},  // 12:00:00.03; a double-precision quotient would give 0x58E5
      {8'639'999, 0x570A},  // 23:59:59.99
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SeedBitsFromTimeOfDay(c.centiseconds), c.seedBits) << c.centiseconds;
  }
}

TEST(RandomFromClock, QuestionNumbersOfTheDraws) {
  struct Case {
    int32_t centiseconds;
    int16_t count;
    std::map<int, int16_t> questionAtDraw;  // draw (from 1) -> question number
  } cases[] = {
      {4'320'000, 40, {{1, 23}, {2, 21}, {3, 4}, {4, 16}, {5, 3}, {6, 11}, {7, 10}, {8, 1}}},
      {0, 1000, {{1, 765}, {2, 358}, {3, 107}, {4, 708}, {5, 49}, {6, 537}, {7, 729}, {8, 617}}},
      // Draw 6 is state 13220446: 789, where the exact product gives 788.
      {40'413, 1000, {{1, 689}, {2, 725}, {3, 586}, {4, 538}, {5, 762}, {6, 789}, {7, 803}}},
      // Draw 177 is state 5452595: 14, where the exact product gives 13.
      {22'482, 40, {{1, 9}, {2, 18}, {3, 21}, {4, 24}, {5, 6}, {175, 34}, {176, 1}, {177, 14}}},
      // Draw 126 is state 855638: 52, where the exact product gives 51.
      {79'990, 1000, {{1, 190}, {2, 67}, {3, 26}, {4, 810}, {124, 134}, {125, 907}, {126, 52}}},
      {8'639'999, 3, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 2}, {7, 1}, {8, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.centiseconds << " cs, " << c.count << " questions");
    RandomGenerator generator;
    generator.SetSeedBits(SeedBitsFromTimeOfDay(c.centiseconds));
    const int lastDraw = c.questionAtDraw.rbegin()->first;
    for (int draw = 1; draw <= lastDraw; ++draw) {
      const int16_t question = RandomQuestionNumber(generator.Draw(), c.count);
      if (auto expected = c.questionAtDraw.find(draw); expected != c.questionAtDraw.end()) {
        EXPECT_EQ(question, expected->second) << "draw " << draw;
      }
    }
  }
}

}  // namespace
}  // namespace tfquiz
