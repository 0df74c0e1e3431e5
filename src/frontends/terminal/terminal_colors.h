#pragma once
// Colours as a terminal takes them: 24-bit where it says it can, otherwise the
// 256-colour palette's 6 x 6 x 6 cube and grey ramp (its first 16 entries are left
// out: every terminal shows them in colours of its own).

#include <cstdint>
#include <string>

#include "machine/screen/graphics_screen.h"

namespace tfquiz {

// Ansi8 and Ansi16: the terminal's own first 8 or 16 colours (the linux console, GNU
// screen), taken as their common VGA values.
enum class ColorDepth { TrueColor, Palette256, Ansi16, Ansi8 };

// TrueColor when COLORTERM (the value given) is "truecolor" or "24bit".
ColorDepth ColorDepthFromColorTerm(const char* colorTerm);
// The same, and else from the colours the terminal's description gives (-1: none
// given): fewer than 16 Ansi8, fewer than 256 Ansi16, else Palette256.
ColorDepth ColorDepthOf(const char* colorTerm, int describedColors);

// The entry (0 to colors - 1) of the first 8 or 16 nearest to rgb, and its colour.
uint8_t NearestAnsi(Rgb rgb, int colors);
Rgb AnsiRgb(uint8_t index);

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
