#pragma once
// Mode flip-flop register 1 (write only): eight one-bit switches of the
// display. A write names one flip-flop in bits 3-1 and gives its new value in bit 0.

#include <array>
#include <cstdint>

#include "machine/screen/graphics_screen.h"

namespace tfquiz {

enum class KanjiAccess { Code, Dot };

class ModeFlipFlops {
 public:
  // Flip-flop 4: in the 200-line mode, whether the raster lines after the first of each
  // page line are dark (set) or repeat it (reset).
  static constexpr int kRepeatedLinesBlank = 4;
  // Flip-flop 5: kanji character-generator access by dots (set) or by codes (reset).
  static constexpr int kKanjiDotAccess = 5;

  explicit ModeFlipFlops(GraphicsScreen& graphics) : graphics_(&graphics) {}

  void Write(uint8_t value);

  KanjiAccess kanjiAccess() const {
    return values_[kKanjiDotAccess] ? KanjiAccess::Dot : KanjiAccess::Code;
  }

 private:
  GraphicsScreen* graphics_;
  // Flip-flop 4 is not kept here: the display state lives in the graphics screen, where
  // a mode change also sets it.
  std::array<bool, 8> values_{};
};

}  // namespace tfquiz
