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

ColorDepth ColorDepthOf(const char* colorTerm, int describedColors) {
  if (ColorDepthFromColorTerm(colorTerm) == ColorDepth::TrueColor) return ColorDepth::TrueColor;
  if (describedColors < 0 || describedColors >= 256) return ColorDepth::Palette256;
  return describedColors < 16 ? ColorDepth::Ansi8 : ColorDepth::Ansi16;
}

Rgb AnsiRgb(uint8_t index) {
  // Bit 0 red, bit 1 green, bit 2 blue; dark yellow is brown, as VGA shows it.
  if (index == 3) return Rgb{170, 85, 0};
  const uint8_t on = index >= 8 ? 255 : 170;
  const uint8_t off = index >= 8 ? 85 : 0;
  return Rgb{index & 1 ? on : off, index & 2 ? on : off, index & 4 ? on : off};
}

uint8_t NearestAnsi(Rgb rgb, int colors) {
  uint8_t best = 0;
  for (int index = 1; index < colors; ++index) {
    if (SquaredDistance(rgb, AnsiRgb(static_cast<uint8_t>(index))) <
        SquaredDistance(rgb, AnsiRgb(best)))
      best = static_cast<uint8_t>(index);
  }
  return best;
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
  switch (depth) {
    case ColorDepth::TrueColor:
      return rgb;
    case ColorDepth::Palette256:
      return Palette256Rgb(Nearest256(rgb));
    case ColorDepth::Ansi16:
      return AnsiRgb(NearestAnsi(rgb, 16));
    case ColorDepth::Ansi8:
      return AnsiRgb(NearestAnsi(rgb, 8));
  }
  return rgb;
}

void AppendSgrColor(std::string& out, bool background, Rgb rgb, ColorDepth depth) {
  if (depth == ColorDepth::Ansi8 || depth == ColorDepth::Ansi16) {
    // 30-37 and 40-47, the bright ones 90-97 and 100-107.
    const int index = NearestAnsi(rgb, depth == ColorDepth::Ansi8 ? 8 : 16);
    AppendNumber(out, (index >= 8 ? 90 : 30) + (background ? 10 : 0) + index % 8);
    return;
  }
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
