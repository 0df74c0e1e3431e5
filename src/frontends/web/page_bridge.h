#pragma once
// The few things the program asks of its page (web/page.js): show a frame, sleep until
// input or a deadline, hand over input, play the beeper's notes, report the program's
// state to the page's help and its tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tfquiz::page {

// The page's clock in milliseconds (performance.now()).
double NowMs();
// The machine clock reads 0 at this time of the page's clock.
void ClockStarted(double startMs);
// Hundredths of a second since local midnight, by the browser's clock.
int32_t LocalTimeOfDayCentiseconds();

// A new frame: the pixel rows [firstRow, endRow) of rgba, a 640 x 400 RGBA picture with
// everything that blinks shown, changed. The page blinks on its own: blinkRows has a
// byte for each of the 400 pixel rows, non-zero where a phase of the blink changes the
// row, and blinkLooks holds those rows, RGBA, as they look with the blinking text
// hidden, then with the cursor hidden, then with both (blinkLooksSize bytes).
// textBlinks and cursorShown say which of the blink's cycles the screen follows.
void ShowFrame(const uint8_t* rgba, int firstRow, int endRow, const uint8_t* blinkRows,
               const uint8_t* blinkLooks, size_t blinkLooksSize, bool textBlinks, bool cursorShown);

// Row (from 1) of the text screen now reads text (UTF-8, trailing blanks removed): the
// page's mirror for screen readers.
void ShowTextRow(int row, const std::string& text);

// The text cursor stands at row, column (from 1): an input method shows its
// composition there.
void PlaceTextInput(int row, int column);

// Sleeps until the page has input for the program or timeoutMs passes (negative: no
// limit). The page stays responsive meanwhile: the program's stack rests.
void WaitForInput(double timeoutMs);

struct Input {
  enum class Kind { NamedKey, Text } kind;
  std::string value;  // a KeyboardEvent.key name, or UTF-8 text
};
std::optional<Input> TakeInput();

// One entry of the beeper's queue, times in seconds on the machine clock.
void PlaySound(double startSeconds, double frequencyHz, double soundingSeconds,
               double lengthSeconds);

// Whether the program now waits for a key, and how it ended.
void WaitingForKey(bool waiting, double machineSeconds);
// Which wait the program is in (ProgramWaitName), for the page's touch controls.
void ProgramWaits(const char* wait);
// The program reads a line from now on, or single keys again: the page lets an input
// method compose only in a line.
void LineInput(bool reading);
void ProgramEnded(int exitStatus, const std::string& message);

}  // namespace tfquiz::page
