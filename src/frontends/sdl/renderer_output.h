#pragma once
// The picture through one of SDL's renderers: uploaded into a streaming texture, which
// the renderer scales into the window on every present.

#include <SDL.h>

#include <memory>

#include "frontends/sdl/picture_geometry.h"
#include "frontends/sdl/picture_output.h"
#include "frontends/sdl/window_settings.h"

namespace tfquiz {

class RendererOutput : public PictureOutput {
 public:
  // Takes the renderer over; throws WindowUnavailable when it has no texture to give.
  RendererOutput(SDL_Renderer* renderer, PictureScaling scaling);

  bool Upload(const Frame& picture, int firstRow, int lastRow) override;
  void Present() override;
  bool presentsAtOnce() const override { return pacedByVerticalSync_; }

 private:
  struct SdlDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  void CopyPicture(const PictureRect& picture);

  PictureScaling scaling_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  // The picture at a whole multiple, for the smooth step of a fitted picture.
  std::unique_ptr<SDL_Texture, SdlDeleter> prescaled_;
  int prescale_ = 0;
  bool pacedByVerticalSync_ = false;
};

}  // namespace tfquiz
