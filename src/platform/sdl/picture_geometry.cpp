/*
 * Fits the 640 x 400 picture into an area with whole-number arithmetic.
 */
#include "platform/sdl/picture_geometry.h"

#include <algorithm>

#include "platform/screen/display_composer.h"

namespace tfquiz {

int LargestWholeScale(int areaWidth, int areaHeight) {
  // For 1920 x 1080 the quotients are 3 and 2, so the scale is 2.
  return std::max(1, std::min(areaWidth / kFrameWidth, areaHeight / kFrameHeight));
}

PictureRect LetterboxedPicture(int outputWidth, int outputHeight) {
  int width, height;
  int scale = std::min(outputWidth / kFrameWidth, outputHeight / kFrameHeight);
  if (scale >= 1) {
    width = kFrameWidth * scale;
    height = kFrameHeight * scale;
  } else if (outputWidth * kFrameHeight <= outputHeight * kFrameWidth) {
    // Smaller than the picture: nearest-neighbour at a fraction, still undistorted.
    width = outputWidth;
    // At 500 x 400 the width is the limit: 500 * 400 / 640 gives a height of 312.
    height = outputWidth * kFrameHeight / kFrameWidth;
  } else {
    height = outputHeight;
    width = outputHeight * kFrameWidth / kFrameHeight;
  }
  // An odd pixel left over goes to the right or the bottom.
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

}  // namespace tfquiz
