// Which fit of terminal cells to the picture comes closer: the terminal front end's
// quadrant fit, or libchafa's choice among the block elements (eighths, halves,
// quadrants) with two colours a cell, on the program's own graphics (the menu with its
// stretched banner, a question, a banner step); libchafa also with the quadrant fit's
// own symbols, to tell a better fit from more shapes. Both spend one symbol and two
// truecolor colours on each 8 x 16 cell, so their frames are of about the same bytes.
// "error" is the mean squared error per pixel, summed over the channels, of the cells
// drawn as the terminal draws those symbols; "unknown" counts cells whose symbol is
// not a block element (drawn as their background).

#include <benchmark/benchmark.h>
#include <chafa.h>

#include <memory>
#include <vector>

#include "frontends/terminal/quadrant_fit.h"
#include "frontends/terminal/terminal_picture.h"
#include "host/font/machine_fonts.h"
#include "program_scenes.h"

namespace {

using namespace tfquiz;

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

const std::vector<bench::Scene>& ProgramScenes() {
  static const std::vector<bench::Scene> scenes = [] {
    std::unique_ptr<GlyphSource> glyphs = LoadMachineFonts("");
    return bench::RecordProgramScenes({"1", "1"}, *glyphs);
  }();
  return scenes;
}

Frame GraphicsOf(int scene) {
  const bench::Scene& chosen = ProgramScenes().at(static_cast<size_t>(scene % 2));
  GraphicsScreen graphics = chosen.graphics;
  // Scene 2: a step of the banner's stretching, with lines repeated anew.
  if (scene == 2) graphics.SetRasterLinesPerPageLine(10);
  Frame frame;
  ComposeGraphics(graphics, frame);
  return frame;
}

// Whether a block element covers pixel (x, y) of its cell in the foreground; nothing
// for a character that is no block element.
std::optional<bool> Covers(gunichar symbol, int x, int y) {
  const bool upper = y < kCellHeight / 2, left = x < kCellWidth / 2;
  if (symbol == ' ') return false;
  if (symbol == 0x2580) return upper;
  if (symbol >= 0x2581 && symbol <= 0x2588) {
    return y >= kCellHeight - static_cast<int>(symbol - 0x2580) * 2;  // lower eighths
  }
  if (symbol >= 0x2589 && symbol <= 0x258F) {
    return x < 8 - static_cast<int>(symbol - 0x2588);  // left eighths
  }
  if (symbol == 0x2590) return !left;
  if (symbol == 0x2594) return y < 2;
  if (symbol == 0x2595) return x == 7;
  static const uint8_t kQuadrants[] = {kLowerLeft,
                                       kLowerRight,
                                       kUpperLeft,
                                       kUpperLeft | kLowerLeft | kLowerRight,
                                       kUpperLeft | kLowerRight,
                                       kUpperLeft | kUpperRight | kLowerLeft,
                                       kUpperLeft | kUpperRight | kLowerRight,
                                       kUpperRight,
                                       kUpperRight | kLowerLeft,
                                       kUpperRight | kLowerLeft | kLowerRight};
  if (symbol >= 0x2596 && symbol <= 0x259F) {
    const uint8_t quarter =
        upper ? (left ? kUpperLeft : kUpperRight) : (left ? kLowerLeft : kLowerRight);
    return (kQuadrants[symbol - 0x2596] & quarter) != 0;
  }
  return std::nullopt;
}

double SquaredError(Rgb a, Rgb b) {
  const double r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return r * r + g * g + bl * bl;
}

Rgb FromPacked(gint packed) {
  return Rgb{static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
             static_cast<uint8_t>(packed)};
}

void BM_QuadrantFit(benchmark::State& state) {
  const Frame frame = GraphicsOf(static_cast<int>(state.range(0)));
  double error = 0;
  for (auto _ : state) {
    GraphicsCells cells;
    MeasureGraphicsCells(frame, cells);
    error = 0;
    for (int row = 0; row < kTextRows; ++row) {
      for (int column = 0; column < kTextColumns; ++column) {
        const QuadrantBlock block = FitQuadrants(cells[row * kTextColumns + column].quarters);
        for (int y = 0; y < kCellHeight; ++y) {
          for (int x = 0; x < kCellWidth; ++x) {
            const uint8_t quarter =
                y < 8 ? (x < 4 ? kUpperLeft : kUpperRight) : (x < 4 ? kLowerLeft : kLowerRight);
            const Rgb shown = (block.mask & quarter) ? block.fg : block.bg;
            error += SquaredError(shown, frame.at(column * kCellWidth + x, row * kCellHeight + y));
          }
        }
      }
    }
  }
  state.counters["error"] = error / (kFrameWidth * kFrameHeight);
}
BENCHMARK(BM_QuadrantFit)->DenseRange(0, 2)->ArgName("scene")->Unit(benchmark::kMillisecond);

void BM_ChafaBlockSymbols(benchmark::State& state) {
  const Frame frame = GraphicsOf(static_cast<int>(state.range(0)));
  std::vector<uint8_t> rgba;
  for (const Rgb& pixel : frame.pixels) rgba.insert(rgba.end(), {pixel.r, pixel.g, pixel.b, 255});
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  // symbols 0: every block element; 1: the quadrant fit's own, quadrants and halves.
  const int tags = CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID | CHAFA_SYMBOL_TAG_QUAD |
                   CHAFA_SYMBOL_TAG_HALF | (state.range(1) == 0 ? CHAFA_SYMBOL_TAG_BLOCK : 0);
  chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(tags));
  chafa_symbol_map_remove_by_tags(symbols, CHAFA_SYMBOL_TAG_STIPPLE);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, kTextColumns, kTextRows);
  chafa_canvas_config_set_cell_geometry(config, kCellWidth, kCellHeight);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_color_space(config, CHAFA_COLOR_SPACE_RGB);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_work_factor(config, 1.0f);
  chafa_canvas_config_set_symbol_map(config, symbols);
  double error = 0;
  int unknown = 0;
  for (auto _ : state) {
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), kFrameWidth,
                                 kFrameHeight, kFrameWidth * 4);
    error = 0;
    unknown = 0;
    for (int row = 0; row < kTextRows; ++row) {
      for (int column = 0; column < kTextColumns; ++column) {
        const gunichar symbol = chafa_canvas_get_char_at(canvas, column, row);
        gint fg = 0, bg = 0;
        chafa_canvas_get_colors_at(canvas, column, row, &fg, &bg);
        if (!Covers(symbol, 0, 0)) ++unknown;
        for (int y = 0; y < kCellHeight; ++y) {
          for (int x = 0; x < kCellWidth; ++x) {
            const Rgb shown =
                Covers(symbol, x, y).value_or(false) ? FromPacked(fg) : FromPacked(bg);
            error += SquaredError(shown, frame.at(column * kCellWidth + x, row * kCellHeight + y));
          }
        }
      }
    }
    chafa_canvas_unref(canvas);
  }
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
  state.counters["error"] = error / (kFrameWidth * kFrameHeight);
  state.counters["unknown"] = unknown;
}
BENCHMARK(BM_ChafaBlockSymbols)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"scene", "symbols"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
