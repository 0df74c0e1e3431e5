#include "frontends/terminal/terminal_colors.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// Darker than this is black, whatever its hue; a colour whose channels differ by less
// (or by less than a quarter of its brightest) is a grey.
constexpr int kDarkest = 48;
constexpr int kLeastChroma = 40;

// The hues that each of the six colours stands for, as colours are named: red from
// 345 degrees to 20; orange with yellow, whose dark one is VGA's brown; blue ends at
// 255, where violet and purple begin, which magenta stands for.
struct HueFamily {
  int fromDegrees;
  int toDegrees;
  uint8_t ansi;
};
constexpr HueFamily kHueFamilies[] = {
    {20, 75, 3}, {75, 165, 2}, {165, 200, 6}, {200, 255, 4}, {255, 345, 5},
};

int SquaredDistance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// How far apart two colours are in lightness, as the ratio of their relative
// luminances (each plus 0.05 for the glare of the screen): 1 for alike, 21 for black
// and white.
double ContrastRatio(Rgb a, Rgb b) {
  auto luminance = [](Rgb c) {
    auto linear = [](uint8_t level) {
      const double v = level / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
  };
  const double la = luminance(a) + 0.05, lb = luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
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

bool NoColorAsked(const char* noColor) { return noColor != nullptr && *noColor != '\0'; }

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

uint8_t AnsiStandIn(Rgb rgb, int colors) {
  const int high = std::max({rgb.r, rgb.g, rgb.b});
  const int low = std::min({rgb.r, rgb.g, rgb.b});
  const int chroma = high - low;
  const bool sixteen = colors >= 16;
  if (high < kDarkest) return 0;
  if (chroma < kLeastChroma || chroma * 4 < high) {
    // A grey: the nearest of black, grey and white by lightness (in 8, no dark grey
    // and no white: the grey stands for both).
    const int lightness = (rgb.r * 3 + rgb.g * 6 + rgb.b + 5) / 10;
    if (!sixteen) return lightness < 85 ? 0 : 7;
    if (lightness < 43) return 0;
    if (lightness < 128) return 8;
    return lightness < 213 ? 7 : 15;
  }
  // The hue in degrees, 0 red, 120 green, 240 blue.
  int hue;
  if (high == rgb.r) {
    hue = (60 * (rgb.g - rgb.b) / chroma + 360) % 360;
  } else if (high == rgb.g) {
    hue = 120 + 60 * (rgb.b - rgb.r) / chroma;
  } else {
    hue = 240 + 60 * (rgb.r - rgb.g) / chroma;
  }
  uint8_t family = 1;  // red
  for (const HueFamily& range : kHueFamilies) {
    if (hue >= range.fromDegrees && hue < range.toDegrees) family = range.ansi;
  }
  // The bright one where the colour is nearer full than the dark one's level.
  return sixteen && high >= 213 ? static_cast<uint8_t>(family + 8) : family;
}

Rgb ReadableInk(Rgb ink, Rgb behind, ColorDepth depth) {
  // Text is always a figure: on one, it is the ground.
  if (depth == ColorDepth::Monochrome)
    return behind == kMonochromeFigure ? kMonochromeGround : kMonochromeFigure;
  const Rgb shown = ShownColor(ink, depth);
  if (depth != ColorDepth::Ansi8 && depth != ColorDepth::Ansi16) return shown;
  if (shown != behind) return shown;
  const int colors = depth == ColorDepth::Ansi8 ? 8 : 16;
  // The other of the two of its hue keeps the text's colour where there is one.
  if (colors == 16) {
    const Rgb other = AnsiRgb(static_cast<uint8_t>(AnsiStandIn(ink, colors) ^ 8));
    if (other != behind) return other;
  }
  const Rgb black = AnsiRgb(0), white = AnsiRgb(colors == 16 ? 15 : 7);
  return ContrastRatio(black, behind) >= ContrastRatio(white, behind) ? black : white;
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
      return AnsiRgb(AnsiStandIn(rgb, 16));
    case ColorDepth::Ansi8:
      return AnsiRgb(AnsiStandIn(rgb, 8));
    case ColorDepth::Monochrome:
      return (rgb.r * 3 + rgb.g * 6 + rgb.b) / 10 >= 128 ? kMonochromeFigure : kMonochromeGround;
  }
  return rgb;
}

void AppendSgrColor(std::string& out, bool background, Rgb rgb, ColorDepth depth) {
  if (depth == ColorDepth::Ansi8 || depth == ColorDepth::Ansi16) {
    // 30-37 and 40-47, the bright ones 90-97 and 100-107.
    const int index = AnsiStandIn(rgb, depth == ColorDepth::Ansi8 ? 8 : 16);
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
