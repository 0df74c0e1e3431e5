#include "frontends/sdl/surface_output.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tfquiz {
namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;

Uint32* RowOf(SDL_Surface* surface, int y) {
  return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                   static_cast<ptrdiff_t>(y) * surface->pitch);
}

// Rows firstRow to lastRow, columns firstColumn to lastColumn of the picture, each dot
// a block of scale x scale, into the screen with the picture's top left at (x, y).
void ScaleBlock(SDL_Surface* picture, const SDL_Rect& block, int scale, SDL_Surface* screen, int x,
                int y) {
  const size_t rowBytes = static_cast<size_t>(block.w) * scale * sizeof(Uint32);
  for (int row = block.y; row < block.y + block.h; ++row) {
    const Uint32* in = RowOf(picture, row) + block.x;
    Uint32* out = RowOf(screen, y + row * scale) + x + block.x * scale;
    if (scale == 1) {
      std::memcpy(out, in, rowBytes);
    } else {
      for (int dot = 0; dot < block.w; ++dot) std::fill_n(out + dot * scale, scale, in[dot]);
    }
    for (int copy = 1; copy < scale; ++copy)
      std::memcpy(RowOf(screen, y + row * scale + copy) + x + block.x * scale, out, rowBytes);
  }
}

const SDL_Rect kWholePicture{0, 0, kFrameWidth, kFrameHeight};

}  // namespace

std::unique_ptr<SurfaceOutput> SurfaceOutput::For(SDL_Window* window, PictureScaling scaling) {
  SDL_Surface* screen = SDL_GetWindowSurface(window);
  if (!screen || screen->format->format != kFormat) return nullptr;
  Surface picture(SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, kFormat));
  if (!picture) return nullptr;
  return std::unique_ptr<SurfaceOutput>(new SurfaceOutput(window, scaling, std::move(picture)));
}

bool SurfaceOutput::Upload(const Frame& picture, int firstRow, int lastRow) {
  Uint32 row[kFrameWidth];
  for (int y = firstRow; y <= lastRow; ++y) {
    const Rgb* in = &picture.at(0, y);
    for (int x = 0; x < kFrameWidth; ++x)
      row[x] = Uint32{in[x].r} << 16 | Uint32{in[x].g} << 8 | in[x].b;
    // Only the dots that changed go to the screen: a cursor's turn is a few of one row.
    Uint32* held = RowOf(picture_.get(), y);
    int first = 0, last = kFrameWidth - 1;
    while (first <= last && row[first] == held[first]) ++first;
    if (first > last) continue;
    while (row[last] == held[last]) --last;
    std::copy(row + first, row + last + 1, held + first);
    changed_[y].first = std::min(changed_[y].first, first);
    changed_[y].last = std::max(changed_[y].last, last);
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
    // Each run of changed rows, as wide as its changes reach.
    std::vector<SDL_Rect> sent;
    for (int y = 0; y < kFrameHeight;) {
      if (changed_[y].first > changed_[y].last) {
        ++y;
        continue;
      }
      SDL_Rect block{changed_[y].first, y, 0, 0};
      int last = changed_[y].last;
      for (; y < kFrameHeight && changed_[y].first <= changed_[y].last; ++y) {
        block.x = std::min(block.x, changed_[y].first);
        last = std::max(last, changed_[y].last);
      }
      block.w = last - block.x + 1;
      block.h = y - block.y;
      ScaleBlock(picture_.get(), block, scale, screen, place.x, place.y);
      sent.push_back(SDL_Rect{place.x + block.x * scale, place.y + block.y * scale, block.w * scale,
                              block.h * scale});
    }
    if (!sent.empty())
      SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
  } else if (std::any_of(changed_.begin(), changed_.end(),
                         [](const Span& span) { return span.first <= span.last; })) {
    // A smooth step or a picture smaller than itself: any row may reach its neighbours.
    DrawWhole(screen, place);
    SDL_Rect all{place.x, place.y, place.width, place.height};
    SDL_UpdateWindowSurfaceRects(window_, &all, 1);
  }
  whole_ = false;
  std::fill(changed_.begin(), changed_.end(), Span{});
  drawnIn_ = screen;
  drawnWidth_ = screen->w;
  drawnHeight_ = screen->h;
}

void SurfaceOutput::DrawWhole(SDL_Surface* screen, const PictureRect& place) {
  const int scale = SharpPrescale(place);
  const bool wholeMultiple =
      place.width == kFrameWidth * scale && place.height == kFrameHeight * scale;
  if (wholeMultiple) {
    ScaleBlock(picture_.get(), kWholePicture, scale, screen, place.x, place.y);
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
  ScaleBlock(picture_.get(), kWholePicture, scale, prescaled_.get(), 0, 0);
  SDL_SoftStretchLinear(prescaled_.get(), nullptr, screen, &destination);
}

}  // namespace tfquiz
