#include "frontends/sdl/window_presenter.h"

#include <algorithm>
#include <cstring>

#include "frontends/sdl/renderer_choice.h"
#include "host/clock/host_clock.h"

namespace tfquiz {
namespace {

constexpr int kAssumedRefreshHz = 60;

int RefreshRateHz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return kAssumedRefreshHz;
  return mode.refresh_rate;
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window, PictureScaling scaling,
                                 const GlyphSource& glyphs)
    : glyphs_(glyphs), scaling_(scaling), renderer_(OpenRenderer(window)) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  presentsOnVerticalSync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
  framePeriodNs_ = kNsPerSecond / RefreshRateHz(window);

  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight));
  if (!texture_) SdlUnavailable("cannot draw in the window");
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
}

void WindowPresenter::PresentBlack() {
  UploadFrame(frame_);
  Present();
}

std::optional<TimeNs> WindowPresenter::UntilPresentNs() const {
  if (!presentWaiting_) return std::nullopt;
  return lastPresentMonotonicNs_ + framePeriodNs_ - MonotonicNs();
}

BlinkPhase WindowPresenter::VisiblePhase(const TextScreen& text, TimeNs timeNs) {
  return BlinkPhase::VisibleAt(timeNs, text.anyCellBlinks(), text.cursorShown());
}

void WindowPresenter::Show(Machine& machine, TimeNs nowNs, WindowOverlays& overlays) {
  BlinkPhase phase = BlinkPhase::At(nowNs);
  ShownState state{machine.text.generation(), machine.graphics.generation(),
                   VisiblePhase(machine.text, nowNs), overlays.generation()};
  if (state != shown_) {
    // A change of the overlays alone leaves the machine's picture as it is.
    ShownState machineState = state;
    machineState.overlayGeneration = shown_.overlayGeneration;
    if (machineState != shown_)
      ComposeFrame(machine.text, machine.graphics, glyphs_, phase, frame_);
    UploadFrame(overlays.Over(frame_, machine.text.cursorRow(), machine.text.cursorColumn()));
    shown_ = state;
    presentWaiting_ = true;
  }
  if (presentWaiting_ && MayPresentNow()) Present();
}

// Rows are compared as bytes.
static_assert(sizeof(Rgb) == 3);

void WindowPresenter::UploadFrame(const Frame& picture) {
  // Only the rows that changed: a blink of the cursor is one row of cells.
  int firstRow = 0, lastRow = kFrameHeight - 1;
  if (textureFilled_) {
    auto rowChanged = [&](int y) {
      return std::memcmp(&picture.at(0, y), &uploadedFrame_.at(0, y), kFrameWidth * sizeof(Rgb)) !=
             0;
    };
    while (firstRow < kFrameHeight && !rowChanged(firstRow)) ++firstRow;
    if (firstRow == kFrameHeight) return;
    while (!rowChanged(lastRow)) --lastRow;
  }
  SDL_Rect rows{0, firstRow, kFrameWidth, lastRow - firstRow + 1};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_.get(), &rows, &pixels, &pitch) != 0) return;
  for (int y = firstRow; y <= lastRow; ++y) {
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                          static_cast<ptrdiff_t>(y - firstRow) * pitch);
    const Rgb* in = &picture.at(0, y);
    for (int x = 0; x < kFrameWidth; ++x)
      out[x] = Uint32{in[x].r} << 16 | Uint32{in[x].g} << 8 | in[x].b;
    std::copy(in, in + kFrameWidth, &uploadedFrame_.at(0, y));
  }
  SDL_UnlockTexture(texture_.get());
  textureFilled_ = true;
}

bool WindowPresenter::MayPresentNow() const {
  // A renderer that waits for the vertical sync paces itself.
  return presentsOnVerticalSync_ || MonotonicNs() - lastPresentMonotonicNs_ >= framePeriodNs_;
}

PictureRect WindowPresenter::PictureIn(int outputWidth, int outputHeight) const {
  return scaling_ == PictureScaling::Fit ? FittedPicture(outputWidth, outputHeight)
                                         : LetterboxedPicture(outputWidth, outputHeight);
}

void WindowPresenter::Present() {
  SDL_Renderer* renderer = renderer_.get();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  int outputWidth = kFrameWidth, outputHeight = kFrameHeight;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  CopyPicture(PictureIn(outputWidth, outputHeight));
  SDL_RenderPresent(renderer);
  lastPresentMonotonicNs_ = MonotonicNs();
  presentWaiting_ = false;
  ++presentCount_;
}

void WindowPresenter::CopyPicture(const PictureRect& picture) {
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
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderCopy(renderer, prescaled_.get(), nullptr, &destination);
}

}  // namespace tfquiz
