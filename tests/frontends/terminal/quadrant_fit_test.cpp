// The two-colour fit of a cell's four quarters and the block characters for it.

#include "frontends/terminal/quadrant_fit.h"

#include <gtest/gtest.h>

#include <random>

namespace tfquiz {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kDarkRed{200, 0, 0};

std::string Name(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

TEST(QuadrantFit, FindsThePartitionAndColoursOfEachPattern) {
  // Quarters: upper left, upper right, lower left, lower right. The fit never puts
  // the lower right quarter in the foreground; the complement stands for it.
  struct Case {
    const char* name;
    std::array<Rgb, 4> quarters;
    QuadrantBlock expected;
  } cases[] = {
      {"uniform", {kBlue, kBlue, kBlue, kBlue}, {0, kBlue, kBlue}},
      {"upper half", {kWhite, kWhite, kBlack, kBlack}, {kUpperLeft | kUpperRight, kWhite, kBlack}},
      {"lower half", {kBlack, kBlack, kWhite, kWhite}, {kUpperLeft | kUpperRight, kBlack, kWhite}},
      {"left half", {kRed, kBlue, kRed, kBlue}, {kUpperLeft | kLowerLeft, kRed, kBlue}},
      {"right half", {kBlue, kRed, kBlue, kRed}, {kUpperLeft | kLowerLeft, kBlue, kRed}},
      {"one corner", {kWhite, kBlack, kBlack, kBlack}, {kUpperLeft, kWhite, kBlack}},
      {"lower right corner",
       {kBlack, kBlack, kBlack, kWhite},
       {kUpperLeft | kUpperRight | kLowerLeft, kBlack, kWhite}},
      {"diagonal", {kWhite, kBlack, kBlack, kWhite}, {kUpperRight | kLowerLeft, kBlack, kWhite}},
      {"anti-diagonal",
       {kBlack, kWhite, kWhite, kBlack},
       {kUpperRight | kLowerLeft, kWhite, kBlack}},
      {"three colours: the close two share",
       {kRed, kDarkRed, kBlue, kBlue},
       {kUpperLeft | kUpperRight, Rgb{228, 0, 0}, kBlue}},
      {"nearly equal quarters still split exactly",
       {Rgb{10, 10, 10}, Rgb{11, 11, 11}, Rgb{10, 10, 10}, Rgb{11, 11, 11}},
       {kUpperLeft | kLowerLeft, Rgb{10, 10, 10}, Rgb{11, 11, 11}}},
  };
  for (const Case& c : cases) {
    QuadrantBlock block = FitQuadrants(c.quarters);
    EXPECT_EQ(block.mask, c.expected.mask) << c.name;
    EXPECT_EQ(Name(block.fg), Name(c.expected.fg)) << c.name;
    EXPECT_EQ(Name(block.bg), Name(c.expected.bg)) << c.name;
    EXPECT_EQ(block.mask & kLowerRight, 0) << c.name;
  }
}

TEST(QuadrantFit, AnOutlierQuarterGetsAColourOfItsOwn) {
  // Three dark quarters and one bright one: splitting off the bright one has no error
  // at all, any other split mixes it into a mean.
  QuadrantBlock block =
      FitQuadrants({Rgb{0, 0, 40}, Rgb{0, 0, 40}, Rgb{255, 200, 0}, Rgb{0, 0, 40}});
  EXPECT_EQ(block.mask, kLowerLeft);
  EXPECT_EQ(block.fg, (Rgb{255, 200, 0}));
  EXPECT_EQ(block.bg, (Rgb{0, 0, 40}));
}

TEST(QuadrantFit, WithoutHalvesTheBestOtherPartitionFits) {
  // An upper half without the half blocks: one quarter alone leaves the other three
  // at their mean (255 / 3 = 85 each), with the least error of what is left; on the
  // tie the first mask, the upper left, wins.
  const QuadrantBlock block = FitQuadrants({kWhite, kWhite, kBlack, kBlack}, false);
  EXPECT_EQ(block, (QuadrantBlock{kUpperLeft, kWhite, Rgb{85, 85, 85}}));
  // Never a half block, whatever the quarters.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    std::array<Rgb, 4> quarters;
    for (Rgb& quarter : quarters) quarter = random() % 2 ? kWhite : kRed;
    const uint8_t mask = FitQuadrants(quarters, false).mask;
    EXPECT_NE(mask, kUpperLeft | kUpperRight);
    EXPECT_NE(mask, kUpperLeft | kLowerLeft);
  }
}

TEST(QuadrantFit, EveryMaskHasItsBlockCharacter) {
  struct Case {
    uint8_t mask;
    std::string_view glyph;
  } cases[] = {
      {0, " "},       {1, "\u2598"},  {2, "\u259D"},  {3, "\u2580"},
      {4, "\u2596"},  {5, "\u258C"},  {6, "\u259E"},  {7, "\u259B"},
      {8, "\u2597"},  {9, "\u259A"},  {10, "\u2590"}, {11, "\u259C"},
      {12, "\u2584"}, {13, "\u2599"}, {14, "\u259F"}, {15, "\u2588"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuadrantGlyph(c.mask), c.glyph) << int(c.mask);
}

}  // namespace
}  // namespace tfquiz
