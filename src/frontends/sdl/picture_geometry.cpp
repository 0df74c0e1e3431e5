/*
 * Works out the picture's size and place in whole pixels; integer division rounds down, so the
 * picture does not outgrow the output, and what is left over is halved into bars.
 */
#include "frontends/sdl/picture_geometry.h"

#include <algorithm>

#include "machine/screen/display_composer.h"

namespace tfquiz {

int LargestWholeScale(int areaWidth, int areaHeight) {
  return std::max(1, std::min(areaWidth / kFrameWidth, areaHeight / kFrameHeight));
}

PictureRect LetterboxedPicture(int outputWidth, int outputHeight) {
  // For 1920 x 1080 this is min(3, 2) = 2: a picture of 1280 x 800 at (320, 140). Below 640 x 400
  // it is 0, hence the fitted picture instead.
  int scale = std::min(outputWidth / kFrameWidth, outputHeight / kFrameHeight);
  if (scale < 1) return FittedPicture(outputWidth, outputHeight);
  int width = kFrameWidth * scale;
  int height = kFrameHeight * scale;
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

PictureRect FittedPicture(int outputWidth, int outputHeight) {
  int width, height;
  // Compares the aspects by cross-multiplying, without rounding. For 1920 x 1080, 768000 > 691200,
  // so the height decides: 1728 x 1080 at x = 96.
  if (outputWidth * kFrameHeight <= outputHeight * kFrameWidth) {
    width = outputWidth;
    height = outputWidth * kFrameHeight / kFrameWidth;
  } else {
    height = outputHeight;
    width = outputHeight * kFrameWidth / kFrameHeight;
  }
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

PictureRect PictureIn(PictureScaling scaling, int outputWidth, int outputHeight) {
  return scaling == PictureScaling::Fit ? FittedPicture(outputWidth, outputHeight)
                                        : LetterboxedPicture(outputWidth, outputHeight);
}

int SharpPrescale(const PictureRect& picture) {
  return std::max(1, std::min(picture.width / kFrameWidth, picture.height / kFrameHeight));
}

}  // namespace tfquiz
