// Where the picture stands in the window.

#include "frontends/sdl/picture_geometry.h"

#include <gtest/gtest.h>

namespace tfquiz::testing {
namespace {

TEST(LargestWholeScale, TheLargestMultipleThatFitsTheArea) {
  struct Case {
    int width, height, scale;
  } cases[] = {
      {1920, 1040, 2}, {1920, 1200, 3}, {1366, 738, 1}, {2560, 1400, 3}, {3840, 2100, 5},
      {1280, 800, 2},  {1279, 800, 1},  {640, 400, 1},  {320, 200, 1},  // never less than 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LargestWholeScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
  }
}

TEST(LetterboxedPicture, WholeMultiplesCentredWithBlackBarsElseTheAspectKept) {
  struct Case {
    int width, height;
    PictureRect picture;
  } cases[] = {
      {640, 400, {0, 0, 640, 400}},
      {1280, 800, {0, 0, 1280, 800}},
      {1920, 1080, {320, 140, 1280, 800}},  // full screen: 2x, bars all round
      {1300, 900, {10, 50, 1280, 800}},
      {2000, 800, {360, 0, 1280, 800}},
      {700, 1200, {30, 400, 640, 400}},
      // Smaller than the picture: scaled down, undistorted.
      {320, 400, {0, 100, 320, 200}},
      {600, 200, {140, 0, 320, 200}},
      {480, 300, {0, 0, 480, 300}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterboxedPicture(c.width, c.height), c.picture) << c.width << "x" << c.height;
  }
}

TEST(FittedPicture, AsLargeAsTheOutputAllowsAtTheAspectCentred) {
  struct Case {
    int width, height;
    PictureRect picture;
    int prescale;
  } cases[] = {
      {640, 400, {0, 0, 640, 400}, 1},
      {1280, 800, {0, 0, 1280, 800}, 2},
      // 1366 x 768 full screen: wider than 8:5, so the height decides.
      {1366, 768, {69, 0, 1228, 768}, 1},
      {1920, 1080, {96, 0, 1728, 1080}, 2},
      {1400, 875, {0, 0, 1400, 875}, 2},
      // Taller than 8:5: the width decides.
      {1000, 1000, {0, 187, 1000, 625}, 1},
      {2000, 1400, {0, 75, 2000, 1250}, 3},
  };
  for (const Case& c : cases) {
    PictureRect picture = FittedPicture(c.width, c.height);
    EXPECT_EQ(picture, c.picture) << c.width << "x" << c.height;
    EXPECT_EQ(SharpPrescale(picture), c.prescale) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace tfquiz::testing
