#pragma once
// The picture for a terminal with fewer pixels than one 640 x 400 picture: shrunk to
// the largest size at its aspect that fits, snapped to half size when that is close,
// else smoothed by the area each shown pixel covers, as the window smooths its last
// step. Below half size the 16-dot characters are 8 dots or less and no longer read:
// such a terminal gets cells.

#include <cstdint>
#include <vector>

#include "frontends/terminal/sixel_encoder.h"
#include "machine/screen/display_composer.h"

namespace tfquiz {

// The smallest picture that stays legible: every character of the text 4 x 8 pixels,
// a kanji 8 x 8.
inline constexpr int kSmallestLegibleWidth = kFrameWidth / 2;
inline constexpr int kSmallestLegibleHeight = kFrameHeight / 2;

struct ShrunkSize {
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const ShrunkSize&) const = default;
};

// The size the picture is shown at in widthPx x heightPx when one whole picture does
// not fit; empty when it does, or when not even the smallest legible size fits.
ShrunkSize ShrunkPictureSize(int widthPx, int heightPx);

enum class ShrinkColors {
  Blend,           // each pixel the mean of what it covers
  KeepFrameColors  // each pixel the colour that covers most of it, for few registers
};

struct ShrunkImage {
  ShrunkSize size;
  std::vector<Rgb> pixels;
  ShownPixels Shown() const {
    return ShownPixels{pixels.data(), size.width, size.width, size.height, 1};
  }
};

// frame at size (not empty, within the frame's own).
void ShrinkFrame(const Frame& frame, ShrunkSize size, ShrinkColors colors, ShrunkImage& out);

// The part of a shrunk image that shows area of the frame.
PixelArea ShrunkArea(PixelArea area, ShrunkSize size);

}  // namespace tfquiz
