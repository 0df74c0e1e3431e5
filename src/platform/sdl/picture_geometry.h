#pragma once
// Where the 640 x 400 picture stands in the window: whole multiples where they fit,
// the aspect kept, black bars around it.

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

}  // namespace tfquiz
