/*
 * Decodes each write into a flip-flop number and its value.
 */
#include "machine/devices/mode_flip_flop.h"

namespace tfquiz {

void ModeFlipFlops::Write(uint8_t value) {
  // 0x0B gives number 5 and value 1.
  const int flipFlop = (value >> 1) & 7;
  const bool set = value & 1;
  if (flipFlop == kRepeatedLinesBlank) {
    graphics_->SetRepeatedLinesBlank(set);
    return;
  }
  values_[flipFlop] = set;
}

}  // namespace tfquiz
