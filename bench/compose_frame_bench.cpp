// The window's frames on the program's own screens (the menu with its stretched
// banner, a question, the results), recorded from the program on a virtual clock.
// Goal: composing a 640 x 400 frame takes under 1 ms, a small part of the 16.7 ms
// period of a 60 Hz display. "periodShare" is the time of one frame over 16.7 ms;
// "presented" the frames presented per changed display (1: none held back).
// BM_WindowFrame goes the whole way of a changed frame in the window: composing,
// converting the changed rows and presenting them (SDL's dummy video driver, so without
// a graphics card: the window's own pixels, drawn in by hand).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frontends/sdl/window_host.h"
#include "host/font/machine_fonts.h"
#include "machine/devices/io_map.h"
#include "machine/machine.h"
#include "machine/run_time_error.h"
#include "machine/screen/display_composer.h"
#include "program/program.h"
#include "program/start_up.h"
#include "program_scenes.h"

namespace {

using namespace tfquiz;

constexpr double kFramePeriodNs = 1e9 / 60;

using bench::Scene;

double ElapsedNs(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

const GlyphSource& Glyphs() {
  static std::unique_ptr<GlyphSource> glyphs = LoadMachineFonts("");
  return *glyphs;
}

// The menu, the first question, the results.
const std::vector<Scene>& ProgramScenes() {
  static const std::vector<Scene> scenes = [] {
    std::vector<Scene> recorded = bench::RecordProgramScenes({"1", "1", "\x1B"}, Glyphs());
    // Menu, question, answered (in its pause), results.
    std::vector<Scene> kept = {recorded.at(0), recorded.at(1), recorded.at(3)};
    return kept;
  }();
  return scenes;
}

void BM_ComposeFrame(benchmark::State& state) {
  const Scene& scene = ProgramScenes().at(static_cast<size_t>(state.range(0)));
  Frame frame;
  double totalNs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ComposeFrame(scene.text, scene.graphics, Glyphs(), BlinkPhase::At(scene.nowNs), frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    benchmark::ClobberMemory();
    totalNs += ElapsedNs(start);
  }
  state.counters["periodShare"] =
      totalNs / static_cast<double>(state.iterations()) / kFramePeriodNs;
}
// 0 the menu, 1 a question, 2 the results.
BENCHMARK(BM_ComposeFrame)->DenseRange(0, 2)->ArgName("scene")->Unit(benchmark::kMicrosecond);

// A frame of the banner's shrinking: only the line repetition changes, and the whole
// picture is composed again.
void BM_ComposeFrameOfABannerStep(benchmark::State& state) {
  Scene scene = ProgramScenes().at(0);
  Frame frame;
  int rasterLines = 21;
  double totalNs = 0;
  for (auto _ : state) {
    rasterLines = rasterLines == 21 ? 10 : 21;
    scene.graphics.SetRasterLinesPerPageLine(rasterLines);
    auto start = std::chrono::steady_clock::now();
    ComposeFrame(scene.text, scene.graphics, Glyphs(), BlinkPhase::At(scene.nowNs), frame);
    benchmark::DoNotOptimize(frame.pixels.data());
    totalNs += ElapsedNs(start);
  }
  state.counters["periodShare"] =
      totalNs / static_cast<double>(state.iterations()) / kFramePeriodNs;
}
BENCHMARK(BM_ComposeFrameOfABannerStep)->Unit(benchmark::kMicrosecond);

void BM_WindowFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::ostringstream messages;
  WindowHost host(WindowSettings{1, false, true}, Glyphs(), messages);
  Machine machine(host);
  const std::vector<Scene>& scenes = ProgramScenes();
  size_t next = 0;
  uint64_t presentsBefore = host.presentCount();
  double totalNs = 0;
  for (auto _ : state) {
    // The window presents at most once a display refresh: let one pass untimed.
    state.PauseTiming();
    std::this_thread::sleep_for(
        std::chrono::nanoseconds(static_cast<int64_t>(kFramePeriodNs) + 100'000));
    // Menu and question in turn: every pump has a new frame to show.
    const Scene& scene = scenes[next++ % 2];
    machine.text = scene.text;
    machine.graphics = scene.graphics;
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    host.Pump(machine, host.Now(), WaitReason::Time);
    totalNs += ElapsedNs(start);
  }
  state.counters["presented"] = static_cast<double>(host.presentCount() - presentsBefore) /
                                static_cast<double>(state.iterations());
  state.counters["periodShare"] =
      totalNs / static_cast<double>(state.iterations()) / kFramePeriodNs;
  unsetenv("SDL_VIDEODRIVER");
}
BENCHMARK(BM_WindowFrame)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
