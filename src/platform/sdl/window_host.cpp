/*
 * Runs the machine's display and keyboard in an SDL window. Pump turns SDL events into key
 * presses, shows the display and sleeps until an event, the deadline or the next thing to do.
 * ShowDisplay composes a frame only when the text, the graphics or the visible blink phase has
 * changed; UploadFrame copies the changed rows to a texture, and Present scales that into the
 * window. An exit leaves HandleEvent as a ProgramExit exception. Machine time follows the audio
 * clock when there is one, while presenting is paced by the monotonic clock.
 */
#include "platform/sdl/window_host.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "platform/audio/beeper_clock.h"
#include "platform/machine/machine.h"
#include "platform/run_time_error.h"
#include "platform/sdl/key_mapping.h"
#include "platform/sdl/picture_geometry.h"
#include "platform/sdl/screenshot.h"
#include "platform/text/control_escapes.h"

namespace tfquiz {
namespace {

constexpr char kWindowTitle[] = "真偽チャンプ";  // UTF-8, as SDL takes it
constexpr int kAssumedRefreshHz = 60;

// Call it straight after the SDL call that failed, because SDL_GetError gives the latest error.
[[noreturn]] void Unavailable(const char* what) {
  throw WindowUnavailable(std::string(what) + ": " + SDL_GetError());
}

int32_t LocalTimeOfDayCentiseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // 21:30:05.25 becomes 77405 seconds * 100 + 25 = 7740525.
  return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 100 +
         static_cast<int32_t>(now.tv_nsec / 10'000'000);
}

// OpenGL drawn by a rasteriser on the processor (Mesa's llvmpipe, as on a virtual
// display or without a graphics driver) costs several times what SDL's own software
// renderer does for one texture: every frame wakes all of the rasteriser's threads.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  // A renderer that cannot be identified counts as a hardware one and is kept.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  // rfind from position 0 tests the prefix, so the OpenGL ES renderers match as well.
  if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  // Asked through SDL; the answer needs a current GL context, which SDL's OpenGL renderer has made
  // by now.
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string_view glRenderer(reinterpret_cast<const char*>(name));
  for (std::string_view rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (glRenderer.find(rasteriser) != std::string_view::npos) return true;
  }
  return false;
}

int RefreshRateHz(SDL_Window* window) {
  SDL_DisplayMode mode{};
  // A failed lookup gives a negative index; the first display stands in for it.
  int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return kAssumedRefreshHz;
  return mode.refresh_rate;
}

int WindowScale(const WindowSettings& settings) {
  // A scale that was asked for is taken as it is, even when the window will not fit the screen.
  if (settings.scale > 0) return settings.scale;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return LargestWholeScale(usable.w, usable.h);
}

}  // namespace

// The hints come before SDL_Init because it reads some of them, such as those for signal handlers
// and the video driver.
WindowHost::SdlVideo::SdlVideo() {
  // The window's own handlers turn these into exit statuses.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // A window, not a game: the desktop's compositor may go on working.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The picture does not draw an input method's composition: its own window shows it.
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // Only drivers that show something: without a display SDL would take its offscreen
  // driver, and the program would run where nobody sees it. A driver named in
  // SDL_VIDEODRIVER (the tests' dummy one) is taken as asked.
  if (!SDL_getenv("SDL_VIDEODRIVER")) {
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    // SDL tries the names from left to right, so X11 is preferred where both are offered.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) Unavailable("no window can be opened");
}

// The window, renderer and texture must be destroyed before this runs.
WindowHost::SdlVideo::~SdlVideo() { SDL_Quit(); }

WindowHost::WindowHost(const WindowSettings& settings, const GlyphSource& glyphs,
                       std::ostream& messages)
    : glyphs_(glyphs), messages_(messages) {
  int scale = WindowScale(settings);
  Uint32 flags = SDL_WINDOW_RESIZABLE | (settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_.reset(SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kFrameWidth * scale, kFrameHeight * scale, flags));
  if (!window_) Unavailable("cannot open a window");
  // 160 x 100, smaller than the picture: LetterboxedPicture then scales by a fraction.
  SDL_SetWindowMinimumSize(window_.get(), kFrameWidth / 4, kFrameHeight / 4);

  renderer_.reset(
      SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  // A render driver chosen through SDL's hint or its environment variable is respected, however it
  // draws.
  if (renderer_ && DrawsOnTheProcessor(renderer_.get()) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    // SDL allows one renderer for each window, so the old one has to go before the next is
    // created.
    renderer_.reset();
    // Straight into the window's own pixels, not through OpenGL once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // Reached both when the first renderer was given up and when none could be made.
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) Unavailable("cannot draw in the window");
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  // Vertical sync was only a request, so what the renderer really does is read back. If the query
  // fails, info stays zero and MayPresentNow paces by time.
  presentsOnVerticalSync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
  // 60 Hz gives 16,666,666 ns.
  framePeriodNs_ = kNsPerSecond / RefreshRateHz(window_.get());

  // RGB888 is 32 bits per pixel in SDL, with red in bits 16-23; UploadFrame packs its pixels to
  // match. Streaming access is what allows the texture to be locked.
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                   SDL_TEXTUREACCESS_STREAMING, kFrameWidth, kFrameHeight));
  if (!texture_) Unavailable("cannot draw in the window");
  SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);

  exitRequestEvent_ = SDL_RegisterEvents(1);
  if (exitRequestEvent_ == static_cast<Uint32>(-1)) Unavailable("no event for the window");

  // Both clocks are read together: TimeOfDayCentiseconds adds the time run since here to the time
  // of day at the start.
  startMonotonicNs_ = MonotonicNs();
  startTimeOfDayCs_ = LocalTimeOfDayCentiseconds();
  SDL_StartTextInput();
  // The program has no use for the mouse nor for keys let go: they need not wake it.
  for (Uint32 type :
       {SDL_KEYUP, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
        SDL_TEXTEDITING, SDL_TEXTEDITING_EXT, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION}) {
    // An ignored type never enters the queue, so it cannot end the wait in Pump.
    SDL_EventState(type, SDL_IGNORE);
  }
  // Black until the program shows its first screen.
  UploadFrame();
  Present();
}

WindowHost::~WindowHost() { SDL_StopTextInput(); }

// Goes through the event queue, so that a sleeping Pump wakes and the exit is thrown from
// HandleEvent, on the thread that runs the program. SDL allows events to be pushed from other
// threads.
void WindowHost::RequestExit(int exitStatus) {
  SDL_Event event{};
  event.type = exitRequestEvent_;
  event.user.code = exitStatus;
  SDL_PushEvent(&event);
}

TimeNs WindowHost::Now() const {
  return audio_ ? audio_->Now() : MonotonicNs() - startMonotonicNs_;
}

int32_t WindowHost::TimeOfDayCentiseconds() const {
  // Wraps at midnight: a start at 8,639,990 and 0.2 seconds of running give 8,640,010, which
  // becomes 10.
  return static_cast<int32_t>((startTimeOfDayCs_ + Now() / (kNsPerSecond / 100)) % 8'640'000);
}

void WindowHost::SoundQueued() {
  if (audio_) audio_->SoundQueued();
}

// Returns once a key has been pressed or the deadline has come. The display is shown at least
// once, even when the deadline has already passed, so a program that only polls still updates its
// window.
void WindowHost::Pump(Machine& machine, TimeNs deadlineNs, WaitReason) {
  bool keyPressed = HandlePendingEvents(machine);
  for (;;) {
    ShowDisplay(machine);
    if (keyPressed) return;
    TimeNs nowNs = Now();
    if (nowNs >= deadlineNs) return;
    SDL_Event event;
    // A timeout gives 0 and just starts another round, in which the clock decides whether the
    // deadline has come.
    if (SDL_WaitEventTimeout(&event, SleepTimeoutMs(machine, nowNs, deadlineNs))) {
      keyPressed = HandleEvent(machine, event);
      // The call stands left of || so that the queue is emptied even when a key has already been
      // pressed.
      keyPressed = HandlePendingEvents(machine) || keyPressed;
    }
  }
}

bool WindowHost::HandlePendingEvents(Machine& machine) {
  // Collects over the whole queue: an event after a key press must not clear the result.
  bool keyPressed = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) keyPressed = HandleEvent(machine, event) || keyPressed;
  return keyPressed;
}

bool WindowHost::HandleEvent(Machine& machine, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw ProgramExit{0};
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ProgramExit{0};
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          // The same frame, presented anew; the cursor's cell has moved in the window.
          presentWaiting_ = true;
          // Rows count from 1, so 0 matches no cursor and makes the next PlaceTextInput work out
          // its rectangle again.
          textInputRow_ = 0;
          break;
      }
      return false;
    case SDL_KEYDOWN: {
      SDL_Keycode key = event.key.keysym.sym;
      Uint16 modifiers = event.key.keysym.mod;
      switch (WindowActionFor(key, modifiers)) {
        case WindowKeyAction::ToggleFullscreen:
          // A key held down sends repeats; only the first press switches, or the window would
          // flicker between both modes.
          if (!event.key.repeat) ToggleFullscreen();
          return false;
        case WindowKeyAction::SaveScreenshot:
          if (!event.key.repeat) SaveScreenshotOfDisplay(machine);
          return false;
        case WindowKeyAction::None:
          break;
      }
      std::optional<std::string> bytes = KeyDownBytes(key, modifiers);
      // Keys that type text end here without a press, as theirs arrives through SDL_TEXTINPUT.
      if (!bytes) return false;
      machine.keyboard.Press(*bytes);
      return true;
    }
    case SDL_TEXTINPUT: {
      // One event can carry several characters, each of which is pressed as its own key. If all
      // were dropped, no key counts as pressed and Pump goes on waiting.
      std::vector<std::string> keys = TextInputKeys(event.text.text);
      for (const std::string& key : keys) machine.keyboard.Press(key);
      return !keys.empty();
    }
    default:
      // The type is assigned by SDL at run time, so it cannot be a case label.
      if (event.type == exitRequestEvent_) throw ProgramExit{event.user.code};
      return false;
  }
}

// Scans the cells only when the text's generation has changed and otherwise reuses the last
// result. The cursor is asked about on every call.
bool WindowHost::DependsOnBlinkPhase(const TextScreen& text) {
  if (blinkScanGeneration_ != text.generation()) {
    blinkScanGeneration_ = text.generation();
    hasBlinkingCells_ = false;
    for (int row = 1; row <= kTextRows && !hasBlinkingCells_; ++row) {
      for (int column = 1; column <= kTextColumns; ++column) {
        // Bit 16 marks a blinking cell: colour 23 (16 + 7) blinks, colour 7 does not.
        if (text.cell(row, column).color & 16) {
          hasBlinkingCells_ = true;
          break;
        }
      }
    }
  }
  return hasBlinkingCells_ || text.cursorShown();
}

// Finds the earliest of the deadline, the next visible blink, the audio's rest and a frame still
// to be presented. It also acts: audio whose rest time has come is put to rest here.
int WindowHost::SleepTimeoutMs(Machine& machine, TimeNs nowNs, TimeNs deadlineNs) {
  TimeNs wakeNs = deadlineNs;
  if (DependsOnBlinkPhase(machine.text))
    wakeNs = std::min(wakeNs, NextVisiblePhaseChange(machine.text, nowNs));
  if (audio_) {
    TimeNs restNs = audio_->RestFromNs();
    if (restNs <= nowNs) {
      audio_->Rest();
    } else {
      wakeNs = std::min(wakeNs, restNs);
    }
  }
  std::optional<TimeNs> sleepNs;
  if (wakeNs != kNoDeadline) sleepNs = wakeNs - nowNs;
  if (presentWaiting_) {
    // The frame period is measured on the monotonic clock and Now may follow the audio, so the two
    // are compared as remaining times, not as moments.
    TimeNs untilPresentNs = lastPresentMonotonicNs_ + framePeriodNs_ - MonotonicNs();
    sleepNs = std::min(sleepNs.value_or(untilPresentNs), untilPresentNs);
  }
  // To SDL, -1 means waiting for an event without limit.
  if (!sleepNs) return -1;
  // Whole milliseconds, rounded up: waking early would only mean sleeping again.
  TimeNs sleepMs = (*sleepNs + kNsPerMillisecond - 1) / kNsPerMillisecond;
  // 1,200,000 ns becomes 2 ms. A time already past gives 1, since a negative timeout would wait
  // for ever.
  return static_cast<int>(std::clamp<TimeNs>(sleepMs, 1, INT_MAX));
}

BlinkPhase WindowHost::VisiblePhase(const TextScreen& text, TimeNs timeNs) {
  DependsOnBlinkPhase(text);  // brings hasBlinkingCells_ up to date
  BlinkPhase phase = BlinkPhase::At(timeNs);
  // Parts that nothing on screen follows are held constant, blinking text as shown and the cursor
  // as hidden, so that two phases that look alike compare equal.
  return BlinkPhase{!hasBlinkingCells_ || phase.blinkingTextShown,
                    text.cursorShown() && phase.cursorShown};
}

// Call it only when DependsOnBlinkPhase is true, as SleepTimeoutMs does: with no blinking cell and
// no cursor the visible phase never changes, and the loop would not end.
TimeNs WindowHost::NextVisiblePhaseChange(const TextScreen& text, TimeNs nowNs) {
  // Turns of a phase that nothing on screen follows do not wake the program.
  BlinkPhase now = VisiblePhase(text, nowNs);
  TimeNs changeNs = BlinkPhase::NextChangeAfter(nowNs);
  while (VisiblePhase(text, changeNs) == now) changeNs = BlinkPhase::NextChangeAfter(changeNs);
  return changeNs;
}

void WindowHost::ShowDisplay(Machine& machine) {
  TimeNs nowNs = Now();
  BlinkPhase phase = BlinkPhase::At(nowNs);
  // The generations stand for the contents, so an unchanged display is recognised without
  // composing it.
  ShownState state{machine.text.generation(), machine.graphics.generation(),
                   VisiblePhase(machine.text, nowNs)};
  if (state != shown_) {
    ComposeFrame(machine.text, machine.graphics, glyphs_, phase, frame_);
    UploadFrame();
    shown_ = state;
    presentWaiting_ = true;
    PlaceTextInput(machine.text);
  }
  // A frame that comes too soon stays marked as waiting, and SleepTimeoutMs wakes Pump when it is
  // due. If the display changes before then, only the newer frame is presented.
  if (presentWaiting_ && MayPresentNow()) Present();
}

// Rows are compared as bytes.
static_assert(sizeof(Rgb) == 3);

void WindowHost::UploadFrame() {
  // Only the rows that changed: a blink of the cursor is one row of cells.
  int firstRow = 0, lastRow = kFrameHeight - 1;
  // Before the first upload there is nothing in the texture to compare with, so every row goes.
  if (textureFilled_) {
    auto rowChanged = [this](int y) {
      return std::memcmp(&frame_.at(0, y), &uploadedFrame_.at(0, y), kFrameWidth * sizeof(Rgb)) !=
             0;
    };
    while (firstRow < kFrameHeight && !rowChanged(firstRow)) ++firstRow;
    // Past this point some row differs, which is what stops the search from the bottom.
    if (firstRow == kFrameHeight) return;
    while (!rowChanged(lastRow)) --lastRow;
  }
  // One rectangle from the first to the last changed row, including unchanged rows between.
  // Changes in rows 16 to 31 give y 16 and height 16.
  SDL_Rect rows{0, firstRow, kFrameWidth, lastRow - firstRow + 1};
  void* pixels = nullptr;
  int pitch = 0;
  // On failure uploadedFrame_ keeps the old rows, so the next upload still finds these changed.
  if (SDL_LockTexture(texture_.get(), &rows, &pixels, &pitch) != 0) return;
  for (int y = firstRow; y <= lastRow; ++y) {
    // The locked pixels start at firstRow, not at row 0, and pitch is in bytes and may exceed the
    // width of the row. Every pixel is written, as a locked texture does not promise its old
    // contents.
    auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) +
                                          static_cast<ptrdiff_t>(y - firstRow) * pitch);
    const Rgb* in = &frame_.at(0, y);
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

void WindowHost::Present() {
  SDL_Renderer* renderer = renderer_.get();
  // Clearing to black draws the bars around the picture.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  int outputWidth = kFrameWidth, outputHeight = kFrameHeight;
  // Measured in pixels, which can be more than the window's own units on a high-density display.
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  PictureRect picture = LetterboxedPicture(outputWidth, outputHeight);
  SDL_Rect destination{picture.x, picture.y, picture.width, picture.height};
  SDL_RenderCopy(renderer, texture_.get(), nullptr, &destination);
  SDL_RenderPresent(renderer);
  // Read after presenting, which may block for the vertical sync, so the next period counts from
  // the end of the wait.
  lastPresentMonotonicNs_ = MonotonicNs();
  presentWaiting_ = false;
  ++presentCount_;
}

void WindowHost::PlaceTextInput(const TextScreen& text) {
  // An input method shows its composition and candidates next to the cursor.
  if (text.cursorRow() == textInputRow_ && text.cursorColumn() == textInputColumn_) return;
  textInputRow_ = text.cursorRow();
  textInputColumn_ = text.cursorColumn();
  int windowWidth = kFrameWidth, windowHeight = kFrameHeight;
  // Window units here, not output pixels, because SDL_SetTextInputRect expects them.
  SDL_GetWindowSize(window_.get(), &windowWidth, &windowHeight);
  PictureRect picture = LetterboxedPicture(windowWidth, windowHeight);
  // Cells are 8 x 16 and count from 1. In a 1280 x 800 window, row 3 and column 5 give x 64, y 64
  // and a cell of 16 x 32.
  SDL_Rect cell{picture.x + (textInputColumn_ - 1) * 8 * picture.width / kFrameWidth,
                picture.y + (textInputRow_ - 1) * 16 * picture.height / kFrameHeight,
                8 * picture.width / kFrameWidth, 16 * picture.height / kFrameHeight};
  SDL_SetTextInputRect(&cell);
}

void WindowHost::ToggleFullscreen() {
  // SDL's desktop full-screen flag contains this bit, so the test covers both kinds of full
  // screen.
  bool fullscreen = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  presentWaiting_ = true;
}

void WindowHost::SaveScreenshotOfDisplay(Machine& machine) {
  // Brings frame_ up to date first, since the key is handled before Pump shows the display. The
  // saved picture is the 640 x 400 frame, whatever the window's size.
  ShowDisplay(machine);
  try {
    // A failure becomes a message, and the quiz goes on.
    std::string name = SaveScreenshot(frame_, std::filesystem::current_path(), std::time(nullptr));
    messages_ << "tfquiz: screenshot saved as " << name << "\n";
  } catch (const std::exception& failure) {
    // The working directory's name is outside text.
    messages_ << "tfquiz: no screenshot: " << EscapeControls(failure.what()) << "\n";
  }
  messages_.flush();
}

}  // namespace tfquiz
