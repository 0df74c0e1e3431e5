// The terminal front end's frames on the program's own screens: the program runs on a
// virtual clock and its screens are kept at each wait for a key (the menu with its
// stretched banner, a question, the same question right after the answer key).
// Goals: a frame after an answer key writes fewer than 4 KB, a full redraw fewer than
// 64 KB, and building a frame takes a small part of the 16.7 ms frame period.
// "bytes" is the size of one frame; "periodShare" its build time over 16.7 ms.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frontends/terminal/character_width.h"
#include "frontends/terminal/terminal_display.h"
#include "host/font/machine_fonts.h"
#include "machine/devices/io_map.h"
#include "machine/machine.h"
#include "machine/run_time_error.h"
#include "program/program.h"
#include "program/start_up.h"
#include "program_scenes.h"

namespace {

using namespace tfquiz;

constexpr size_t kAnswerFrameBudgetBytes = 4 * 1024;
constexpr size_t kFullRedrawBudgetBytes = 64 * 1024;
constexpr double kFramePeriodNs = 1e9 / 60;

using bench::Scene;

// The menu, the first question, and the same question after the answer key.
const std::vector<Scene>& ProgramScenes() {
  static const std::vector<Scene> scenes = [] {
    std::unique_ptr<GlyphSource> glyphs = LoadMachineFonts("");
    return bench::RecordProgramScenes({"1", "1"}, *glyphs);
  }();
  return scenes;
}

const Scene& MenuScene() { return ProgramScenes().at(0); }
const Scene& QuestionScene() { return ProgramScenes().at(1); }
const Scene& AnsweredScene() { return ProgramScenes().at(2); }

void Present(TerminalDisplay& display, const Scene& scene, std::string& out) {
  out.clear();
  display.Present(scene.text, scene.graphics, scene.nowNs, out);
}

void Report(benchmark::State& state, size_t bytes, double buildNs, size_t budgetBytes) {
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["periodShare"] = buildNs / kFramePeriodNs;
  if (bytes >= budgetBytes) state.SkipWithError("the frame is over its byte budget");
}

ColorDepth DepthOf(const benchmark::State& state) {
  return state.range(0) ? ColorDepth::TrueColor : ColorDepth::Palette256;
}

void BM_FullRedrawOfTheMenu(benchmark::State& state) {
  const Scene& menu = MenuScene();
  TerminalDisplay display(DepthOf(state), TerminalColumns);
  display.Resize(80, 25);
  std::string out;
  double totalNs = 0;
  for (auto _ : state) {
    display.Resize(80, 25);
    display.Invalidate();
    auto start = std::chrono::steady_clock::now();
    Present(display, menu, out);
    totalNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, out.size(), totalNs / static_cast<double>(state.iterations()),
         kFullRedrawBudgetBytes);
}
BENCHMARK(BM_FullRedrawOfTheMenu)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("truecolor")
    ->Unit(benchmark::kMicrosecond);

void BM_FrameAfterAnAnswerKey(benchmark::State& state) {
  // The first change after the question was drawn, as the terminal sees it: a display
  // that has drawn the question and nothing else.
  const Scene& question = QuestionScene();
  const Scene& answered = AnsweredScene();
  std::string out;
  double totalNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto display = std::make_unique<TerminalDisplay>(DepthOf(state), TerminalColumns);
    display->Resize(80, 25);
    Present(*display, question, out);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    Present(*display, answered, out);
    totalNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, out.size(), totalNs / static_cast<double>(state.iterations()),
         kAnswerFrameBudgetBytes);
}
BENCHMARK(BM_FrameAfterAnAnswerKey)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("truecolor")
    ->Unit(benchmark::kMicrosecond);

// A banner step of the closing effect: the graphics change, the text does not; the
// whole picture is composed and measured again.
void BM_FrameOfABannerStep(benchmark::State& state) {
  Scene scene = MenuScene();
  TerminalDisplay display(DepthOf(state), TerminalColumns);
  display.Resize(80, 25);
  std::string out;
  Present(display, scene, out);
  int rasterLines = 21;
  size_t largest = 0;
  double totalNs = 0;
  for (auto _ : state) {
    rasterLines = rasterLines == 21 ? 10 : 21;
    scene.graphics.SetRasterLinesPerPageLine(rasterLines);
    auto start = std::chrono::steady_clock::now();
    Present(display, scene, out);
    totalNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    largest = std::max(largest, out.size());
  }
  Report(state, largest, totalNs / static_cast<double>(state.iterations()), kFullRedrawBudgetBytes);
}
BENCHMARK(BM_FrameOfABannerStep)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("truecolor")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
