#pragma once
// The picture straight into the window's own pixels, where SDL's renderer would only be
// its software one: the dots that changed are scaled by hand (whole multiples by nearest
// neighbour, a row at a time) and only the blocks of them are sent to the screen, where
// a renderer would scale and send the whole window on every present. Any other size is drawn by
// SDL's own scalers, as its software renderer draws it, so that the picture is the
// same dot for dot either way.

#include <SDL.h>

#include <array>
#include <memory>

#include "frontends/sdl/picture_geometry.h"
#include "frontends/sdl/picture_output.h"
#include "frontends/sdl/window_settings.h"

namespace tfquiz {

class SurfaceOutput : public PictureOutput {
 public:
  // Nothing when the window has no pixels of its own in the picture's format (then
  // SDL's software renderer would convert them on every present).
  static std::unique_ptr<SurfaceOutput> For(SDL_Window* window, PictureScaling scaling);

  bool Upload(const Frame& picture, int firstRow, int lastRow) override;
  void Invalidate() override { whole_ = true; }
  void Present() override;
  // As SDL's software renderer presents (it says it waits for the vertical sync and
  // does not): a present costs no more than the rows that changed.
  bool presentsAtOnce() const override { return true; }

 private:
  struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };
  using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

  SurfaceOutput(SDL_Window* window, PictureScaling scaling, Surface picture)
      : window_(window), scaling_(scaling), picture_(std::move(picture)) {}
  // The whole picture into its place in the screen's pixels, by SDL's scalers.
  void DrawWhole(SDL_Surface* screen, const PictureRect& place);

  SDL_Window* window_;
  PictureScaling scaling_;
  Surface picture_;  // 640 x 400 in the window's format
  // The picture at a whole multiple, for the smooth step of a fitted picture.
  Surface prescaled_;
  // The columns of each row that changed since the last present; none when first > last.
  struct Span {
    int first = kFrameWidth;
    int last = -1;
  };
  std::array<Span, kFrameHeight> changed_{};
  bool whole_ = true;
  // The window's pixels as last drawn in: new ones (the window resized) are drawn whole.
  SDL_Surface* drawnIn_ = nullptr;
  int drawnWidth_ = 0;
  int drawnHeight_ = 0;
};

}  // namespace tfquiz
