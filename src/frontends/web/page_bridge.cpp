/*
 * Wraps JavaScript bodies, built in through Emscripten's EM_JS macros, in typed C++ functions. The
 * two clock readings come straight from the browser; the other calls go to the page's object.
 * Strings cross as NUL-terminated UTF-8 and pictures as addresses in the program's memory, while
 * input comes back as an allocated, tagged string that TakeInput unpacks and frees.
 */
#include "frontends/web/page_bridge.h"

#include <emscripten.h>

#include <cstdlib>

namespace tfquiz::page {
namespace {

// Each call goes to Module.tfPage, which web/page.js fills before the program starts.
// The bodies are JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(double, JsNowMs, (), { return performance.now(); });

EM_JS(void, JsClockStarted, (double startMs), { Module.tfPage.clockStarted(startMs); });

// At 01:02:03.456 this gives ((1 * 60 + 2) * 60 + 3) * 100 + 45 = 372345; the last digit of the
// milliseconds is cut off, not rounded.
EM_JS(int, JsLocalTimeOfDayCentiseconds, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 100 +
         Math.floor(now.getMilliseconds() / 10);
});

// subarray makes views of the program's memory, not copies, so the page must use or copy the bytes
// before the program next writes to these buffers. rgba must point to the whole picture, 640 * 400
// * 4 = 1024000 bytes, even when few rows changed.
EM_JS(void, JsShowFrame,
      (const uint8_t* rgba, int firstRow, int endRow, const uint8_t* blinkRows,
       const uint8_t* blinkLooks, int blinkLooksSize, int textBlinks, int cursorShown), {
        Module.tfPage.showFrame(HEAPU8.subarray(rgba, rgba + 640 * 400 * 4), firstRow, endRow,
                                HEAPU8.subarray(blinkRows, blinkRows + 400),
                                HEAPU8.subarray(blinkLooks, blinkLooks + blinkLooksSize),
                                !!textBlinks, !!cursorShown);
      });

EM_JS(void, JsShowTextRow, (int row, const char* text), {
  Module.tfPage.showTextRow(row, UTF8ToString(text));
});

EM_JS(void, JsPlaceTextInput, (int row, int column), {
  Module.tfPage.placeTextInput(row, column);
});

// The await suspends the C++ stack until the page's promise settles, which needs a build with
// Emscripten's stack switching. No input is returned here: the caller fetches it with TakeInput
// after waking.
EM_ASYNC_JS(void, JsWaitForInput, (double timeoutMs), {
  await Module.tfPage.waitForInput(timeoutMs);
});

// The next input as "K" + key name or "T" + text, in memory the caller frees; 0 if none.
EM_JS(char*, JsTakeInput, (), {
  const input = Module.tfPage.takeInput();
  if (!input) return 0;
  const text = (input.kind === "key" ? "K" : "T") + input.value;
  const size = lengthBytesUTF8(text) + 1;
  const buffer = _malloc(size);
  stringToUTF8(text, buffer, size);
  return buffer;
});

EM_JS(void, JsPlaySound,
      (double startSeconds, double frequencyHz, double soundingSeconds, double lengthSeconds), {
        Module.tfPage.playSound(startSeconds, frequencyHz, soundingSeconds, lengthSeconds);
      });

EM_JS(void, JsWaitingForKey, (int waiting, double machineSeconds), {
  Module.tfPage.waitingForKey(!!waiting, machineSeconds);
});

EM_JS(void, JsProgramWaits, (const char* wait), {
  Module.tfPage.programWaits(UTF8ToString(wait));
});

EM_JS(void, JsLineInput, (int reading), { Module.tfPage.lineInput(!!reading); });

EM_JS(void, JsProgramEnded, (int exitStatus, const char* message), {
  Module.tfPage.programEnded(exitStatus, UTF8ToString(message));
});

// clang-format on

}  // namespace

double NowMs() { return JsNowMs(); }

void ClockStarted(double startMs) { JsClockStarted(startMs); }

int32_t LocalTimeOfDayCentiseconds() { return JsLocalTimeOfDayCentiseconds(); }

void ShowFrame(const uint8_t* rgba, int firstRow, int endRow, const uint8_t* blinkRows,
               const uint8_t* blinkLooks, size_t blinkLooksSize, bool textBlinks,
               bool cursorShown) {
  JsShowFrame(rgba, firstRow, endRow, blinkRows, blinkLooks, static_cast<int>(blinkLooksSize),
              textBlinks, cursorShown);
}

// The pointer from c_str() need only last for the call, as UTF8ToString copies the text into a
// JavaScript string.
void ShowTextRow(int row, const std::string& text) { JsShowTextRow(row, text.c_str()); }

void PlaceTextInput(int row, int column) { JsPlaceTextInput(row, column); }

void WaitForInput(double timeoutMs) { JsWaitForInput(timeoutMs); }

std::optional<Input> TakeInput() {
  char* taken = JsTakeInput();
  if (!taken) return std::nullopt;
  std::string text(taken);
  // The buffer came from _malloc on the same heap, so free matches it; text already holds its own
  // copy.
  std::free(taken);
  if (text.empty()) return std::nullopt;
  // "KEnter" becomes the named key "Enter" and "Ta" the text "a". The tag keeps typed text that
  // happens to spell a key name from being taken for that key.
  Input::Kind kind = text[0] == 'K' ? Input::Kind::NamedKey : Input::Kind::Text;
  return Input{kind, text.substr(1)};
}

void PlaySound(double startSeconds, double frequencyHz, double soundingSeconds,
               double lengthSeconds) {
  JsPlaySound(startSeconds, frequencyHz, soundingSeconds, lengthSeconds);
}

void WaitingForKey(bool waiting, double machineSeconds) {
  JsWaitingForKey(waiting, machineSeconds);
}

void ProgramWaits(const char* wait) { JsProgramWaits(wait); }

void LineInput(bool reading) { JsLineInput(reading); }

void ProgramEnded(int exitStatus, const std::string& message) {
  JsProgramEnded(exitStatus, message.c_str());
}

}  // namespace tfquiz::page
