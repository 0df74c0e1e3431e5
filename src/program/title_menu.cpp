#include "program/title_menu.h"

#include <algorithm>
#include <string>

#include "machine/devices/io_map.h"
#include "machine/key_codes.h"
#include "machine/text/shift_jis.h"
#include "program/banner_renderer.h"
#include "program/single_key.h"
#include "program/title_texts.h"

namespace tfquiz {

namespace {

// How long the chosen key stays on screen before the closing effect.
constexpr double kChoiceEchoSeconds = 0.1;
constexpr int kFileRow = 25;
constexpr int kFileColumn = 13;
// The blanks behind a new file name reach at most the end of the row: a character in
// column 80 leaves the wrap waiting, and the next move of the cursor drops it, so only
// one more would scroll the screen.
constexpr int kLastBlankedColumn = 80;

void SetRasterLinesPerRow(Machine& machine, uint8_t linesMinusOne) {
  machine.Out(port::kGraphicsControllerCommand, port_value::kCursorAndCharacterForm);
  machine.Out(port::kGraphicsControllerParameter, linesMinusOne);
}

void DrawTitleScreen(Program& program, std::string_view title) {
  Machine& machine = program.machine;
  // Drawn on page 0 while page 1 is shown, then shown at once.
  machine.SetScreenMode(std::nullopt, std::nullopt, 0, 1);
  machine.Out(port::kModeFlipFlops, port_value::kRepeatRasterLines);
  machine.ClearScreen(0);
  DrawBanner(machine, 17, 1, title, 6, 1, 8, 2);
  DrawBanner(machine, 16, 0, title, 6, 1, 10, 2);
  machine.MoveCursor(1, 23);
  machine.SetTextColor(4);
  machine.PrintText(texts::kCreditQ);
  machine.SetTextColor(2);
  machine.PrintText(texts::kCreditZ);
  machine.SetTextColor(1);
  machine.PrintText(texts::kCreditX);
  machine.SetTextColor(7);
  machine.PrintLine(texts::kCreditWorkshop);
  machine.SetTextColor(6);
  machine.MoveCursor(25, 3);
  machine.PrintText(texts::kFileLabel);
  machine.PrintText(program.questionFilePath);
  machine.SetScreenMode(std::nullopt, std::nullopt, 0, 0);
  machine.Out(port::kModeFlipFlops, port_value::kRepeatRasterLines);
  SetRasterLinesPerRow(machine, 20);
  machine.SetTextColor(7);
  machine.MoveCursor(23, 3, CursorVisibility::Shown);
  machine.PrintText(texts::kMenuLine);
}

// 20 blanks, or as many as cover the rest of a longer old name, so that no end of it
// stays behind the new one; but never past column 80, so that the row never scrolls.
std::string BlanksBehindFileName(size_t newPathBytes, size_t oldPathBytes) {
  constexpr size_t kRowBytes = kLastBlankedColumn - kFileColumn + 1;
  size_t shownBytes = std::max(newPathBytes + 20, oldPathBytes);
  shownBytes = std::max(newPathBytes, std::min(shownBytes, kRowBytes));
  return std::string(shownBytes - newPathBytes, ' ');
}

void ChangeQuestionFile(Program& program) {
  Machine& machine = program.machine;
  machine.PrintLine("3");
  machine.SetTextColor(22);
  machine.MoveCursor(kFileRow, kFileColumn, CursorVisibility::Hidden);
  std::string typed = machine.ReadLine();
  machine.Beep();
  const size_t oldPathBytes = program.questionFilePath.size();
  // Taken exactly as typed: the data directory is not put in front of it.
  if (!typed.empty()) program.questionFilePath = typed;
  machine.SetTextColor(6);
  machine.MoveCursor(kFileRow, kFileColumn);
  const std::string& path = program.questionFilePath;
  machine.PrintText(path + BlanksBehindFileName(path.size(), oldPathBytes));
  machine.SetTextColor(7);
  machine.MoveCursor(23, 77);
  machine.PrintText(" ");
  machine.MoveCursor(std::nullopt, 77, CursorVisibility::Shown);
}

std::string ReadChoice(Program& program) {
  Machine& machine = program.machine;
  while (!machine.PollKey().empty()) {
  }
  for (;;) {
    std::string key = UpperCaseAscii(WaitSingleKey(machine));
    if (key == "3") {
      ChangeQuestionFile(program);
    } else if (key == std::string(1, machine_key::kEnter)) {
      key = "1";
    } else if (key == "Q" || key == std::string(1, machine_key::kEscape)) {
      key = "4";
    }
    if (key == "1" || key == "2" || key == "4") return key;
  }
}

void PlayClosingEffect(Machine& machine) {
  // The banner shrinks back line by line while the pitch falls; the loop runs at the
  // pace of the sound queue.
  for (int n = 20; n >= 1; --n) {
    SetRasterLinesPerRow(machine, static_cast<uint8_t>(n));
    for (int m = 50; m >= 1; --m) machine.Tone(50 * n + m, 0.0405);
  }
}

}  // namespace

void ShowTitleMenu(Program& program, std::string_view title, int16_t& menuChoice) {
  Machine& machine = program.machine;
  DrawTitleScreen(program, title);
  std::string key = ReadChoice(program);
  machine.MoveCursor(std::nullopt, std::nullopt, CursorVisibility::Hidden);
  machine.PrintLine(key);
  machine.Delay(kChoiceEchoSeconds);
  menuChoice = static_cast<int16_t>(key[0] - '0');
  machine.SetTextWindow(1, 24);
  machine.ClearScreen(2);
  if (menuChoice != 4) PlayClosingEffect(machine);
}

}  // namespace tfquiz
