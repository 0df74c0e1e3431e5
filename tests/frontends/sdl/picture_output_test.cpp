// The window's own pixels drawn in by hand against SDL's software renderer: the same
// picture, dot for dot, at every size and scaling, first in full and then after some
// rows changed (on SDL's dummy video driver, whose windows keep their pixels).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "frontends/sdl/renderer_output.h"
#include "frontends/sdl/surface_output.h"

namespace tfquiz::testing {
namespace {

struct DummyVideo {
  DummyVideo() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  ~DummyVideo() {
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
  }
  bool ok = false;
};

struct WindowDeleter {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;

WindowPtr OpenWindow(int width, int height) {
  return WindowPtr(SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_HIDDEN));
}

// Dots of many colours, in blocks and alone, so that any dot that lands in the wrong
// place, or any blend of the wrong width, shows.
Frame Pattern(uint32_t seed) {
  Frame frame;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      uint32_t value = (x / 3 * 2654435761u) ^ (y / 2 * 40503u) ^ seed;
      if ((x + y) % 7 == 0) value = x * 31 + y * 17 + seed;
      frame.at(x, y) = Rgb{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16)};
    }
  }
  return frame;
}

// The first place where the two windows' pixels differ, or "".
std::string Difference(SDL_Window* expected, SDL_Window* seen) {
  SDL_Surface* a = SDL_GetWindowSurface(expected);
  SDL_Surface* b = SDL_GetWindowSurface(seen);
  if (!a || !b) return "no window pixels";
  if (a->w != b->w || a->h != b->h) return "sizes differ";
  for (int y = 0; y < a->h; ++y) {
    const auto* rowA =
        reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rowB =
        reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) {
      if ((rowA[x] & 0xFFFFFF) != (rowB[x] & 0xFFFFFF))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

TEST(SurfaceOutput, DrawsWhatSdlsSoftwareRendererDrawsAtEverySizeAndAfterChangedRows) {
  DummyVideo video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  struct Case {
    int width, height;
    PictureScaling scaling;
  } cases[] = {
      {640, 400, PictureScaling::WholeMultiples},
      {1280, 800, PictureScaling::WholeMultiples},
      {1920, 1200, PictureScaling::WholeMultiples},
      {1400, 900, PictureScaling::WholeMultiples},
      {1300, 1000, PictureScaling::WholeMultiples},
      {600, 380, PictureScaling::WholeMultiples},
      {1920, 1200, PictureScaling::Fit},
      {1400, 875, PictureScaling::Fit},
      {1000, 500, PictureScaling::Fit},
      {700, 860, PictureScaling::Fit},
      {500, 300, PictureScaling::Fit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 (c.scaling == PictureScaling::Fit ? " fit" : ""));
    WindowPtr rendered = OpenWindow(c.width, c.height);
    WindowPtr drawn = OpenWindow(c.width, c.height);
    ASSERT_TRUE(rendered && drawn) << SDL_GetError();
    SDL_Renderer* software = SDL_CreateRenderer(rendered.get(), -1, SDL_RENDERER_SOFTWARE);
    ASSERT_TRUE(software) << SDL_GetError();
    RendererOutput expected(software, c.scaling);
    std::unique_ptr<SurfaceOutput> output = SurfaceOutput::For(drawn.get(), c.scaling);
    ASSERT_TRUE(output);

    Frame frame = Pattern(1);
    ASSERT_TRUE(expected.Upload(frame, 0, kFrameHeight - 1));
    ASSERT_TRUE(output->Upload(frame, 0, kFrameHeight - 1));
    expected.Present();
    output->Present();
    EXPECT_EQ(Difference(rendered.get(), drawn.get()), "") << "in full";

    // Two uploads before one present (a frame held back for the refresh), then one.
    Frame changed = Pattern(2);
    for (int y = 0; y < kFrameHeight; ++y) {
      if (y < 100 || (y > 130 && y < 383))
        std::memcpy(&changed.at(0, y), &frame.at(0, y), kFrameWidth * sizeof(Rgb));
    }
    for (auto [first, last] : {std::pair{383, 399}, std::pair{100, 130}}) {
      ASSERT_TRUE(expected.Upload(changed, first, last));
      ASSERT_TRUE(output->Upload(changed, first, last));
    }
    expected.Present();
    output->Present();
    EXPECT_EQ(Difference(rendered.get(), drawn.get()), "") << "after rows changed";
    // A few dots in one row and in the next, as a cursor's turn changes them.
    changed.at(321, 200) = Rgb{1, 2, 3};
    changed.at(330, 201) = Rgb{4, 5, 6};
    changed.at(0, 399) = Rgb{7, 8, 9};
    ASSERT_TRUE(expected.Upload(changed, 200, 399));
    ASSERT_TRUE(output->Upload(changed, 200, 399));
    expected.Present();
    output->Present();
    EXPECT_EQ(Difference(rendered.get(), drawn.get()), "") << "after a few dots changed";

    // Drawn anew in full, as after an exposure.
    output->Invalidate();
    output->Present();
    EXPECT_EQ(Difference(rendered.get(), drawn.get()), "") << "drawn anew";
  }
}

}  // namespace
}  // namespace tfquiz::testing
