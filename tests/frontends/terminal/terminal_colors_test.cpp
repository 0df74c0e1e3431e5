// The colour depth from the environment and the nearest of the 256 colours.

#include "frontends/terminal/terminal_colors.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/screen/display_composer.h"

namespace tfquiz {
namespace {

// Checks the way from a terminal's description to the colour codes sent to it. A depth comes
// first, from the environment's value or the number of colours; at that depth a colour becomes the
// nearest palette entry or one of the first eight or sixteen, and is then written as SGR
// parameters. Palette256Rgb and AnsiRgb lead back from an index to a colour, so that some tests
// can compare what would be seen. The tests share no state.
TEST(TerminalColors, DepthFromColorTerm) {
  // The match is exact: upper case or an unknown word gives the 256 colours, as do an empty and an
  // unset variable.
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

// The expected indexes start at 16, past the sixteen colours that many terminals let their users
// redefine, so pure red is 196 and not 9. The cube's levels are 0, 95, 135, 175, 215 and 255: blue
// 116 is 21 from 95 but 19 from 135, so it takes level 2 and index 16 + 2 = 18, while 114 takes
// level 1 and 17. The ramp starts with 8 at 232 and rises by 10, so 128 is 232 + 12.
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
  // The round trip needs entries that differ, and from 16 up no two are alike: the cube's grey 95,
  // for one, falls between the ramp's 88 and 98. The counter is an int because a uint8_t would
  // wrap after 255 and the loop would not end.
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
        // The squared distance ranks entries as the true one does. The arithmetic is in int, so
        // differences may be negative and the largest sum, 3 x 255 x 255 = 195075, fits.
        auto distance = [&](int index) {
          Rgb p = Palette256Rgb(static_cast<uint8_t>(index));
          return (p.r - r) * (p.r - r) + (p.g - g) * (p.g - g) + (p.b - b) * (p.b - b);
        };
        int best = distance(Nearest256(rgb));
        // Distances are compared, not indexes, so either of two equally near entries may be
        // chosen.
        for (int index = 16; index < 256; ++index)
          ASSERT_LE(best, distance(index)) << r << "," << g << "," << b;
      }
    }
  }
}

TEST(TerminalColors, SgrParameters) {
  // In SGR 38 sets the foreground and 48 the background; 2 is followed by red, green and blue, 5
  // by a palette index. The result is bare parameters, without the opening escape or the final m.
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
  // The rows mark the steps down: 256 keeps the palette, 88 and 16 give the first sixteen, 8 and 2
  // the first eight. The -1 must not be taken for a small number of colours.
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
    // Between the two numberings the lowest and highest bits change places: yellow is 4 + 2 = 6
    // for the machine and 1 + 2 = 3 for the terminal, while 0, 2, 5 and 7 stay.
    EXPECT_EQ(AnsiStandIn(TextColorRgb(color), 8), ansiOfMachine[color]) << color;
    // Black is left out because 0 + 8 would be dark grey; among sixteen colours it stays 0.
    if (color > 0) {
      EXPECT_EQ(AnsiStandIn(TextColorRgb(color), 16), ansiOfMachine[color] + 8)
          << color << ": the machine's full colours are the bright ones";
    }
  }
}

// The terminal's colours: 0 black, 1 red, 2 green, 3 brown (dark yellow), 4 blue,
// 5 magenta, 6 cyan, 7 grey; 8 to 15 their bright ones (8 dark grey, 15 white).
TEST(TerminalColors, ThePicturesColoursKeepTheirNamesInEightAndSixteen) {
  // Plain distance would not pass: the page's purple is 6069 (squared) from {170, 170, 170} but
  // 11849 from {170, 0, 170}, and yet 5 is expected, so hue has to outweigh distance.
  struct Case {
    const char* name;
    Rgb rgb;
    int of8;
    int of16;
  } cases[] = {
      // The program's palette: the page, the banner's shadow and face, the default
      // entries at full (1-7) and at two thirds (9-15) and the text's colours.
      {"the page's purple (0x68B), not grey", {136, 102, 187}, 5, 5},
      {"the banner's orange (0xBF4), not grey", {255, 187, 68}, 3, 11},
      {"the banner's black shadow", {0, 0, 0}, 0, 0},
      {"blue", {0, 0, 255}, 4, 12},
      {"red", {255, 0, 0}, 1, 9},
      {"magenta", {255, 0, 255}, 5, 13},
      {"green", {0, 255, 0}, 2, 10},
      {"cyan", {0, 255, 255}, 6, 14},
      {"yellow", {255, 255, 0}, 3, 11},
      {"white", {255, 255, 255}, 7, 15},
      {"dark blue", {0, 0, 170}, 4, 4},
      {"dark red", {170, 0, 0}, 1, 1},
      {"dark magenta", {170, 0, 170}, 5, 5},
      {"dark green", {0, 170, 0}, 2, 2},
      {"dark cyan", {0, 170, 170}, 6, 6},
      {"dark yellow", {170, 170, 0}, 3, 3},
      {"grey", {170, 170, 170}, 7, 7},
      // Mixtures that the cells' means make.
      {"a violet blue stays blue", {60, 60, 200}, 4, 4},
      {"the page and the face half and half", {196, 145, 128}, 1, 1},
      {"the page and the shadow half and half: a dark purple", {68, 51, 94}, 5, 5},
      {"a pale grey of a little colour", {200, 190, 180}, 7, 7},
      {"a pale pink is white", {255, 215, 200}, 7, 15},
      {"a dark grey", {80, 80, 90}, 0, 8},
      {"almost black, whatever its hue", {40, 0, 20}, 0, 0},
      {"a red orange is red", {255, 80, 0}, 1, 9},
      {"an orange is yellow", {255, 140, 0}, 3, 11},
      {"a red a little towards magenta", {255, 0, 40}, 1, 9},
  };
  // In each row the answer for sixteen is the one for eight or that plus 8: the larger set may
  // change the brightness, not the hue.
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiStandIn(c.rgb, 8), c.of8) << c.name;
    EXPECT_EQ(AnsiStandIn(c.rgb, 16), c.of16) << c.name;
  }
}

TEST(TerminalColors, ThePicturesColoursStayApartInEightAndSixteen) {
  // What stands side by side: the page, the banner's face and shadow and the test
  // modes' white banner on it; the menu's lines in blue, red, green, white and yellow.
  const Rgb page{136, 102, 187}, face{255, 187, 68}, shadow{0, 0, 0}, white{255, 255, 255};
  const std::vector<Rgb> graphics = {page, face, shadow, white};
  const std::vector<Rgb> texts = [] {
    std::vector<Rgb> each;
    for (int color = 1; color < 8; ++color) each.push_back(TextColorRgb(color));
    return each;
  }();
  for (ColorDepth depth : {ColorDepth::Ansi8, ColorDepth::Ansi16}) {
    const int colors = depth == ColorDepth::Ansi8 ? 8 : 16;
    // Pairs are compared within a set, not across the two: with eight colours magenta text and the
    // page both become 5, a clash that is ReadableInk's to settle.
    for (const std::vector<Rgb>* set : {&graphics, &texts}) {
      for (size_t a = 0; a < set->size(); ++a) {
        for (size_t b = a + 1; b < set->size(); ++b) {
          EXPECT_NE(AnsiStandIn((*set)[a], colors), AnsiStandIn((*set)[b], colors))
              << colors << " colours: " << a << " and " << b;
        }
      }
    }
  }
}

TEST(TerminalColors, TextStandsOutFromWhatIsBehindIt) {
  const Rgb page{136, 102, 187}, face{255, 187, 68};
  struct Case {
    const char* name;
    Rgb ink;
    Rgb behind;  // as the machine has it
    ColorDepth depth;
    int shown;  // the terminal's colour
  } cases[] = {
      {"yellow on the page", {255, 255, 0}, page, ColorDepth::Ansi16, 11},
      {"yellow on the face: the dark yellow", {255, 255, 0}, face, ColorDepth::Ansi16, 3},
      {"yellow on the face, in 8: black on it", {255, 255, 0}, face, ColorDepth::Ansi8, 0},
      {"magenta on the page: the bright one", {255, 0, 255}, page, ColorDepth::Ansi16, 13},
      {"magenta on the page, in 8: black on it", {255, 0, 255}, page, ColorDepth::Ansi8, 0},
      {"blue on blue, in 8: grey", {0, 0, 255}, {0, 0, 170}, ColorDepth::Ansi8, 7},
      {"white on white: its grey", {255, 255, 255}, {255, 255, 255}, ColorDepth::Ansi16, 7},
      {"black on black: dark grey", {0, 0, 0}, {0, 0, 0}, ColorDepth::Ansi16, 8},
      {"black on black, in 8: white (grey)", {0, 0, 0}, {0, 0, 0}, ColorDepth::Ansi8, 7},
      {"red on the page stays red", {255, 0, 0}, page, ColorDepth::Ansi8, 1},
  };
  for (const Case& c : cases) {
    const int colors = c.depth == ColorDepth::Ansi8 ? 8 : 16;
    const Rgb behind = AnsiRgb(AnsiStandIn(c.behind, colors));
    EXPECT_EQ(ReadableInk(c.ink, behind, c.depth), AnsiRgb(static_cast<uint8_t>(c.shown)))
        << c.name;
  }
  EXPECT_EQ(ReadableInk(Rgb{255, 255, 0}, Rgb{255, 255, 0}, ColorDepth::Palette256),
            (Rgb{255, 255, 0}))
      << "the 256 colours tell every colour of the machine apart";
}

TEST(TerminalColors, SgrOfTheFirstSixteen) {
  // Indexes 0 to 7 are added to 30 or 40, and 8 to 15, less 8, to 90 or 100. Yellow behind text is
  // 11 of sixteen, hence 100 + 3 = 103; the page is 5 in both sets, hence 45 twice.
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
      // The page's purple: magenta, not grey.
      {{136, 102, 187}, true, ColorDepth::Ansi8, "45"},
      {{136, 102, 187}, true, ColorDepth::Ansi16, "45"},
      {{255, 187, 68}, false, ColorDepth::Ansi16, "93"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendSgrColor(out, c.background, c.rgb, c.depth);
    EXPECT_EQ(out, c.sgr) << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b);
  }
}

}  // namespace
}  // namespace tfquiz
