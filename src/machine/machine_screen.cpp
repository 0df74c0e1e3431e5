// The screen services of the machine: argument checks (error 5) over the text and
// graphics screens.

#include "machine/machine.h"
#include "machine/run_time_error.h"

namespace tfquiz {

namespace {

// Throws out of the calling service, so a check made before the first change leaves the screens as
// they were.
void Require(bool valid) {
  if (!valid) RaiseError(error::kIllegalFunctionCall);
}

}  // namespace

void Machine::SetScreenMode(std::optional<int16_t> mode, std::optional<int16_t> colorMode,
                            std::optional<int16_t> activePage,
                            std::optional<int16_t> displayedPage) {
  // All four arguments are checked before anything is set, so a bad last one cannot leave a
  // half-changed mode. An omitted argument passes and keeps the present setting.
  if (mode) Require(*mode == 0 || *mode == 84);
  if (colorMode) Require(*colorMode == 0 || *colorMode == 3);
  if (activePage) Require(*activePage == 0 || *activePage == 1);
  if (displayedPage) Require(*displayedPage == 0 || *displayedPage == 1);
  DisplayMode newMode = mode ? static_cast<DisplayMode>(*mode) : graphics.displayMode();
  ColorMode newColorMode = colorMode ? static_cast<ColorMode>(*colorMode) : graphics.colorMode();
  graphics.SetModes(newMode, newColorMode);
  // Runs after SetModes, so an omitted page is read back as it stands once the modes are set.
  graphics.SetPages(activePage.value_or(graphics.activePage()),
                    displayedPage.value_or(graphics.displayedPage()));
  // Setting the 200-line mode leaves every second raster line dark until the program
  // resets mode flip-flop 4.
  graphics.SetRepeatedLinesBlank(newMode == DisplayMode::Lines200);
}

void Machine::SetPaletteEntry(int16_t entry, int16_t grb) {
  Require(entry >= 0 && entry <= 15);
  // Twelve bits at most and never negative, so the cast below keeps the value.
  Require(grb >= 0 && grb <= 0xFFF);
  graphics.SetPaletteEntry(entry, static_cast<uint16_t>(grb));
}

void Machine::SetTextWindow(int16_t top, int16_t bottom) { text.SetTextWindow(top, bottom); }

void Machine::ClearScreen(int16_t mode) {
  // Mode 2 leaves the graphics alone; mode 0 also clears the active page, which need not be the
  // displayed one.
  Require(mode == 0 || mode == 2);
  text.Clear(mode);
  if (mode == 0) graphics.ClearActivePage();
}

void Machine::SetTextColor(int16_t color) { text.SetTextColor(color); }

void Machine::MoveCursor(std::optional<int16_t> row, std::optional<int16_t> column,
                         std::optional<CursorVisibility> cursor) {
  // Only showing or hiding the cursor leaves it where it is, a waiting wrap included.
  if (row || column) {
    // A missing coordinate is filled in from the cursor: at row 5, column 10, giving only row 7
    // moves it to row 7, column 10.
    text.MoveCursor(row.value_or(static_cast<int16_t>(text.cursorRow())),
                    column.value_or(static_cast<int16_t>(text.cursorColumn())));
  }
  if (cursor) text.SetCursorVisibility(*cursor);
}

void Machine::PrintText(std::string_view printed) { text.PrintText(printed); }

void Machine::PrintLine(std::string_view printed) {
  text.PrintText(printed);
  text.LineEnd();
}

void Machine::PrintFormatted(std::string_view format, int16_t value) {
  // A lone value goes in as an array of one, hence its address and the count 1.
  PrintLine(FormatNumbers(format, &value, 1));
}

void Machine::PrintFormatted(std::string_view format, int16_t first, int16_t second) {
  const int16_t values[] = {first, second};
  PrintLine(FormatNumbers(format, values, 2));
}

void Machine::FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t entry) {
  // Only the palette entry is checked here; the corners are passed on as given.
  Require(entry >= 0 && entry <= 15);
  graphics.FillBox(x1, y1, x2, y2, entry);
}

}  // namespace tfquiz

namespace tfquiz {

void Machine::Delay(double seconds) {
  // Fixed once before the loop, so early returns from the host do not lengthen the delay. Key
  // presses do not end it either, unlike in Pause.
  const TimeNs deadline = Now() + SecondsToNs(seconds);
  while (Now() < deadline) WaitUntil(deadline, WaitReason::Time);
}

}  // namespace tfquiz
