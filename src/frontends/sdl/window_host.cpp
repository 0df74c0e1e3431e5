#include "frontends/sdl/window_host.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string_view>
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
constexpr int kAssumedRefreshHz = 60;

[[noreturn]] void Unavailable(const char* what) {
  throw WindowUnavailable(std::string(what) + ": " + SDL_GetError());
}

// OpenGL drawn by a rasteriser on the processor (Mesa's llvmpipe, as on a virtual
// display or without a graphics driver) costs several times what SDL's own software
// renderer does for one texture: every frame wakes all of the rasteriser's threads.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string_view glRenderer(reinterpret_cast<const char*>(name));
  for (std::string_view rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (glRenderer.find(rasteriser) != std::string_view::npos) return true;
  }
  return false;
}

// Without a render node no graphics driver can draw for this user, so OpenGL would be
// the processor's rasteriser: not even tried, as making one and dropping it again
// costs more than the rest of the first frame.
bool HasRenderNode() {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0 &&
        access(it->path().c_str(), R_OK | W_OK) == 0) {
      return true;
    }
  }
  return false;
}

int RefreshRateHz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return kAssumedRefreshHz;
  return mode.refresh_rate;
}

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
  if (SDL_Init(SDL_INIT_VIDEO) != 0) Unavailable("no window can be opened");
}

WindowHost::SdlVideo::~SdlVideo() { SDL_Quit(); }

WindowHost::WindowHost(const WindowSettings& settings, const GlyphSource& glyphs,
                       std::ostream& messages)
    // The window's own clock until the front end attaches the sound device, given here
    // rather than attached in the body, before the window's descriptors are taken.
    : BeeperHost(OpenSilentBeeper(settings.mute), LocalTimeOfDayCentiseconds()),
      glyphs_(glyphs),
      messages_(messages),
      scaling_(settings.scaling),
      overlays_(glyphs) {
  int scale = WindowScale(settings, messages);
  window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kFrameWidth * scale, kFrameHeight * scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  if (!window_) Unavailable("cannot open a window");

  const bool rendererAskedFor = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (rendererAskedFor || HasRenderNode()) {
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  } else {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (renderer_ && DrawsOnTheProcessor(renderer_.get()) && !rendererAskedFor) {
    renderer_.reset();
    // Straight into the window's own pixels, not through OpenGL once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) Unavailable("cannot draw in the window");
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  presentsOnVerticalSync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
  framePeriodNs_ = kNsPerSecond / RefreshRateHz(window_.get());

  // Only now: a renderer may have made the window anew, for OpenGL, under a new id.
  x11_ = X11Window::Of(window_.get());
  if (x11_) x11_->SetName(kWindowTitle);
  SetWindowIcon(window_.get());
  // Never less than one whole picture: smaller, its dots would no longer read.
  SDL_SetWindowMinimumSize(window_.get(), kFrameWidth, kFrameHeight);
  if (scaling_ == PictureScaling::Fit) OpenInFit();
  SDL_ShowWindow(window_.get());
  if (settings.fullscreen) SetFullscreen(true);

  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight));
  if (!texture_) Unavailable("cannot draw in the window");
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);

  exitRequestEvent_ = SDL_RegisterEvents(1);
  if (exitRequestEvent_ == static_cast<Uint32>(-1)) Unavailable("no event for the window");

  // Single keys until the program reads a line.
  SDL_StopTextInput();
  // The program has no use for the mouse nor for keys let go: they need not wake it.
  for (Uint32 type : {SDL_KEYUP, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                      SDL_MOUSEWHEEL, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    SDL_EventState(type, SDL_IGNORE);
  }
  // Black until the program shows its first screen.
  UploadFrame(frame_);
  Present();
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
          presentWaiting_ = true;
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
  wakeNs = std::min(wakeNs, BlinkPhase::NextVisibleChangeAfter(nowNs, machine.text.anyCellBlinks(),
                                                               machine.text.cursorShown()));
  wakeNs = std::min(wakeNs, sound().RestOrWakeAt(nowNs));
  std::optional<TimeNs> sleepNs;
  if (wakeNs != kNoDeadline) sleepNs = wakeNs - nowNs;
  if (std::optional<TimeNs> untilNoticeEndsNs = overlays_.UntilNoticeEndsNs()) {
    sleepNs = std::min(sleepNs.value_or(*untilNoticeEndsNs), *untilNoticeEndsNs);
  }
  if (presentWaiting_) {
    TimeNs untilPresentNs = lastPresentMonotonicNs_ + framePeriodNs_ - MonotonicNs();
    sleepNs = std::min(sleepNs.value_or(untilPresentNs), untilPresentNs);
  }
  if (!sleepNs) return -1;
  // Whole milliseconds, rounded up: waking early would only mean sleeping again.
  TimeNs sleepMs = (*sleepNs + kNsPerMillisecond - 1) / kNsPerMillisecond;
  return static_cast<int>(std::clamp<TimeNs>(sleepMs, 1, INT_MAX));
}

BlinkPhase WindowHost::VisiblePhase(const TextScreen& text, TimeNs timeNs) {
  return BlinkPhase::VisibleAt(timeNs, text.anyCellBlinks(), text.cursorShown());
}

void WindowHost::ShowDisplay(Machine& machine) {
  TimeNs nowNs = Now();
  BlinkPhase phase = BlinkPhase::At(nowNs);
  overlays_.EndNoticeWhenDue();
  ShownState state{machine.text.generation(), machine.graphics.generation(),
                   VisiblePhase(machine.text, nowNs), overlays_.generation()};
  PlaceTextInput(machine.text);
  if (state != shown_) {
    // A change of the overlays alone leaves the machine's picture as it is.
    ShownState machineState = state;
    machineState.overlayGeneration = shown_.overlayGeneration;
    if (machineState != shown_)
      ComposeFrame(machine.text, machine.graphics, glyphs_, phase, frame_);
    UploadFrame(overlays_.Over(frame_, textInputRow_, textInputColumn_));
    shown_ = state;
    presentWaiting_ = true;
  }
  if (presentWaiting_ && MayPresentNow()) Present();
}

// Rows are compared as bytes.
static_assert(sizeof(Rgb) == 3);

void WindowHost::UploadFrame(const Frame& picture) {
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

bool WindowHost::MayPresentNow() const {
  // A renderer that waits for the vertical sync paces itself.
  return presentsOnVerticalSync_ || MonotonicNs() - lastPresentMonotonicNs_ >= framePeriodNs_;
}

PictureRect WindowHost::PictureIn(int outputWidth, int outputHeight) const {
  return scaling_ == PictureScaling::Fit ? FittedPicture(outputWidth, outputHeight)
                                         : LetterboxedPicture(outputWidth, outputHeight);
}

void WindowHost::Present() {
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

void WindowHost::CopyPicture(const PictureRect& picture) {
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

void WindowHost::PlaceTextInput(const TextScreen& text) {
  // An input method shows its candidates next to the cursor, where the window draws
  // the unfinished text.
  if (text.cursorRow() == textInputRow_ && text.cursorColumn() == textInputColumn_) return;
  textInputRow_ = text.cursorRow();
  textInputColumn_ = text.cursorColumn();
  int windowWidth = kFrameWidth, windowHeight = kFrameHeight;
  SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
  PictureRect picture = PictureIn(windowWidth, windowHeight);
  SDL_Rect cell{picture.x + (textInputColumn_ - 1) * 8 * picture.width / kFrameWidth,
                picture.y + (textInputRow_ - 1) * 16 * picture.height / kFrameHeight,
                8 * picture.width / kFrameWidth, 16 * picture.height / kFrameHeight};
  SDL_SetTextInputRect(&cell);
}

bool WindowHost::IsFullscreen() const {
  return fullscreenByHand_ || (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN);
}

void WindowHost::SetFullscreen(bool fullscreen) {
  if (fullscreen == IsFullscreen()) return;
  presentWaiting_ = true;
  textInputRow_ = 0;
  // Without a window manager nobody makes the window full screen when asked, and SDL
  // takes it for the screen's size all the same: move and size it by hand.
  if (fullscreen && x11_ && !x11_->HasWindowManager()) {
    fullscreenByHand_ = true;
    SDL_GetWindowPosition(window_.get(), &windowedBounds_.x, &windowedBounds_.y);
    SDL_GetWindowSize(window_.get(), &windowedBounds_.w, &windowedBounds_.h);
    SDL_Rect screen{};
    int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
    if (SDL_GetDisplayBounds(display, &screen) != 0) return;
    SDL_SetWindowBordered(window_.get(), SDL_FALSE);
    SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
    SDL_SetWindowSize(window_.get(), screen.w, screen.h);
    return;
  }
  if (!fullscreen && fullscreenByHand_) {
    fullscreenByHand_ = false;
    SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    SDL_SetWindowSize(window_.get(), windowedBounds_.w, windowedBounds_.h);
    SDL_SetWindowPosition(window_.get(), windowedBounds_.x, windowedBounds_.y);
    return;
  }
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void WindowHost::ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

void WindowHost::SaveScreenshotOfDisplay(Machine& machine) {
  ShowDisplay(machine);
  try {
    // The machine's picture, without what the window lays over it.
    std::string name =
        SaveScreenshot(frame_, std::filesystem::current_path(), std::chrono::system_clock::now());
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
