// The window host on SDL's dummy video driver, with synthetic events: key and text
// input reaching the machine, the program's ways out, and the frames presented.

#include "frontends/sdl/window_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "host/signals/termination_signals.h"
#include "machine/machine.h"
#include "machine/run_time_error.h"
#include "support/run_program.h"

namespace tfquiz::testing {
namespace {

// A glyph source that fills every cell, so that text shows in the picture.
class SolidGlyphs : public GlyphSource {
 public:
  HalfWidthGlyph HalfWidth(uint8_t code) const override {
    HalfWidthGlyph glyph{};
    // 0x3C lights the middle four of a cell's eight dots in every row. A space stays empty, so
    // blank cells remain distinct from text.
    if (code != ' ') glyph.fill(0x3C);
    return glyph;
  }
  FullWidthGlyph FullWidth(uint16_t) const override {
    FullWidthGlyph glyph{};
    // Bits 4 to 11 are set, so dots 4 to 11 of the 16 are lit, counted from either side. The
    // composition test works out its expected dots from this value.
    glyph.fill(0x0FF0);
    return glyph;
  }
};

// Only queues the event; the host sees it at its next Pump. The scancode is looked up from the
// key, so both fields agree as they would for a real press.
void PushKeyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

void PushText(Uint32 type, const char* utf8) {
  SDL_Event event{};
  event.type = type;
  static_assert(sizeof event.text.text == sizeof event.edit.text);
  // Text input and composition events share the union and hold their text in the same place, so
  // one copy serves both types. The event starts zeroed and at most size - 1 bytes are copied,
  // which leaves the text terminated.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  SDL_PushEvent(&event);
}

void PushWindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  SDL_PushEvent(&event);
}

// SDL's dummy video driver for as long as it lives: a window without a display.
struct DummyVideoDriver {
  // SDL reads the variable when its video part starts, so this must be built before any host.
  DummyVideoDriver() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  ~DummyVideoDriver() { unsetenv("SDL_VIDEODRIVER"); }
};

class WindowHostTest : public ::testing::Test {
 protected:
  // Pumps once without waiting.
  void PumpNow() { host.Pump(machine, host.Now(), WaitReason::Key); }
  // PollKey returns an empty string once no key is waiting, which ends the loop. The queue is
  // empty afterwards, so each call yields only keys that arrived since the last.
  std::vector<std::string> TakeKeys() {
    std::vector<std::string> keys;
    for (std::string key = machine.PollKey(); !key.empty(); key = machine.PollKey())
      keys.push_back(key);
    return keys;
  }
  // The status of the ProgramExit that the next wait ends with; -1 if it ends without one.
  int ExitStatusOfNextWait(TimeNs waitNs) {
    // Pump itself throws the ProgramExit. The deadline is an upper limit, so a passing test does
    // not wait it out.
    try {
      host.Pump(machine, host.Now() + waitNs, WaitReason::Key);
    } catch (const ProgramExit& exit) {
      return exit.status;
    }
    return -1;
  }

  // Members are built in this order and destroyed in reverse: the driver is chosen before the host
  // opens its window, and the glyphs and messages outlive the host that was given them.
  DummyVideoDriver driver;  // before the host
  SolidGlyphs glyphs;
  std::ostringstream messages;
  WindowHost host{WindowSettings{}, glyphs, messages};
  Machine machine{host};
};

TEST_F(WindowHostTest, JapaneseTextInputArrivesInReadLineAsShiftJis) {
  machine.MoveCursor(23, 3);
  host.LineInput(true);  // as from the line's first key on
  // An input method shows its composition itself; only what it commits is typed.
  PushText(SDL_TEXTEDITING, "にほんご");
  PushText(SDL_TEXTINPUT, "日本語.QST");
  PushKeyDown(SDLK_RETURN);
  // Read before ReadLine, because the queued events only turn into presses while it pumps. Three
  // kanji, the four characters of ".QST" and Enter make 8.
  uint64_t pressesBefore = machine.keyboard.pressCount();
  EXPECT_EQ(machine.ReadLine(), "\x93\xFA\x96\x7B\x8C\xEA.QST");
  EXPECT_EQ(machine.keyboard.pressCount() - pressesBefore, 8u)
      << "one press per character, and Enter";
  // The echo stands on screen, each double-byte character over two cells.
  EXPECT_EQ(machine.text.cell(23, 3).first, 0x93);
  // The first cell holds the lead byte and the second the trail byte. Three kanji from column 3
  // fill columns 3 to 8, so the dot lands in column 9.
  EXPECT_EQ(machine.text.cell(23, 3).second, 0xFA);
  EXPECT_EQ(machine.text.cell(23, 9).first, '.');
}

TEST_F(WindowHostTest, APressThatTypesTextArrivesOnceAndOtherKeysByTheirCodes) {
  // While a line is read SDL reports a letter as a key down and as text input; while
  // single keys are awaited text input is off, and it reports the key down alone.
  for (bool readingLine : {true, false}) {
    SCOPED_TRACE(readingLine ? "reading a line" : "waiting for single keys");
    host.LineInput(readingLine);
    // Queues what SDL would report in each mode. With a line being read, the key down must not
    // type the letter as well, or "A" would arrive twice; otherwise the key down and its modifiers
    // are all there is to make "A" from.
    auto typing = [readingLine](SDL_Keycode key, Uint16 modifiers, const char* text) {
      PushKeyDown(key, modifiers);
      if (readingLine) PushText(SDL_TEXTINPUT, text);
    };
    typing(SDLK_a, KMOD_LSHIFT, "A");
    typing(SDLK_KP_1, KMOD_NUM, "1");
    typing(SDLK_SPACE, KMOD_NONE, " ");
    PushKeyDown(SDLK_RETURN);
    PushKeyDown(SDLK_KP_ENTER);
    PushKeyDown(SDLK_ESCAPE);
    PushKeyDown(SDLK_BACKSPACE);
    PushKeyDown(SDLK_TAB);
    PushKeyDown(SDLK_UP);
    PushKeyDown(SDLK_DOWN);
    PushKeyDown(SDLK_RIGHT);
    PushKeyDown(SDLK_LEFT);
    PushKeyDown(SDLK_ESCAPE, KMOD_NONE, true);      // a held key repeats
    if (readingLine) PushText(SDL_TEXTINPUT, "😀");  // no Shift-JIS form
    PumpNow();
    // Both modes must give the same 13 keys. The final escape comes from the repeated key down,
    // and the emoji leaves no entry at all.
    EXPECT_EQ(TakeKeys(), (std::vector<std::string>{"A", "1", " ", "\r", "\r", "\x1B", "\b", "\t",
                                                    "\x1E", "\x1F", "\x1C", "\x1D", "\x1B"}));
  }
}

TEST_F(WindowHostTest, TextInputAndSoTheInputMethodAreOnOnlyWhileALineIsRead) {
  EXPECT_FALSE(SDL_IsTextInputActive());
  host.LineInput(true);
  EXPECT_TRUE(SDL_IsTextInputActive());
  host.LineInput(false);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowHostTest, WhatAnInputMethodCommitsWhereASingleKeyIsAwaitedIsOneKeyACharacter) {
  // LineInput is not called here, so this is text arriving while single keys are awaited. Each
  // character becomes one key string of two Shift-JIS bytes, not two keys.
  PushText(SDL_TEXTINPUT, "３Ｒ");
  PumpNow();
  EXPECT_EQ(TakeKeys(), (std::vector<std::string>{"\x82\x52", "\x82\x71"}));
}

TEST_F(WindowHostTest, TheUnfinishedCompositionShowsAtTheCursorUnderlinedAndNeverInTheMachine) {
  machine.MoveCursor(25, 13, CursorVisibility::Hidden);
  host.LineInput(true);
  PumpNow();
  // A copy, so that it still holds the old picture after the next pump. The hidden cursor keeps
  // its blinking out of the comparison.
  Frame before = host.shownFrame();
  PushText(SDL_TEXTEDITING, "もんだい");
  PumpNow();
  EXPECT_EQ(host.composition(), "もんだい");
  EXPECT_TRUE(host.shownFrame().pixels == before.pixels) << "the machine's picture is untouched";
  EXPECT_EQ(machine.text.cell(25, 13).first, ' ');
  // On screen: four full-width glyphs from column 13 of row 25, a line under them all.
  const Frame& shown = host.shownPicture();
  const Rgb white{255, 255, 255};
  // Rows and columns count from 1 and a cell is 8 by 16 dots, so column 13 starts at x 96 and row
  // 25 at y 384. Four full-width glyphs reach to x 159.
  int left = 12 * 8, top = 24 * 16;
  for (int x = left; x < left + 4 * 16; ++x) {
    EXPECT_EQ(shown.at(x, top + 15), white) << "underline at x " << x;
    // The leftmost dot is bit 15. Offset 0 into a glyph reads bit 15, which is clear; offset 4
    // reads bit 11, which is set; so offsets 4 to 11 are expected white.
    bool glyphDot = (0x0FF0 >> (15 - (x - left) % 16)) & 1;
    EXPECT_EQ(shown.at(x, top + 5) == white, glyphDot) << "glyph at x " << x;
  }
  EXPECT_EQ(shown.at(left + 4 * 16, top + 15), before.at(left + 4 * 16, top + 15)) << "no further";
  EXPECT_EQ(shown.at(left - 1, top + 15), before.at(left - 1, top + 15));
  // The committed text ends the composition; ending the line drops an unfinished one.
  PushText(SDL_TEXTINPUT, "問題");
  PumpNow();
  EXPECT_EQ(host.composition(), "");
  PushText(SDL_TEXTEDITING, "え");
  PumpNow();
  EXPECT_EQ(host.composition(), "え");
  host.LineInput(false);
  EXPECT_EQ(host.composition(), "");
}

TEST_F(WindowHostTest, AKeyEndsTheWaitAtOnce) {
  TimeNs startNs = host.Now();
  PushKeyDown(SDLK_1);
  // With no deadline, only the queued key can bring this wait back; a host that missed it would
  // hang here.
  host.Pump(machine, kNoDeadline, WaitReason::Key);
  EXPECT_EQ(machine.PollKey(), "1");
  // Without a key the wait lasts until its deadline.
  TimeNs deadlineNs = host.Now() + 30 * kNsPerMillisecond;
  host.Pump(machine, deadlineNs, WaitReason::Time);
  EXPECT_GE(host.Now(), deadlineNs);
  EXPECT_GT(host.Now(), startNs);
}

TEST_F(WindowHostTest, ClosingTheWindowSignalsAndExitRequestsEndTheProgramWithTheirStatus) {
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_EQ(ExitStatusOfNextWait(kNsPerSecond), 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(ExitStatusOfNextWait(kNsPerSecond), 0);
  // A request made outside a wait is kept until the next Pump, which ends with its status.
  host.RequestExit(143);
  EXPECT_EQ(ExitStatusOfNextWait(kNsPerSecond), 143);

  // The status is 128 plus the signal's number: 130 for SIGINT and 143 for SIGTERM. Neighbouring
  // statuses in this sequence differ, so a request left over from the step before would be
  // noticed.
  TerminationSignals signals([this](int signalNumber) { host.RequestExit(128 + signalNumber); });
  for (int signalNumber : {SIGINT, SIGTERM}) {
    raise(signalNumber);
    EXPECT_EQ(ExitStatusOfNextWait(2 * kNsPerSecond), 128 + signalNumber)
        << strsignal(signalNumber);
  }
}

TEST_F(WindowHostTest, TheWindowShowsTheComposedDisplay) {
  EXPECT_STREQ(SDL_GetWindowTitle(host.window()), "真偽チャンプ");
  machine.SetScreenMode(84, 3, 0, 0);
  machine.FillBox(100, 20, 300, 60, 10);
  machine.SetTextColor(6);
  machine.MoveCursor(10, 3, CursorVisibility::Hidden);
  machine.PrintText("Ｑ．A");
  machine.SetTextColor(1 + 8);
  machine.PrintText("rev");
  PumpNow();
  Frame expected;
  // Composed separately from the same text and graphics. The host pumped a moment earlier, and
  // with the cursor hidden a turn of its blink in between makes no difference.
  ComposeFrame(machine.text, machine.graphics, glyphs, BlinkPhase::At(host.Now()), expected);
  EXPECT_TRUE(host.shownFrame().pixels == expected.pixels);
  EXPECT_EQ(host.shownFrame().at(150, 50), machine.graphics.ColorOf(10)) << "line 25 shown twice";
}

TEST_F(WindowHostTest, PresentsOnlyWhenTheDisplayChangesOrABlinkPhaseShowingTurns) {
  // The first pump shows the initial display, so the count starts from a settled picture.
  PumpNow();
  uint64_t presents = host.presentCount();
  // Nothing blinks and the cursor is hidden: a long wait presents nothing.
  host.Pump(machine, host.Now() + 300 * kNsPerMillisecond, WaitReason::Time);
  EXPECT_EQ(host.presentCount(), presents);
  machine.PrintText("x");
  PumpNow();
  EXPECT_EQ(host.presentCount(), presents + 1);

  // With the cursor shown, each turn of its phase is one frame.
  machine.MoveCursor(std::nullopt, std::nullopt, CursorVisibility::Shown);
  PumpNow();
  // Counted afresh, because showing the cursor may itself have presented a frame.
  presents = host.presentCount();
  TimeNs fromNs = host.Now();
  host.Pump(machine, fromNs + 900 * kNsPerMillisecond, WaitReason::Time);
  int turns = 0;
  for (TimeNs t = BlinkPhase::NextChangeAfter(fromNs); t < host.Now();
       t = BlinkPhase::NextChangeAfter(t)) {
    // NextChangeAfter stops at changes of either blink phase. Comparing the instants just before
    // and at the change keeps only the cursor's turns, since no blinking text is on screen.
    if (BlinkPhase::At(t).cursorShown != BlinkPhase::At(t - 1).cursorShown) ++turns;
  }
  EXPECT_GE(turns, 2);
  // The loop reads the clock after Pump has returned, so it may count one last turn that was not
  // presented. Three turns therefore allow two or three frames, but not four.
  EXPECT_GE(host.presentCount() - presents + 1, static_cast<uint64_t>(turns));
  EXPECT_LE(host.presentCount() - presents, static_cast<uint64_t>(turns));
}

TEST_F(WindowHostTest, F12SavesAScreenshotInTheWorkingDirectoryAndNamesIt) {
  TemporaryDirectory directory;
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory.path());
  machine.PrintText("shot");
  PushKeyDown(SDLK_F12);
  PushKeyDown(SDLK_F12, KMOD_NONE, true);  // held: still one shot
  PumpNow();
  // Put back before the first assertion that can leave the test early, and before the temporary
  // directory is destroyed.
  std::filesystem::current_path(before);
  // F12 is the host's own key and must not reach the program.
  EXPECT_EQ(TakeKeys(), std::vector<std::string>{});
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
    files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  std::string name = files[0].filename().string();
  EXPECT_EQ(name.rfind("tfquiz-", 0), 0u) << name;
  // The time of the shot is not known here, so only the length is compared. It also rules out a
  // "-2" suffix from a second shot.
  EXPECT_EQ(name.size(), std::string("tfquiz-20261220-213005-042.png").size()) << name;
  EXPECT_EQ(messages.str(), "tfquiz: screenshot saved as " + name + "\n");
}

TEST_F(WindowHostTest, F11AndAltEnterToggleFullScreen) {
  auto fullscreen = [this] {
    // SDL's desktop full screen contains this bit too, so either kind counts as full screen.
    return (SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN) != 0;
  };
  ASSERT_FALSE(fullscreen());
  PushKeyDown(SDLK_F11);
  PumpNow();
  EXPECT_TRUE(fullscreen());
  PushKeyDown(SDLK_RETURN, KMOD_LALT);
  // Were the repeat to toggle as well, the window would be back in full screen and the check below
  // would fail.
  PushKeyDown(SDLK_RETURN, KMOD_LALT, true);
  PumpNow();
  EXPECT_FALSE(fullscreen());
  EXPECT_EQ(TakeKeys(), std::vector<std::string>{});
}

TEST(WindowHostOpening, SizeIsAWholeMultipleOfThePictureThatFitsTheScreen) {
  DummyVideoDriver driver;
  BlankGlyphs glyphs;
  // SDL is started only to ask for the usable screen area, then shut down so that each host below
  // starts it itself.
  SDL_Init(SDL_INIT_VIDEO);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  SDL_Quit();
  // Whole-number division: a usable area of 1920 by 1080 gives min(3, 2) = 2, and the scales tried
  // are then 1, 2, 3 and 16.
  int fits = std::min(usable.w / 640, usable.h / 400);
  ASSERT_GE(fits, 1);
  for (int scale : {1, fits, fits + 1, 16}) {
    SCOPED_TRACE(scale);
    std::ostringstream messages;
    WindowHost host(WindowSettings{scale, false, true}, glyphs, messages);
    int width = 0, height = 0;
    SDL_GetWindowSize(host.window(), &width, &height);
    // A scale that is too large is reduced, not refused: where 2 fits, asking for 3 or 16 gives
    // 1280 by 800 and a warning, while 2 itself is silent.
    EXPECT_EQ(width, 640 * std::min(scale, fits));
    EXPECT_EQ(height, 400 * std::min(scale, fits));
    std::string warning =
        scale > fits ? "tfquiz: --scale=" + std::to_string(scale) + " does not fit the screen (" +
                           std::to_string(usable.w) + "x" + std::to_string(usable.h) + "); using " +
                           std::to_string(fits) + "\n"
                     : "";
    EXPECT_EQ(messages.str(), warning);
    int minimumWidth = 0, minimumHeight = 0;
    SDL_GetWindowMinimumSize(host.window(), &minimumWidth, &minimumHeight);
    // The window can be shrunk to one picture whatever scale it opened with.
    EXPECT_EQ(minimumWidth, 640);
    EXPECT_EQ(minimumHeight, 400);
  }
}

// Restores an environment variable at the end of a test.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    // The value is copied, as getenv's pointer may not survive a later setenv. Unset stays
    // distinct from set but empty, so the destructor restores either exactly.
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~SavedVariable() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; string literals do.
  const char* name_;
  std::optional<std::string> value_;
};

TEST(WindowHostOpening, WithoutADisplayThereIsNoWindowNotOneOffScreen) {
  // Saved before anything is unset and declared before the host, so the variables come back after
  // the host is gone, even if an assertion fails.
  SavedVariable display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  BlankGlyphs glyphs;
  std::ostringstream messages;
  try {
    WindowHost host(WindowSettings{}, glyphs, messages);
    // A console with its own display is a display.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "KMSDRM");
  } catch (const WindowUnavailable& unavailable) {
    // Where no window opens, WindowUnavailable is the expected outcome; only the start of its
    // message is fixed.
    EXPECT_EQ(std::string(unavailable.what()).rfind("no window can be opened", 0), 0u)
        << unavailable.what();
  }
}

TEST(WindowHostOpening, WithoutAVideoDriverNoWindowIsAvailable) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  BlankGlyphs glyphs;
  std::ostringstream messages;
  EXPECT_THROW(WindowHost(WindowSettings{}, glyphs, messages), WindowUnavailable);
  unsetenv("SDL_VIDEODRIVER");
  // A constructor that throws gets no destructor call, so it must have shut SDL down itself before
  // throwing.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "nothing left behind";
}

}  // namespace
}  // namespace tfquiz::testing
