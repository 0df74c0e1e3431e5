// The colour depth from the environment and the nearest of the 256 colours.

#include "frontends/terminal/terminal_colors.h"

#include <gtest/gtest.h>

#include "machine/screen/display_composer.h"

namespace tfquiz {
namespace {

TEST(TerminalColors, DepthFromColorTerm) {
  struct Case {
    const char* value;
    ColorDepth depth;
  } cases[] = {
      {"truecolor", ColorDepth::TrueColor}, {"24bit", ColorDepth::TrueColor},
      {nullptr, ColorDepth::Palette256},    {"", ColorDepth::Palette256},
      {"yes", ColorDepth::Palette256},      {"TRUECOLOR", ColorDepth::Palette256},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorDepthFromColorTerm(c.value), c.depth) << (c.value ? c.value : "unset");
}

TEST(TerminalColors, NearestOfThe256) {
  struct Case {
    const char* name;
    Rgb rgb;
    int index;
  } cases[] = {
      {"black is the cube's corner", {0, 0, 0}, 16},
      {"white", {255, 255, 255}, 231},
      {"pure red", {255, 0, 0}, 196},
      {"pure green", {0, 255, 0}, 46},
      {"pure blue", {0, 0, 255}, 21},
      {"yellow", {255, 255, 0}, 226},
      {"between levels rounds to the nearer", {0, 0, 116}, 18},
      {"just below the middle", {0, 0, 114}, 17},
      {"mid grey is on the ramp", {128, 128, 128}, 244},
      {"dark grey on the ramp", {8, 8, 8}, 232},
      {"light grey on the ramp", {238, 238, 238}, 255},
      {"grey that the cube holds", {95, 95, 95}, 59},
      {"orange-yellow of the banner", {255, 170, 0}, 214},
      {"blue-violet page", {85, 0, 170}, 55},
  };
  for (const Case& c : cases) EXPECT_EQ(Nearest256(c.rgb), c.index) << c.name;
}

TEST(TerminalColors, EveryPaletteEntryIsItsOwnNearest) {
  for (int index = 16; index < 256; ++index) {
    EXPECT_EQ(Nearest256(Palette256Rgb(static_cast<uint8_t>(index))), index) << index;
  }
}

TEST(TerminalColors, NearestIsNeverFartherThanAnyEntry) {
  // A brute force check over a coarse grid of colours.
  for (int r = 0; r < 256; r += 17) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 51) {
        Rgb rgb{static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
        auto distance = [&](int index) {
          Rgb p = Palette256Rgb(static_cast<uint8_t>(index));
          return (p.r - r) * (p.r - r) + (p.g - g) * (p.g - g) + (p.b - b) * (p.b - b);
        };
        int best = distance(Nearest256(rgb));
        for (int index = 16; index < 256; ++index)
          ASSERT_LE(best, distance(index)) << r << "," << g << "," << b;
      }
    }
  }
}

TEST(TerminalColors, SgrParameters) {
  struct Case {
    bool background;
    Rgb rgb;
    ColorDepth depth;
    const char* sgr;
  } cases[] = {
      {false, {255, 170, 0}, ColorDepth::TrueColor, "38;2;255;170;0"},
      {true, {0, 0, 0}, ColorDepth::TrueColor, "48;2;0;0;0"},
      {false, {255, 170, 0}, ColorDepth::Palette256, "38;5;214"},
      {true, {128, 128, 128}, ColorDepth::Palette256, "48;5;244"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendSgrColor(out, c.background, c.rgb, c.depth);
    EXPECT_EQ(out, c.sgr);
  }
}

TEST(TerminalColors, ShownColorSnapsOnlyAtThePaletteDepth) {
  EXPECT_EQ(ShownColor(Rgb{1, 2, 3}, ColorDepth::TrueColor), (Rgb{1, 2, 3}));
  EXPECT_EQ(ShownColor(Rgb{250, 5, 3}, ColorDepth::Palette256), (Rgb{255, 0, 0}));
}

TEST(TerminalColors, DepthFromTheTerminalsDescription) {
  struct Case {
    const char* colorTerm;
    int colors;
    ColorDepth depth;
  } cases[] = {
      {"truecolor", 8, ColorDepth::TrueColor},  // the user's word goes first
      {nullptr, -1, ColorDepth::Palette256},    // not described: as before
      {nullptr, 256, ColorDepth::Palette256},   // xterm-256color
      {nullptr, 88, ColorDepth::Ansi16},        //
      {nullptr, 16, ColorDepth::Ansi16},        //
      {nullptr, 8, ColorDepth::Ansi8},          // linux, screen
      {nullptr, 2, ColorDepth::Ansi8},          //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorDepthOf(c.colorTerm, c.colors), c.depth) << c.colors;
  }
}

TEST(TerminalColors, TheMachinesTextColoursAreTheTerminalsOwnEight) {
  // The machine's colour bits: blue 1, green 2, red 4; the terminal's: red 1, green 2,
  // blue 4.
  const int ansiOfMachine[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int color = 0; color < 8; ++color) {
    EXPECT_EQ(NearestAnsi(TextColorRgb(color), 8), ansiOfMachine[color]) << color;
  }
  EXPECT_EQ(NearestAnsi(TextColorRgb(7), 16), 15) << "white is the bright white";
}

TEST(TerminalColors, SgrOfTheFirstSixteen) {
  struct Case {
    Rgb rgb;
    bool background;
    ColorDepth depth;
    const char* sgr;
  } cases[] = {
      {{255, 0, 0}, false, ColorDepth::Ansi8, "31"},
      {{0, 0, 255}, true, ColorDepth::Ansi8, "44"},
      {{255, 255, 255}, false, ColorDepth::Ansi8, "37"},
      {{255, 255, 255}, false, ColorDepth::Ansi16, "97"},
      {{255, 255, 0}, true, ColorDepth::Ansi16, "103"},
      {{0, 0, 0}, true, ColorDepth::Ansi16, "40"},
      // Orange: brown, not red.
      {{255, 153, 0}, false, ColorDepth::Ansi8, "33"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendSgrColor(out, c.background, c.rgb, c.depth);
    EXPECT_EQ(out, c.sgr) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
  }
}

}  // namespace
}  // namespace tfquiz
