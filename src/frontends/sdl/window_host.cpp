#include "frontends/sdl/window_host.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <utility>

#include "frontends/sdl/key_mapping.h"
#include "frontends/sdl/screenshot.h"
#include "frontends/sdl/window_icon.h"
#include "host/audio/deferred_beeper.h"
#include "host/clock/host_clock.h"
#include "host/text/control_escapes.h"
#include "host/text/typed_keys.h"
#include "machine/exit_status.h"
#include "machine/machine.h"
#include "machine/run_time_error.h"

namespace tfquiz {
namespace {

constexpr char kWindowTitle[] = "真偽チャンプ";  // UTF-8, as SDL takes it

int WindowScale(const WindowSettings& settings, std::ostream& messages) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::max(1, settings.scale);
  int largest = LargestWholeScale(usable.w, usable.h);
  if (settings.scale == 0) return largest;
  if (settings.scale > largest) {
    messages << "tfquiz: --scale=" << settings.scale << " does not fit the screen (" << usable.w
             << "x" << usable.h << "); using " << largest << "\n";
    messages.flush();
    return largest;
  }
  return settings.scale;
}

}  // namespace

WindowHost::SdlVideo::SdlVideo() {
  // The window's own handlers turn these into exit statuses.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A window, not a game: the desktop's compositor may go on working.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window draws an input method's unfinished text itself, however long it is.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // Only drivers that show something: without a display SDL would take its offscreen
  // driver, and the program would run where nobody sees it. A driver named in
  // SDL_VIDEODRIVER (the tests' dummy one) is taken as asked.
  if (!SDL_getenv("SDL_VIDEODRIVER")) {
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) SdlUnavailable("no window can be opened");
}

WindowHost::SdlVideo::~SdlVideo() { SDL_Quit(); }

WindowHost::WindowHost(const WindowSettings& settings, const GlyphSource& glyphs,
                       std::ostream& messages)
    // The window's own clock until the front end attaches the sound device, given here
    // rather than attached in the body, before the window's descriptors are taken.
    : BeeperHost(OpenSilentBeeper(settings.mute), LocalTimeOfDayCentiseconds()),
      messages_(messages),
      overlays_(glyphs) {
  int scale = WindowScale(settings, messages);
  window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kFrameWidth * scale, kFrameHeight * scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  if (!window_) SdlUnavailable("cannot open a window");

  presenter_.emplace(window_.get(), settings.scaling, glyphs);

  // Only now: a renderer may have made the window anew, for OpenGL, under a new id.
  x11_ = X11Window::Of(window_.get());
  if (x11_) x11_->SetName(kWindowTitle);
  fullscreen_.emplace(window_.get(), x11_.get());
  SetWindowIcon(window_.get());
  // Never less than one whole picture: smaller, its dots would no longer read.
  SDL_SetWindowMinimumSize(window_.get(), kFrameWidth, kFrameHeight);
  if (settings.scaling == PictureScaling::Fit) OpenInFit();
  SDL_ShowWindow(window_.get());
  if (settings.fullscreen) SetFullscreen(true);

  exitRequestEvent_ = SDL_RegisterEvents(1);
  if (exitRequestEvent_ == static_cast<Uint32>(-1)) SdlUnavailable("no event for the window");

  // Single keys until the program reads a line.
  SDL_StopTextInput();
  // The program has no use for the mouse nor for keys let go: they need not wake it.
  for (Uint32 type : {SDL_KEYUP, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                      SDL_MOUSEWHEEL, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  presenter_->PresentBlack();
}

WindowHost::~WindowHost() {
  // The sound device closes while SDL, which the window quits, is still there.
  ReleaseSound();
  SDL_StopTextInput();
}

void WindowHost::OpenInFit() {
  // As large as the screen allows at the picture's aspect.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  PictureRect picture = FittedPicture(usable.w, usable.h);
  SDL_SetWindowSize(window_.get(), picture.width, picture.height);
  SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void WindowHost::LineInput(bool reading) {
  if (reading == lineInput_) return;
  lineInput_ = reading;
  if (reading) {
    textInputRow_ = 0;  // placed anew at the next picture
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
    overlays_.Composing("");
  }
}

void WindowHost::RequestExit(int exitStatus) {
  SDL_Event event{};
  event.type = exitRequestEvent_;
  event.user.code = exitStatus;
  SDL_PushEvent(&event);
}

void WindowHost::CheckForExit() {
  // Often enough to end within a second, seldom enough to cost the read nothing.
  constexpr TimeNs kCheckPeriodNs = 50 * kNsPerMillisecond;
  const TimeNs nowNs = MonotonicNs();
  if (nowNs - exitCheckedMonotonicNs_ < kCheckPeriodNs) return;
  exitCheckedMonotonicNs_ = nowNs;
  SDL_PumpEvents();
  if (x11_ && x11_->Destroyed()) throw ProgramExit{exit_status::kQuit};
  // Only looked at: keys and everything else stay queued for the next wait.
  SDL_Event events[64];
  const auto peek = [&](Uint32 type) {
    return SDL_PeepEvents(events, static_cast<int>(std::size(events)), SDL_PEEKEVENT, type, type);
  };
  if (peek(SDL_QUIT) > 0) throw ProgramExit{exit_status::kQuit};
  if (peek(exitRequestEvent_) > 0) throw ProgramExit{events[0].user.code};
  for (int i = 0, count = peek(SDL_WINDOWEVENT); i < count; ++i) {
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramExit{exit_status::kQuit};
  }
  for (int i = 0, count = peek(SDL_SYSWMEVENT); i < count; ++i) {
    if (x11_ && events[i].syswm.msg && x11_->DestroyedBy(*events[i].syswm.msg))
      throw ProgramExit{exit_status::kQuit};
  }
}

void WindowHost::Pump(Machine& machine, TimeNs deadlineNs, WaitReason) {
  bool keyPressed = HandlePendingEvents(machine);
  for (;;) {
    ShowDisplay(machine);
    // Someone else has destroyed the window: as good as closing it.
    if (x11_ && x11_->Destroyed()) throw ProgramExit{exit_status::kQuit};
    if (keyPressed) return;
    TimeNs nowNs = Now();
    if (nowNs >= deadlineNs) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, SleepTimeoutMs(machine, nowNs, deadlineNs))) {
      keyPressed = HandleEvent(machine, event);
      keyPressed = HandlePendingEvents(machine) || keyPressed;
    }
  }
}

bool WindowHost::HandlePendingEvents(Machine& machine) {
  bool keyPressed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) keyPressed = HandleEvent(machine, event) || keyPressed;
  return keyPressed;
}

bool WindowHost::HandleEvent(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramExit{exit_status::kQuit};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramExit{exit_status::kQuit};
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          // The same frame, presented anew; the cursor's cell has moved in the window.
          presenter_->PresentAgain();
          textInputRow_ = 0;
          break;
      }
      return false;
    case SDL_KEYDOWN: {
      SDL_Keycode key = event.key.keysym.sym;
      Uint16 modifiers = event.key.keysym.mod;
      switch (WindowActionFor(key, modifiers)) {
        case WindowKeyAction::ToggleFullscreen:
          if (!event.key.repeat) ToggleFullscreen();
          return false;
        case WindowKeyAction::SaveScreenshot:
          if (!event.key.repeat) SaveScreenshotOfDisplay(machine);
          return false;
        case WindowKeyAction::ToggleMute:
          if (!event.key.repeat) ToggleSound();
          return false;
        case WindowKeyAction::None:
          break;
      }
      // The X event of this press came just before it.
      std::optional<std::string> layoutText = std::exchange(keyPressText_, std::nullopt);
      std::optional<std::string> bytes = KeyDownBytes(
          key, modifiers, lineInput_ ? TextKeys::AsTextInput : TextKeys::AsKeyDown, layoutText);
      if (!bytes) return false;
      machine.keyboard.Press(*bytes);
      return true;
    }
    case SDL_TEXTINPUT: {
      // What an input method commits ends its composition. Where a single key is
      // awaited, each character is one key all the same.
      overlays_.Composing("");
      std::vector<std::string> keys = TypedKeys(event.text.text);
      for (const std::string& key : keys) machine.keyboard.Press(key);
      return !keys.empty();
    }
    case SDL_TEXTEDITING:
      // The whole composition each time; one too long for the event comes as _EXT.
      overlays_.Composing(event.edit.text);
      return false;
    case SDL_TEXTEDITING_EXT:
      overlays_.Composing(event.editExt.text ? event.editExt.text : "");
      SDL_free(event.editExt.text);
      return false;
    case SDL_SYSWMEVENT:
      if (x11_ && event.syswm.msg && x11_->DestroyedBy(*event.syswm.msg))
        throw ProgramExit{exit_status::kQuit};
      if (event.syswm.msg) {
        if (std::optional<std::string> text = X11Window::KeyPressText(*event.syswm.msg))
          keyPressText_ = std::move(text);
      }
      return false;
    default:
      if (event.type == exitRequestEvent_) throw ProgramExit{event.user.code};
      return false;
  }
}

int WindowHost::SleepTimeoutMs(Machine& machine, TimeNs nowNs, TimeNs deadlineNs) {
  TimeNs wakeNs = deadlineNs;
  // Turns of a phase that nothing on screen follows do not wake the program.
  wakeNs = std::min(wakeNs, presenter_->NextChangeAfter(machine.text, nowNs));
  wakeNs = std::min(wakeNs, sound().RestOrWakeAt(nowNs));
  std::optional<TimeNs> sleepNs;
  if (wakeNs != kNoDeadline) sleepNs = wakeNs - nowNs;
  if (std::optional<TimeNs> untilNoticeEndsNs = overlays_.UntilNoticeEndsNs()) {
    sleepNs = std::min(sleepNs.value_or(*untilNoticeEndsNs), *untilNoticeEndsNs);
  }
  if (std::optional<TimeNs> untilPresentNs = presenter_->UntilPresentNs()) {
    sleepNs = std::min(sleepNs.value_or(*untilPresentNs), *untilPresentNs);
  }
  if (!sleepNs) return -1;
  // Whole milliseconds, rounded up: waking early would only mean sleeping again.
  TimeNs sleepMs = (*sleepNs + kNsPerMillisecond - 1) / kNsPerMillisecond;
  return static_cast<int>(std::clamp<TimeNs>(sleepMs, 1, INT_MAX));
}

void WindowHost::ShowDisplay(Machine& machine) {
  TimeNs nowNs = Now();
  overlays_.EndNoticeWhenDue();
  PlaceTextInput(machine.text);
  presenter_->Show(machine, nowNs, overlays_);
}

void WindowHost::PlaceTextInput(const TextScreen& text) {
  // An input method shows its candidates next to the cursor, where the window draws
  // the unfinished text.
  if (text.cursorRow() == textInputRow_ && text.cursorColumn() == textInputColumn_) return;
  textInputRow_ = text.cursorRow();
  textInputColumn_ = text.cursorColumn();
  int windowWidth = kFrameWidth, windowHeight = kFrameHeight;
  SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
  PictureRect picture = presenter_->PictureIn(windowWidth, windowHeight);
  SDL_Rect cell{picture.x + (textInputColumn_ - 1) * 8 * picture.width / kFrameWidth,
                picture.y + (textInputRow_ - 1) * 16 * picture.height / kFrameHeight,
                8 * picture.width / kFrameWidth, 16 * picture.height / kFrameHeight};
  SDL_SetTextInputRect(&cell);
}

void WindowHost::SetFullscreen(bool fullscreen) {
  if (!fullscreen_->Set(fullscreen)) return;
  // The same frame, presented anew; the cursor's cell has moved in the window.
  presenter_->PresentAgain();
  textInputRow_ = 0;
}

void WindowHost::ToggleFullscreen() { SetFullscreen(!fullscreen_->IsOn()); }

void WindowHost::SaveScreenshotOfDisplay(Machine& machine) {
  ShowDisplay(machine);
  try {
    // The machine's picture, without what the window lays over it.
    std::string name = SaveScreenshot(presenter_->shownFrame(), std::filesystem::current_path(),
                                      std::chrono::system_clock::now());
    messages_ << "tfquiz: screenshot saved as " << name << "\n";
    overlays_.ShowNotice("screenshot " + name);
  } catch (const std::exception& failure) {
    // The working directory's name is outside text.
    messages_ << "tfquiz: no screenshot: " << EscapeControls(failure.what()) << "\n";
    overlays_.ShowNotice("no screenshot");
  }
  messages_.flush();
}

void WindowHost::ToggleSound() { overlays_.ShowNotice(ToggleMute() ? "sound off" : "sound on"); }

}  // namespace tfquiz
