#include "frontends/terminal/terminal_colors.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace tfquiz {

namespace {

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeFirst = 16;
constexpr int kGreyFirst = 232;
constexpr int kGreyCount = 24;

int NearestCubeStep(int level) {
  int best = 0;
  for (int step = 1; step < 6; ++step) {
    if (std::abs(kCubeLevels[step] - level) < std::abs(kCubeLevels[best] - level)) best = step;
  }
  return best;
}

int GreyLevel(int step) { return 8 + 10 * step; }

int SquaredDistance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

void AppendNumber(std::string& out, int value) {
  char digits[4];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (count > 0) out.push_back(digits[--count]);
}

}  // namespace

ColorDepth ColorDepthFromColorTerm(const char* colorTerm) {
  if (colorTerm &&
      (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0)) {
    return ColorDepth::TrueColor;
  }
  return ColorDepth::Palette256;
}

uint8_t Nearest256(Rgb rgb) {
  // The distance separates by channel, so the nearest cube point is the nearest level
  // of each channel; the grey ramp is searched whole.
  const int r = NearestCubeStep(rgb.r), g = NearestCubeStep(rgb.g), b = NearestCubeStep(rgb.b);
  int bestIndex = kCubeFirst + 36 * r + 6 * g + b;
  int bestDistance = SquaredDistance(rgb, Palette256Rgb(static_cast<uint8_t>(bestIndex)));
  for (int step = 0; step < kGreyCount; ++step) {
    int distance = SquaredDistance(rgb, Palette256Rgb(static_cast<uint8_t>(kGreyFirst + step)));
    if (distance < bestDistance) {
      bestDistance = distance;
      bestIndex = kGreyFirst + step;
    }
  }
  return static_cast<uint8_t>(bestIndex);
}

Rgb Palette256Rgb(uint8_t index) {
  if (index >= kGreyFirst) {
    auto level = static_cast<uint8_t>(GreyLevel(index - kGreyFirst));
    return Rgb{level, level, level};
  }
  const int cube = index < kCubeFirst ? 0 : index - kCubeFirst;
  return Rgb{static_cast<uint8_t>(kCubeLevels[cube / 36]),
             static_cast<uint8_t>(kCubeLevels[cube / 6 % 6]),
             static_cast<uint8_t>(kCubeLevels[cube % 6])};
}

Rgb ShownColor(Rgb rgb, ColorDepth depth) {
  return depth == ColorDepth::TrueColor ? rgb : Palette256Rgb(Nearest256(rgb));
}

void AppendSgrColor(std::string& out, bool background, Rgb rgb, ColorDepth depth) {
  out += background ? "48;" : "38;";
  if (depth == ColorDepth::Palette256) {
    out += "5;";
    AppendNumber(out, Nearest256(rgb));
    return;
  }
  out += "2;";
  AppendNumber(out, rgb.r);
  out.push_back(';');
  AppendNumber(out, rgb.g);
  out.push_back(';');
  AppendNumber(out, rgb.b);
}

}  // namespace tfquiz
