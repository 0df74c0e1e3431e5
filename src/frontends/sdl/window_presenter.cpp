/*
 * Two pictures are kept: the machine's own, and the one last uploaded with its overlays, against
 * which the next is compared so that only changed rows go out. Show composes and uploads as soon
 * as something changed, but presents only when the output takes pictures at once or a frame period
 * has passed. Until then the picture stays waiting, and UntilPresentNs tells the caller how long
 * it may sleep before calling Show again.
 */
#include "frontends/sdl/window_presenter.h"

#include <algorithm>

#include "frontends/sdl/output_choice.h"
#include "host/clock/host_clock.h"

namespace tfquiz {
namespace {

constexpr int kAssumedRefreshHz = 60;

int RefreshRateHz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  // SDL reports a rate of 0 when it is unknown, which would make the constructor divide by zero.
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return kAssumedRefreshHz;
  return mode.refresh_rate;
}

}  // namespace

WindowPresenter::WindowPresenter(SDL_Window* window, PictureScaling scaling,
                                 const GlyphSource& glyphs)
    : glyphs_(glyphs), scaling_(scaling), output_(OpenPictureOutput(window, scaling)) {
  presentsAtOnce_ = output_->presentsAtOnce();
  framePeriodNs_ = kNsPerSecond / RefreshRateHz(window);
}

void WindowPresenter::PresentAgain() {
  presentWaiting_ = true;
  output_->Invalidate();
}

void WindowPresenter::PresentBlack() {
  UploadFrame(frame_);
  Present();
}

std::optional<TimeNs> WindowPresenter::UntilPresentNs() const {
  if (!presentWaiting_) return std::nullopt;
  // Negative when the period has already passed.
  return lastPresentMonotonicNs_ + framePeriodNs_ - MonotonicNs();
}

void WindowPresenter::Show(Machine& machine, TimeNs nowNs, WindowOverlays& overlays) {
  BlinkPhase phase = BlinkPhase::At(nowNs);
  const bool machineChanged = shown_.ChangesAt(machine.text, machine.graphics, nowNs).any();
  // The stored generation starts at UINT64_MAX, so the first call uploads even when the overlays
  // have never changed.
  if (machineChanged || overlays.generation() != shownOverlayGeneration_) {
    // A change of the overlays alone leaves the machine's picture as it is.
    if (machineChanged) ComposeFrame(machine.text, machine.graphics, glyphs_, phase, frame_);
    UploadFrame(overlays.Over(frame_, machine.text.cursorRow(), machine.text.cursorColumn()));
    shown_.Shown(machine.text, machine.graphics, nowNs);
    shownOverlayGeneration_ = overlays.generation();
    presentWaiting_ = true;
  }
  if (presentWaiting_ && MayPresentNow()) Present();
}

void WindowPresenter::UploadFrame(const Frame& picture) {
  // Only the rows that changed: a blink of the cursor is one row of cells.
  const FrameRows changed =
      textureFilled_ ? ChangedFrameRows(uploadedFrame_, picture) : FrameRows{};
  if (changed.first == changed.end) return;
  // The end is exclusive: first 16 and end 32 upload rows 16 to 31.
  const int firstRow = changed.first, lastRow = changed.end - 1;
  // After a failed upload uploadedFrame_ keeps its old rows, so they still count as changed at the
  // next one.
  if (!output_->Upload(picture, firstRow, lastRow)) return;
  for (int y = firstRow; y <= lastRow; ++y) {
    const Rgb* in = &picture.at(0, y);
    std::copy(in, in + kFrameWidth, &uploadedFrame_.at(0, y));
  }
  textureFilled_ = true;
}

bool WindowPresenter::MayPresentNow() const {
  return presentsAtOnce_ || MonotonicNs() - lastPresentMonotonicNs_ >= framePeriodNs_;
}

PictureRect WindowPresenter::PictureIn(int outputWidth, int outputHeight) const {
  return tfquiz::PictureIn(scaling_, outputWidth, outputHeight);
}

void WindowPresenter::Present() {
  output_->Present();
  lastPresentMonotonicNs_ = MonotonicNs();
  presentWaiting_ = false;
  ++presentCount_;
}

}  // namespace tfquiz
