#pragma once
// Colours as a terminal takes them: 24-bit where it says it can, otherwise the
// 256-colour palette's 6 x 6 x 6 cube and grey ramp (its first 16 entries are left
// out: every terminal shows them in colours of its own).

#include <cstdint>
#include <string>

#include "machine/screen/graphics_screen.h"

namespace tfquiz {

enum class ColorDepth { TrueColor, Palette256 };

// TrueColor when COLORTERM (the value given) is "truecolor" or "24bit".
ColorDepth ColorDepthFromColorTerm(const char* colorTerm);

// The palette entry (16-231 cube, 232-255 greys) nearest to rgb by squared distance.
uint8_t Nearest256(Rgb rgb);
// The colour a terminal shows for a palette entry of 16 to 255.
Rgb Palette256Rgb(uint8_t index);
// rgb as the terminal will show it at depth.
Rgb ShownColor(Rgb rgb, ColorDepth depth);

// Appends the parameters of an SGR colour, "38;2;R;G;B" or "38;5;N" (48 for the
// background), without the CSI and the final "m".
void AppendSgrColor(std::string& out, bool background, Rgb rgb, ColorDepth depth);

}  // namespace tfquiz
