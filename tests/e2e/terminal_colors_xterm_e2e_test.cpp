// The colours a real terminal shows, read from xterm's window on a virtual X display:
// where the harness's picture of the menu is one colour over a whole cell, xterm
// shows that colour exactly when the program may send 24-bit colours (COLORTERM says
// so, and xterm draws them directly), and otherwise the nearest colour of xterm's own
// 256-colour palette (its 6 x 6 x 6 cube of levels 0, 95, 135, 175, 215, 255 and its
// 24 greys 8 to 238), never one of the first 16, which users set as they like; under a
// TERM of 8 colours, the one of those eight (set here to the usual VGA ones) that the
// program's rule of hues gives (its own table pins the rule).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// Before X11's headers, which make TrueColor a macro.
#include "frontends/terminal/terminal_colors.h"
//
#include "e2e/png_file.h"
#include "e2e/terminal_environment.h"
#include "e2e/window_program.h"
#include "e2e/x11_test_client.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace tfquiz::testing {
namespace {

using namespace std::chrono_literals;

struct Color {
  int r, g, b;
};

int SquaredDistance(Color a, Color b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// xterm's colours 16 to 255, as its manual gives them.
std::vector<Color> XtermPalette() {
  const int levels[] = {0, 95, 135, 175, 215, 255};
  std::vector<Color> palette;
  for (int r : levels) {
    for (int g : levels) {
      for (int b : levels) palette.push_back({r, g, b});
    }
  }
  for (int step = 0; step < 24; ++step)
    palette.push_back({8 + 10 * step, 8 + 10 * step, 8 + 10 * step});
  return palette;
}

// xterm's first eight colours as the test sets them: the VGA text colours (dark yellow
// as brown), which is what an 8-colour terminal is taken to show.
std::vector<Color> EightColors() {
  return {{0, 0, 0},   {170, 0, 0},   {0, 170, 0},   {170, 85, 0},
          {0, 0, 170}, {170, 0, 170}, {0, 170, 170}, {170, 170, 170}};
}

Color PixelAt(const CapturedImage& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}

struct UniformCell {
  int row, column;  // from 0
  Color color;
};

// The cells of the 80 x 25 whose 8 x 16 dots of the picture, and those of the cells
// around them, are all one colour: a glyph the terminal draws in a neighbouring cell
// (a block character a pixel wider than its cell) cannot reach them.
std::vector<UniformCell> UniformCells(const CapturedImage& picture) {
  std::vector<UniformCell> cells;
  for (int row = 1; row < 24; ++row) {
    for (int column = 1; column < 79; ++column) {
      const Color first = PixelAt(picture, column * 8, row * 16);
      bool uniform = true;
      for (int y = -16; y < 32 && uniform; ++y) {
        for (int x = -8; x < 16 && uniform; ++x) {
          uniform = SquaredDistance(PixelAt(picture, column * 8 + x, row * 16 + y), first) == 0;
        }
      }
      if (uniform) cells.push_back({row, column, first});
    }
  }
  return cells;
}

std::string Text(Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

enum class Shown { kDirect, kNearest, kStandIn };

// What is wrong with the colour shown for want, or "": want itself when direct, the
// nearest of palette's colours, or the stand-in that the eight colours' rule picks.
std::string Mismatch(Color shown, Color want, Shown how, const std::vector<Color>& palette) {
  if (how == Shown::kDirect)
    return SquaredDistance(shown, want) == 0 ? "" : "not the colour itself";
  if (how == Shown::kStandIn) {
    const Color standIn =
        palette[AnsiStandIn(Rgb{static_cast<uint8_t>(want.r), static_cast<uint8_t>(want.g),
                                static_cast<uint8_t>(want.b)},
                            8)];
    return SquaredDistance(shown, standIn) == 0 ? "" : "not the stand-in of its hue";
  }
  int nearest = SquaredDistance(palette[0], want);
  bool inPalette = false;
  for (const Color& entry : palette) {
    nearest = std::min(nearest, SquaredDistance(entry, want));
    if (SquaredDistance(entry, shown) == 0) inPalette = true;
  }
  if (!inPalette) return "no colour of the terminal's palette";
  if (SquaredDistance(shown, want) != nearest) return "not the palette's nearest colour";
  return "";
}

TEST(TerminalColorsInXterm, XtermShowsTheColoursAtTheDepthTheProgramMayUse) {
  if (!OnPath("Xvfb") || !OnPath("xterm") || !OnPath("xdotool"))
    GTEST_SKIP() << "Xvfb, xterm and xdotool are needed";
  ASSERT_TRUE(std::filesystem::exists(kTerminalFontFile)) << "fonts-dejavu-core is needed";
  XvfbDisplay display;
  ASSERT_TRUE(display.ready());
  X11TestClient x11(display.name());
  ASSERT_TRUE(x11.connected());
  struct Case {
    const char* name;
    const char* colorTerm;  // "": unset
    // xterm's TERM, plain "xterm", describes 8 colours: the palette's depth needs the
    // description of xterm with 256.
    const char* term;
    Shown how;
    std::vector<Color> palette;  // what is shown where not direct
    bool direct() const { return how == Shown::kDirect; }
  } cases[] = {
      {"24-bit colours", "truecolor", "xterm-256color", Shown::kDirect, {}},
      {"the 256-colour palette", "", "xterm-256color", Shown::kNearest, XtermPalette()},
      {"8 colours", "", "xterm", Shown::kStandIn, EightColors()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    directory.Write("script", "snapshot menu.png\nkey 4\n");
    ProgramRun headless = RunTfquiz({"--script=script"}, directory.path());
    ASSERT_EQ(headless.status, 0) << headless.err;
    const std::optional<CapturedImage> menu = ReadPng(directory.path() / "menu.png");
    ASSERT_TRUE(menu);
    std::vector<UniformCell> cells;
    // The cursor's cell and its neighbours are the terminal's own (23, 77 on the menu).
    for (const UniformCell& cell : UniformCells(*menu)) {
      if (std::abs(cell.row - 22) > 1 || std::abs(cell.column - 76) > 1) cells.push_back(cell);
    }
    ASSERT_GT(cells.size(), 100u);
    // Where the program may only use the palette, every pixel of the window shows one of
    // its colours (the cells' colours are the fit's mixtures of the picture's, so they
    // are no colours of the picture itself). Glyphs drawn without smoothed edges add
    // no colour between.
    std::set<std::tuple<int, int, int>> paletteColors;
    for (const Color& entry : c.palette) paletteColors.insert({entry.r, entry.g, entry.b});

    directory.Write("run.sh", std::string(*c.colorTerm ? "COLORTERM=" : "unset COLORTERM; : ") +
                                  c.colorTerm + "\nexport COLORTERM\nexport TERM=" + c.term +
                                  "\n\"$@\"\n");
    std::vector<std::string> environment = OwnTerminalEnvironment(directory, GlyphEdges::Sharp);
    environment.insert(environment.end(), {"DISPLAY=" + display.name(), "LANG=C.UTF-8", "LC_ALL="});
    // No border and no scroll bar: the window is the 80 x 25 cells, each the same size.
    std::vector<std::string> command = {"xterm",
                                        "-u8",
                                        "-fa",
                                        std::string(kTerminalFontFamily) + ":pixelsize=12",
                                        "-geometry",
                                        "80x25",
                                        "-b",
                                        "0",
                                        "+sb",
                                        "-xrm",
                                        "XTerm*directColor: true",
                                        "-xrm",
                                        "XTerm*colorMode: true",
                                        "-xrm",
                                        "XTerm*boldColors: false"};
    const std::vector<Color> eight = EightColors();
    for (size_t i = 0; i < eight.size(); ++i) {
      char resource[64];
      std::snprintf(resource, sizeof resource, "XTerm*color%zu: rgb:%02x/%02x/%02x", i, eight[i].r,
                    eight[i].g, eight[i].b);
      command.insert(command.end(), {"-xrm", resource});
    }
    command.insert(command.end(), {"-e", "sh", "run.sh", TF_BINARY, "--frontend=terminal", "--mute",
                                   "--terminal-graphics=cells"});
    const pid_t xterm = StartChild(command, directory.path(), environment, {}, {});
    std::string window;
    ASSERT_TRUE(WaitUntil(
        [&] {
          const std::string found = Xdotool(display.name(), {"search", "--class", "xterm"});
          window = found.substr(0, found.find('\n'));
          return !window.empty();
        },
        10s))
        << "no xterm window";
    std::string difference = "nothing captured";
    WaitUntil(
        [&] {
          std::optional<CapturedImage> seen = x11.Capture(std::stoul(window));
          if (!seen || seen->width % 80 != 0 || seen->height % 25 != 0) return false;
          const int cellWidth = seen->width / 80, cellHeight = seen->height / 25;
          difference.clear();
          for (const UniformCell& cell : cells) {
            const Color shown = PixelAt(*seen, cell.column * cellWidth + cellWidth / 2,
                                        cell.row * cellHeight + cellHeight / 2);
            const std::string wrong = Mismatch(shown, cell.color, c.how, c.palette);
            if (wrong.empty()) continue;
            difference = "row " + std::to_string(cell.row + 1) + ", column " +
                         std::to_string(cell.column + 1) + ": " + Text(shown) + " for " +
                         Text(cell.color) + " is " + wrong;
            return false;
          }
          for (int y = 0; y < seen->height && !c.direct(); ++y) {
            for (int x = 0; x < seen->width; ++x) {
              if (std::abs(y / cellHeight - 22) <= 1 && std::abs(x / cellWidth - 76) <= 1) continue;
              const Color shown = PixelAt(*seen, x, y);
              if (paletteColors.count({shown.r, shown.g, shown.b}) != 0) continue;
              difference = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                           Text(shown) + ", no colour of the terminal's palette";
              return false;
            }
          }
          return true;
        },
        15s, 100ms);
    EXPECT_EQ(difference, "");
    kill(xterm, SIGTERM);
    WaitForChild(xterm, 5s);
  }
}

}  // namespace
}  // namespace tfquiz::testing
