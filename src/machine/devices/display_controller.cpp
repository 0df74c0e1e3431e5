#include "machine/devices/display_controller.h"

#include "machine/devices/io_map.h"

namespace tfquiz {

namespace {

// CSRFORM's first parameter: bit 7 shows the cursor, bits 0-4 are the raster lines
// per character row minus one. In graphics mode a "row" is one page line.
constexpr uint8_t kLinesPerRowMinusOneMask = 0x1F;
// Beyond the first few, only "not the first" matters.
constexpr int kCountedParameters = 16;

}  // namespace

void DisplayController::WriteCommand(uint8_t command) {
  command_ = command;
  parametersSinceCommand_ = 0;
}

void DisplayController::WriteParameter(uint8_t parameter) {
  const int index = parametersSinceCommand_;
  if (parametersSinceCommand_ < kCountedParameters) ++parametersSinceCommand_;
  // The cursor's blink rate and top and bottom lines follow; a graphics screen has no
  // cursor, so only the first parameter counts. Other commands are taken and ignored.
  if (command_ != port_value::kCursorAndCharacterForm || index != 0) return;
  graphics_->SetRasterLinesPerPageLine((parameter & kLinesPerRowMinusOneMask) + 1);
}

}  // namespace tfquiz
