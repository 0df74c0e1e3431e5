#pragma once
// One terminal cell stands for 8 x 16 dots of the picture: a quadrant block character
// in two colours shows its four 4 x 8 quarters, which is enough to make the banner's
// letters and their stretching readable.

#include <array>
#include <cstdint>
#include <string_view>

#include "machine/screen/graphics_screen.h"

namespace tfquiz {

// Quarter bits of a block: which quarters show the foreground colour.
inline constexpr uint8_t kUpperLeft = 1;
inline constexpr uint8_t kUpperRight = 2;
inline constexpr uint8_t kLowerLeft = 4;
inline constexpr uint8_t kLowerRight = 8;
inline constexpr uint8_t kAllQuarters = 15;

struct QuadrantBlock {
  uint8_t mask = 0;  // the quarters in fg; 0 is a blank in bg alone
  Rgb fg;
  Rgb bg;
  bool operator==(const QuadrantBlock&) const = default;
};

// The block and two colours that fit the quarters' colours (upper left, upper right,
// lower left, lower right) with the least squared error. One colour for all four
// (mask 0, fg == bg) when that fits best. The lower right quarter is always in bg.
// Without halves, the half blocks (upper, lower, left and right) are not used.
QuadrantBlock FitQuadrants(const std::array<Rgb, 4>& quarters, bool halves = true);

// The character that shows mask in the foreground: " " for 0, U+2588 for all four,
// the half blocks and U+2596 to U+259F for the rest.
std::string_view QuadrantGlyph(uint8_t mask);

}  // namespace tfquiz
