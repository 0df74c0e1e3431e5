#pragma once
// The window's picture on the screen: the machine's display composed when it changed,
// the overlays laid over it, the rows that changed handed to the picture's output,
// which scales them into the window, and presented at most once a display refresh.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "frontends/sdl/picture_geometry.h"
#include "frontends/sdl/picture_output.h"
#include "frontends/sdl/window_overlays.h"
#include "frontends/sdl/window_settings.h"
#include "machine/font/glyph_source.h"
#include "machine/machine.h"
#include "machine/screen/display_composer.h"
#include "machine/screen/display_tracker.h"
#include "machine/screen/text_screen.h"

namespace tfquiz {

class WindowPresenter {
 public:
  // Chooses the picture's way to the screen; throws WindowUnavailable when nothing can
  // draw in the window. The window outlives the presenter.
  WindowPresenter(SDL_Window* window, PictureScaling scaling, const GlyphSource& glyphs);
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Black, until the program shows its first screen.
  void PresentBlack();
  // Composes the display and lays the overlays over it when either changed, and presents
  // when a new picture waits and a refresh has passed since the last.
  void Show(Machine& machine, TimeNs nowNs, WindowOverlays& overlays);
  // The same picture presented anew at the next chance: the window was shown, exposed
  // or resized.
  void PresentAgain();
  // How long until a waiting picture may be presented, on the monotonic clock; nothing
  // when none waits.
  std::optional<TimeNs> UntilPresentNs() const;

  // Where the picture stands in an output of the given size.
  PictureRect PictureIn(int outputWidth, int outputHeight) const;
  // The machine's picture as last composed, without the overlays.
  const Frame& shownFrame() const { return frame_; }
  // The picture with the overlays, as last handed to the screen.
  const Frame& shownPicture() const { return uploadedFrame_; }
  uint64_t presentCount() const { return presentCount_; }
  // When the shown picture next changes by itself: a turn of the blink that shows.
  TimeNs NextChangeAfter(const TextScreen& text, TimeNs nowNs) const {
    return shown_.NextChangeAfter(text, nowNs);
  }

 private:
  void UploadFrame(const Frame& picture);
  bool MayPresentNow() const;
  void Present();

  const GlyphSource& glyphs_;
  PictureScaling scaling_;
  std::unique_ptr<PictureOutput> output_;
  bool presentsAtOnce_ = false;
  TimeNs framePeriodNs_ = 0;

  Frame frame_;
  Frame uploadedFrame_;  // what the output holds
  bool textureFilled_ = false;
  DisplayTracker shown_;  // what frame_ was composed from
  uint64_t shownOverlayGeneration_ = UINT64_MAX;
  bool presentWaiting_ = false;
  TimeNs lastPresentMonotonicNs_ = 0;
  uint64_t presentCount_ = 0;
};

}  // namespace tfquiz
