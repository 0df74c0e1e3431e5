#include "frontends/sdl/surface_output.h"

#include <algorithm>
#include <cstring>

namespace tfquiz {
namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;

Uint32* RowOf(SDL_Surface* surface, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                   static_cast<ptrdiff_t>(y) * surface->pitch);
}

// Rows firstRow to lastRow of the picture, each dot a block of scale x scale, into the
// screen with the picture's top left at (x, y).
void ScaleRows(SDL_Surface* picture, int firstRow, int lastRow, int scale, SDL_Surface* screen,
               int x, int y) {
  const size_t rowBytes = static_cast<size_t>(kFrameWidth) * scale * sizeof(Uint32);
  for (int row = firstRow; row <= lastRow; ++row) {
    const Uint32* in = RowOf(picture, row);
    Uint32* out = RowOf(screen, y + row * scale) + x;
    if (scale == 1) {
      std::memcpy(out, in, rowBytes);
    } else {
      for (int dot = 0; dot < kFrameWidth; ++dot) std::fill_n(out + dot * scale, scale, in[dot]);
    }
    for (int copy = 1; copy < scale; ++copy)
      std::memcpy(RowOf(screen, y + row * scale + copy) + x, out, rowBytes);
  }
}

}  // namespace

std::unique_ptr<SurfaceOutput> SurfaceOutput::For(SDL_Window* window, PictureScaling scaling) {
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (!screen || screen->format->format != kFormat) return nullptr;
  Surface picture(SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, kFormat));
  if (!picture) return nullptr;
  return std::unique_ptr<SurfaceOutput>(new SurfaceOutput(window, scaling, std::move(picture)));
}

bool SurfaceOutput::Upload(const Frame& picture, int firstRow, int lastRow) {
  for (int y = firstRow; y <= lastRow; ++y) {
    Uint32* out = RowOf(picture_.get(), y);
    const Rgb* in = &picture.at(0, y);
    for (int x = 0; x < kFrameWidth; ++x)
      out[x] = Uint32{in[x].r} << 16 | Uint32{in[x].g} << 8 | in[x].b;
  }
  if (changedFirst_ > changedLast_) {
    changedFirst_ = firstRow;
    changedLast_ = lastRow;
  } else {
    changedFirst_ = std::min(changedFirst_, firstRow);
    changedLast_ = std::max(changedLast_, lastRow);
  }
  return true;
}

void SurfaceOutput::Present() {
  SDL_Surface* screen = SDL_GetWindowSurface(window_);
  if (!screen || screen->format->format != kFormat) return;
  if (screen != drawnIn_ || screen->w != drawnWidth_ || screen->h != drawnHeight_) whole_ = true;
  const PictureRect place = PictureIn(scaling_, screen->w, screen->h);
  const int scale = SharpPrescale(place);
  const bool wholeMultiple =
      place.width == kFrameWidth * scale && place.height == kFrameHeight * scale;
  if (whole_) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    DrawWhole(screen, place);
    SDL_UpdateWindowSurface(window_);
  } else if (wholeMultiple) {
    if (changedFirst_ <= changedLast_) {
      ScaleRows(picture_.get(), changedFirst_, changedLast_, scale, screen, place.x, place.y);
      SDL_Rect rows{place.x, place.y + changedFirst_ * scale, place.width,
                    (changedLast_ - changedFirst_ + 1) * scale};
      SDL_UpdateWindowSurfaceRects(window_, &rows, 1);
    }
  } else if (changedFirst_ <= changedLast_) {
    // A smooth step or a picture smaller than itself: any row may reach its neighbours.
    DrawWhole(screen, place);
    SDL_Rect all{place.x, place.y, place.width, place.height};
    SDL_UpdateWindowSurfaceRects(window_, &all, 1);
  }
  whole_ = false;
  changedFirst_ = 0;
  changedLast_ = -1;
  drawnIn_ = screen;
  drawnWidth_ = screen->w;
  drawnHeight_ = screen->h;
}

void SurfaceOutput::DrawWhole(SDL_Surface* screen, const PictureRect& place) {
  const int scale = SharpPrescale(place);
  const bool wholeMultiple =
      place.width == kFrameWidth * scale && place.height == kFrameHeight * scale;
  if (wholeMultiple) {
    ScaleRows(picture_.get(), 0, kFrameHeight - 1, scale, screen, place.x, place.y);
    return;
  }
  SDL_Rect destination{place.x, place.y, place.width, place.height};
  // Smaller than the picture: nearest neighbour alone.
  if (scaling_ != PictureScaling::Fit || place.width < kFrameWidth) {
    SDL_BlitScaled(picture_.get(), nullptr, screen, &destination);
    return;
  }
  // Whole multiples by nearest neighbour, then one smooth step of less than two: each
  // dot stays a sharp block with a soft edge at most a pixel wide.
  if (!prescaled_ || prescaled_->w != kFrameWidth * scale) {
    prescaled_.reset(
        SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth * scale, kFrameHeight * scale, 32, kFormat));
  }
  if (!prescaled_) {
    SDL_BlitScaled(picture_.get(), nullptr, screen, &destination);
    return;
  }
  ScaleRows(picture_.get(), 0, kFrameHeight - 1, scale, prescaled_.get(), 0, 0);
  SDL_SoftStretchLinear(prescaled_.get(), nullptr, screen, &destination);
}

}  // namespace tfquiz
