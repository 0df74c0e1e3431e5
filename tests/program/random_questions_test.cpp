// The random test's question number for a state of the generator, against numbers
// worked out apart from the program by tools/random-questions (--states): the product
// r x count rounded to single precision, its integer part, plus 1. Where the exact
// product lies just below a whole number, the rounding reaches it.

#include <gtest/gtest.h>

#include <cmath>

#include "program/test_modes.h"

namespace tfquiz {
namespace {

TEST(RandomQuestions, SinglePrecisionProductOfTheState) {
  struct Case {
    uint32_t state;
    int16_t count, expected;
  } cases[] = {
      {5452594, 40, 13},
      {5452595, 40, 14},  // exact: 12.99999952..., question 13
      {5452596, 40, 14},
      {855637, 1000, 51},
      {855638, 1000, 52},  // exact: 50.99999904..., question 51
      {855639, 1000, 52},
      {13220446, 1000, 789},  // exact: question 788
      {16777215, 1000, 1000},
      {16777215, 40, 40},
      {16777215, 1, 1},  // the largest draw never reaches count + 1
      {0, 40, 1},
      {11837123, 40, 29},
      {8388608, 0, 1},  // an empty bank always asks entry 1
      {12582912, 0, 1},
  };
  for (const Case& c : cases) {
    // r = state / 2^24 is exact in single precision.
    const float r = std::ldexp(static_cast<float>(c.state), -24);
    EXPECT_EQ(RandomQuestionNumber(r, c.count), c.expected) << c.state << " of " << c.count;
  }
}

}  // namespace
}  // namespace tfquiz
