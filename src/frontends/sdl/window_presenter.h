#pragma once
// The window's picture on the screen: the machine's display composed when it changed,
// the overlays laid over it, the rows that changed uploaded into a texture, and the
// texture scaled into the window and presented, at most once a display refresh.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "frontends/sdl/picture_geometry.h"
#include "frontends/sdl/window_frontend.h"
#include "frontends/sdl/window_overlays.h"
#include "machine/font/glyph_source.h"
#include "machine/machine.h"
#include "machine/screen/display_composer.h"
#include "machine/screen/text_screen.h"

namespace tfquiz {

class WindowPresenter {
 public:
  // Chooses the renderer and makes the texture; throws WindowUnavailable when it cannot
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
  void PresentAgain() { presentWaiting_ = true; }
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

 private:
  struct SdlDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  // What the shown frame was composed from; the blink phase only as far as it shows.
  struct ShownState {
    uint64_t textGeneration = UINT64_MAX;
    uint64_t graphicsGeneration = UINT64_MAX;
    BlinkPhase visiblePhase;
    uint64_t overlayGeneration = UINT64_MAX;
    bool operator==(const ShownState&) const = default;
  };

  // The blink phase as far as it shows on the screen.
  BlinkPhase VisiblePhase(const TextScreen& text, TimeNs timeNs);
  void UploadFrame(const Frame& picture);
  bool MayPresentNow() const;
  void Present();
  void CopyPicture(const PictureRect& picture);

  const GlyphSource& glyphs_;
  PictureScaling scaling_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  // The picture at a whole multiple, for the smooth step of a fitted picture.
  std::unique_ptr<SDL_Texture, SdlDeleter> prescaled_;
  int prescale_ = 0;
  bool presentsOnVerticalSync_ = false;
  TimeNs framePeriodNs_ = 0;

  Frame frame_;
  Frame uploadedFrame_;  // what the texture holds
  bool textureFilled_ = false;
  ShownState shown_;
  bool presentWaiting_ = false;
  TimeNs lastPresentMonotonicNs_ = 0;
  uint64_t presentCount_ = 0;
};

}  // namespace tfquiz
