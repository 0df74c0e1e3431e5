#include "frontends/terminal/quadrant_fit.h"

#include <limits>

namespace tfquiz {

namespace {

struct Sum {
  int r = 0, g = 0, b = 0, count = 0;
  void Add(Rgb c) {
    r += c.r;
    g += c.g;
    b += c.b;
    ++count;
  }
  Rgb Mean() const {
    auto mean = [this](int total) { return static_cast<uint8_t>((total + count / 2) / count); };
    return Rgb{mean(r), mean(g), mean(b)};
  }
};

int SquaredDistance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

QuadrantBlock FitQuadrants(const std::array<Rgb, 4>& quarters, bool halves) {
  // Most cells of a picture are of one colour.
  if (quarters[0] == quarters[1] && quarters[0] == quarters[2] && quarters[0] == quarters[3]) {
    return QuadrantBlock{0, quarters[0], quarters[0]};
  }
  // A mask and its complement are the same partition with the colours swapped, so
  // the seven masks without the lower right quarter, and the single colour, cover
  // every way to split four quarters into two colours.
  QuadrantBlock best;
  int bestError = std::numeric_limits<int>::max();
  for (uint8_t mask = 0; mask < kLowerRight; ++mask) {
    const bool half = mask == (kUpperLeft | kUpperRight) || mask == (kUpperLeft | kLowerLeft);
    if (half && !halves) continue;
    Sum inFg, inBg;
    for (int quarter = 0; quarter < 4; ++quarter)
      (mask & (1 << quarter) ? inFg : inBg).Add(quarters[quarter]);
    QuadrantBlock block{mask, mask ? inFg.Mean() : inBg.Mean(), inBg.Mean()};
    int error = 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
      error += SquaredDistance(quarters[quarter], mask & (1 << quarter) ? block.fg : block.bg);
    }
    // Strictly better only: on a tie the fewer colours, then the simpler mask, win.
    if (error < bestError) {
      bestError = error;
      best = block;
    }
  }
  return best;
}

std::string_view QuadrantGlyph(uint8_t mask) {
  static constexpr std::string_view kGlyphs[16] = {
      " ",       // none
      "\u2598",  // upper left
      "\u259D",  // upper right
      "\u2580",  // upper half
      "\u2596",  // lower left
      "\u258C",  // left half
      "\u259E",  // upper right and lower left
      "\u259B",  // all but lower right
      "\u2597",  // lower right
      "\u259A",  // upper left and lower right
      "\u2590",  // right half
      "\u259C",  // all but lower left
      "\u2584",  // lower half
      "\u2599",  // all but upper right
      "\u259F",  // all but upper left
      "\u2588",  // full
  };
  return kGlyphs[mask & kAllQuarters];
}

}  // namespace tfquiz
