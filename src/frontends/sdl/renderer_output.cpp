/*
 * Shows the picture through an SDL renderer in two steps. Upload converts a range of rows into a
 * streaming texture, and Present clears the output, places the picture by the current output size
 * and copies the texture there. Uploaded rows become visible only at the next Present, which can
 * be repeated without a new Upload because the texture keeps the picture.
 */
#include "frontends/sdl/renderer_output.h"

namespace tfquiz {

// The renderer is owned from the initialiser list on, so it is destroyed even when the missing
// texture makes the constructor throw.
RendererOutput::RendererOutput(SDL_Renderer* renderer, PictureScaling scaling)
    : scaling_(scaling), renderer_(renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  pacedByVerticalSync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight));
  if (!texture_) SdlUnavailable("cannot draw in the window");
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
}

bool RendererOutput::Upload(const Frame& picture, int firstRow, int lastRow) {
  // Both ends are included: rows 10 to 12 give a height of 3.
  SDL_Rect rows{0, firstRow, kFrameWidth, lastRow - firstRow + 1};
  void* pixels = nullptr;
  int pitch = 0;
  // The returned pointer is at firstRow, not at row 0, hence y - firstRow below. Locked pixels are
  // write-only, so every dot of the range has to be written.
  if (SDL_LockTexture(texture_.get(), &rows, &pixels, &pitch) != 0) return false;
  for (int y = firstRow; y <= lastRow; ++y) {
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                          static_cast<ptrdiff_t>(y - firstRow) * pitch);
    const Rgb* in = &picture.at(0, y);
    for (int x = 0; x < kFrameWidth; ++x)
      out[x] = Uint32{in[x].r} << 16 | Uint32{in[x].g} << 8 | in[x].b;
  }
  SDL_UnlockTexture(texture_.get());
  return true;
}

void RendererOutput::Present() {
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  int outputWidth = kFrameWidth, outputHeight = kFrameHeight;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  CopyPicture(PictureIn(scaling_, outputWidth, outputHeight));
  SDL_RenderPresent(renderer);
}

void RendererOutput::CopyPicture(const PictureRect& picture) {
  SDL_Renderer* renderer = renderer_.get();
  SDL_Rect destination{picture.x, picture.y, picture.width, picture.height};
  int prescale = SharpPrescale(picture);
  bool wholeMultiple =
      picture.width == kFrameWidth * prescale && picture.height == kFrameHeight * prescale;
  // Smaller than the picture, or a whole multiple: nearest neighbour alone.
  if (scaling_ != PictureScaling::Fit || wholeMultiple || picture.width < kFrameWidth) {
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &destination);
    return;
  }
  // Whole multiples by nearest neighbour, then one smooth step of less than two: each
  // dot stays a sharp block with a soft edge at most a pixel wide.
  if (!prescaled_ || prescale_ != prescale) {
    prescaled_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                       kFrameWidth * prescale, kFrameHeight * prescale));
    prescale_ = prescale;
    if (prescaled_) SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
  }
  if (!prescaled_ || SDL_SetRenderTarget(renderer, prescaled_.get()) != 0) {
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &destination);
    return;
  }
  SDL_RenderCopy(renderer, texture_.get(), nullptr, nullptr);
  // The window must be the target again before the last copy, which would otherwise draw the
  // prescaled texture into itself.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderCopy(renderer, prescaled_.get(), nullptr, &destination);
}

}  // namespace tfquiz
