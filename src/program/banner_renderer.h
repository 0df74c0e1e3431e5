#pragma once
// Large letters on the graphics page, dot by dot from the kanji character generator.

#include <cstdint>
#include <string_view>

#include "machine/machine.h"

namespace tfquiz {

void DrawBanner(Machine& machine, int16_t x, int16_t y, std::string_view text, int16_t dotWidth,
                int16_t dotHeight, int16_t color, int16_t slant);

}  // namespace tfquiz
