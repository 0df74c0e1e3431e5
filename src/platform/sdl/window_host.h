#pragma once
// The window as the machine's host: the composed picture in an SDL window, key presses
// from SDL's key and text events, and every wait a wait on SDL's event queue, so that a
// waiting program uses no CPU.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <ostream>

#include "platform/audio/beeper_audio.h"
#include "platform/font/glyph_source.h"
#include "platform/machine/host.h"
#include "platform/screen/display_composer.h"
#include "platform/screen/text_screen.h"
#include "platform/sdl/window_frontend.h"
#include "platform/sdl/x11_error_tolerance.h"

namespace tfquiz {

class WindowHost : public Host {
 public:
  // Opens the window, titled 真偽チャンプ; throws WindowUnavailable when it cannot.
  WindowHost(const WindowSettings& settings, const GlyphSource& glyphs, std::ostream& messages);
  ~WindowHost() override;
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // The beeper's clock becomes the machine clock (nullptr: the window's own).
  void UseAudio(BeeperAudio* audio) { audio_ = audio; }
  // Ends the program with exitStatus at its next wait. Safe from any thread.
  void RequestExit(int exitStatus);

  TimeNs Now() const override;
  int32_t TimeOfDayCentiseconds() const override;
  void Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) override;
  void SoundQueued() override;

  // What the window shows, and how many frames it has presented.
  const Frame& shownFrame() const { return frame_; }
  uint64_t presentCount() const { return presentCount_; }
  SDL_Window* window() const { return window_.get(); }

 private:
  // SDL's video from the first member's construction to the last member's destruction.
  struct SdlVideo {
    SdlVideo();
    ~SdlVideo();
  };
  struct SdlDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  // What the shown frame was composed from; the blink phase only as far as it shows.
  struct ShownState {
    uint64_t textGeneration = UINT64_MAX;
    uint64_t graphicsGeneration = UINT64_MAX;
    BlinkPhase visiblePhase;
    bool operator==(const ShownState&) const = default;
  };

  // Both return whether a key was pressed into the machine's keyboard.
  bool HandleEvent(Machine& machine, const SDL_Event& event);
  bool HandlePendingEvents(Machine& machine);
  // How long the next sleep may last: to the deadline, the next blink, the beeper's
  // rest, or the moment a waiting frame may be presented; -1 for no limit.
  int SleepTimeoutMs(Machine& machine, TimeNs nowNs, TimeNs deadlineNs);
  bool DependsOnBlinkPhase(const TextScreen& text);
  // The blink phase as far as it shows on the screen, and when that next changes.
  BlinkPhase VisiblePhase(const TextScreen& text, TimeNs timeNs);
  TimeNs NextVisiblePhaseChange(const TextScreen& text, TimeNs nowNs);
  // Composes and presents the display when it changed, at most once a refresh.
  void ShowDisplay(Machine& machine);
  void UploadFrame();
  bool MayPresentNow() const;
  void Present();
  void PlaceTextInput(const TextScreen& text);
  void ToggleFullscreen();
  void SaveScreenshotOfDisplay(Machine& machine);

  const GlyphSource& glyphs_;
  std::ostream& messages_;
  X11ErrorTolerance x11Errors_;  // outlives SDL's video
  SdlVideo video_;
  std::unique_ptr<SDL_Window, SdlDeleter> window_;
  std::unique_ptr<SDL_Renderer, SdlDeleter> renderer_;
  std::unique_ptr<SDL_Texture, SdlDeleter> texture_;
  Uint32 exitRequestEvent_ = 0;
  bool presentsOnVerticalSync_ = false;
  TimeNs framePeriodNs_ = 0;

  BeeperAudio* audio_ = nullptr;
  TimeNs startMonotonicNs_ = 0;
  int32_t startTimeOfDayCs_ = 0;

  Frame frame_;
  Frame uploadedFrame_;  // what the texture holds
  bool textureFilled_ = false;
  ShownState shown_;
  bool presentWaiting_ = false;
  TimeNs lastPresentMonotonicNs_ = 0;
  uint64_t presentCount_ = 0;
  uint64_t blinkScanGeneration_ = UINT64_MAX;
  bool hasBlinkingCells_ = false;
  int textInputRow_ = 0;
  int textInputColumn_ = 0;
};

}  // namespace tfquiz
