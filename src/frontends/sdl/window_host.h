#pragma once
// The window as the machine's host: the composed picture in an SDL window, key presses
// from SDL's key and text events, and every wait a wait on SDL's event queue, so that a
// waiting program uses no CPU.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "frontends/sdl/picture_geometry.h"
#include "frontends/sdl/window_fullscreen.h"
#include "frontends/sdl/window_overlays.h"
#include "frontends/sdl/window_presenter.h"
#include "frontends/sdl/window_settings.h"
#include "frontends/sdl/x11_error_tolerance.h"
#include "frontends/sdl/x11_window.h"
#include "host/audio/beeper_host.h"
#include "machine/font/glyph_source.h"
#include "machine/screen/display_composer.h"
#include "machine/screen/text_screen.h"

namespace tfquiz {

class WindowHost : public BeeperHost {
 public:
  // Opens the window, titled 真偽チャンプ; throws WindowUnavailable when it cannot.
  WindowHost(const WindowSettings& settings, const GlyphSource& glyphs, std::ostream& messages);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Ends the program with exitStatus at its next wait. Safe from any thread.
  void RequestExit(int exitStatus);

  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override;
  // A close of the window, or an exit request, while the program reads.
  void CheckForExit() override;
  // Text input, and so the input method, is on only while a line is read.
  void LineInput(bool reading) override;

  // The machine's picture as the window last composed it (without what the window lays
  // over it), and how many frames it has presented.
  const Frame& shownFrame() const { return presenter_->shownFrame(); }
  // What the window lays over the picture: the input method's unfinished text (UTF-8)
  // and the notice of its own on show.
  const std::string& composition() const { return overlays_.composition(); }
  const std::string& notice() const { return overlays_.notice(); }
  // The picture with the overlays, as last handed to the screen.
  const Frame& shownPicture() const { return presenter_->shownPicture(); }
  uint64_t presentCount() const { return presenter_->presentCount(); }
  SDL_Window* window() const { return window_.get(); }

 private:
  // SDL's video from the first member's construction to the last member's destruction.
  struct SdlVideo {
    SdlVideo();
    ~SdlVideo();
  };
  struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };
  // Both return whether a key was pressed into the machine's keyboard.
  bool HandleEvent(Machine& machine, const SDL_Event& event);
  bool HandlePendingEvents(Machine& machine);
  // How long the next sleep may last: to the deadline, the next blink, the beeper's
  // rest, or the moment a waiting frame may be presented; -1 for no limit.
  int SleepTimeoutMs(Machine& machine, TimeNs nowNs, TimeNs deadlineNs);
  // Composes and presents the display when it changed, at most once a refresh.
  void ShowDisplay(Machine& machine);
  void OpenInFit();
  void PlaceTextInput(const TextScreen& text);
  void SetFullscreen(bool fullscreen);
  void ToggleFullscreen();
  void SaveScreenshotOfDisplay(Machine& machine);
  // F9: the sound off or on, with a notice.
  void ToggleSound();

  std::ostream& messages_;
  X11ErrorTolerance x11Errors_;  // outlives SDL's video
  SdlVideo video_;
  // Outlives the window: destroying a window that has gone already is an error too.
  std::unique_ptr<X11Window> x11_;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  // Made once the window is there; goes before it.
  std::optional<WindowPresenter> presenter_;
  Uint32 exitRequestEvent_ = 0;
  TimeNs exitCheckedMonotonicNs_ = 0;

  int textInputRow_ = 0;
  int textInputColumn_ = 0;

  bool lineInput_ = false;
  // What the layout types for the key press whose key-down event comes next (X11 only:
  // SDL hands the window system's event over before its own).
  std::optional<std::string> keyPressText_;
  WindowOverlays overlays_;
  std::optional<WindowFullscreen> fullscreen_;  // made once the window's X11 side is known
};

}  // namespace tfquiz
