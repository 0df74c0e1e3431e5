#pragma once
// Where the 640 x 400 picture stands in the window: whole multiples where they fit, or
// as large as the window allows; the aspect kept, black bars around it.

#include "frontends/sdl/window_settings.h"

namespace tfquiz {

struct PictureRect {
  int x, y, width, height;
  bool operator==(const PictureRect&) const = default;
};

// The largest whole multiple of 640 x 400 that fits the given area; at least 1.
int LargestWholeScale(int areaWidth, int areaHeight);

// The picture in an output of the given size: the largest whole multiple when one fits,
// else as large as the aspect allows; centred.
PictureRect LetterboxedPicture(int outputWidth, int outputHeight);

// The picture as large as the output allows at its aspect, at any ratio; centred.
PictureRect FittedPicture(int outputWidth, int outputHeight);

// Where the picture stands in an output of the given size for the scaling asked for.
PictureRect PictureIn(PictureScaling scaling, int outputWidth, int outputHeight);

// The whole multiple that a fitted picture of this width is first enlarged to with
// nearest neighbour, so that the smooth step to its size blurs less than a pixel.
int SharpPrescale(const PictureRect& picture);

}  // namespace tfquiz
