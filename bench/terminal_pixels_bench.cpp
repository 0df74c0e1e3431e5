// The picture in pixels for terminals that show images, on the program's own screens
// (the menu, a question, the same question right after the answer key), as sixel and
// as kitty images. Goals: a frame after an answer key writes at most 64 KiB, and
// composing and encoding a frame takes at most 4 ms.
// "bytes" is the size of one frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "frontends/terminal/pixel_picture.h"
#include "host/font/machine_fonts.h"
#include "program_scenes.h"

namespace {

using namespace tfquiz;

constexpr size_t kAnswerFrameBudgetBytes = 64 * 1024;

using bench::Scene;

const GlyphSource& Glyphs() {
  static const std::unique_ptr<GlyphSource> glyphs = LoadMachineFonts("");
  return *glyphs;
}

const std::vector<Scene>& ProgramScenes() {
  static const std::vector<Scene> scenes = bench::RecordProgramScenes({"1", "1"}, Glyphs());
  return scenes;
}

PixelProtocol ProtocolOf(const benchmark::State& state) {
  return state.range(0) ? PixelProtocol::Kitty : PixelProtocol::Sixel;
}

void Present(PixelPicture& picture, const Scene& scene, std::string& out) {
  out.clear();
  picture.Present(scene.text, scene.graphics, BlinkPhase::At(scene.nowNs), out);
}

void BM_PixelFullFrameOfTheMenu(benchmark::State& state) {
  const Scene& menu = ProgramScenes().at(0);
  PixelPicture picture(ProtocolOf(state), Glyphs());
  std::string out;
  for (auto _ : state) {
    picture.Invalidate();
    Present(picture, menu, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PixelFullFrameOfTheMenu)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("kitty")
    ->Unit(benchmark::kMillisecond);

void BM_PixelFrameAfterAnAnswerKey(benchmark::State& state) {
  const Scene& question = ProgramScenes().at(1);
  const Scene& answered = ProgramScenes().at(2);
  std::string out;
  for (auto _ : state) {
    state.PauseTiming();
    PixelPicture picture(ProtocolOf(state), Glyphs());
    Present(picture, question, out);
    state.ResumeTiming();
    Present(picture, answered, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
  if (out.size() > kAnswerFrameBudgetBytes)
    state.SkipWithError("the frame is over its byte budget");
}
BENCHMARK(BM_PixelFrameAfterAnAnswerKey)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("kitty")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
