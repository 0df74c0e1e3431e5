#pragma once
// Colours as a terminal takes them: 24-bit where it says it can, otherwise the
// 256-colour palette's 6 x 6 x 6 cube and grey ramp (its first 16 entries are left
// out: every terminal shows them in colours of its own).

#include <cstdint>
#include <string>

#include "machine/screen/graphics_screen.h"

namespace tfquiz {

// Ansi8 and Ansi16: the terminal's own first 8 or 16 colours (the linux console, GNU
// screen), taken as their common VGA values. Monochrome: no colour at all (NO_COLOR);
// the picture in the terminal's own two, its figures (whatever is lighter than mid
// grey) in the foreground and its ground in the background, text over a figure in
// reverse video.
enum class ColorDepth { TrueColor, Palette256, Ansi16, Ansi8, Monochrome };

// Whether NO_COLOR (the value given) asks for no colour: set and not empty.
bool NoColorAsked(const char* noColor);

// TrueColor when COLORTERM (the value given) is "truecolor" or "24bit".
ColorDepth ColorDepthFromColorTerm(const char* colorTerm);
// The same, and else from the colours the terminal's description gives (-1: none
// given): fewer than 16 Ansi8, fewer than 256 Ansi16, else Palette256.
ColorDepth ColorDepthOf(const char* colorTerm, int describedColors);

// The entry (0 to colors - 1) of the first 8 or 16 that stands for rgb, and its
// colour. Chosen by hue rather than by distance, so that the picture's colours keep
// their names and stay apart (the page's purple is magenta, not the grey nearest to
// it; the banner's orange yellow): a grey or a colour of little chroma is black, grey
// or white by its lightness; any other is the colour of its hue, the bright one (of
// 16) where it is near full.
uint8_t AnsiStandIn(Rgb rgb, int colors);
Rgb AnsiRgb(uint8_t index);

// The palette entry (16-231 cube, 232-255 greys) nearest to rgb by squared distance.
uint8_t Nearest256(Rgb rgb);
// The colour a terminal shows for a palette entry of 16 to 255.
Rgb Palette256Rgb(uint8_t index);
// rgb as the terminal will show it at depth.
Rgb ShownColor(Rgb rgb, ColorDepth depth);
// The colour text in ink is shown in over the shown colour behind. A terminal of 8 or
// 16 colours may show both alike (yellow on the orange banner): the text then takes
// the other of its hue's two, or else black or white, whichever stands out more.
Rgb ReadableInk(Rgb ink, Rgb behind, ColorDepth depth);

// The two colours of Monochrome: a figure and the ground.
inline constexpr Rgb kMonochromeFigure{255, 255, 255};
inline constexpr Rgb kMonochromeGround{0, 0, 0};

// Appends the parameters of an SGR colour, "38;2;R;G;B" or "38;5;N" (48 for the
// background), without the CSI and the final "m"; never at Monochrome.
void AppendSgrColor(std::string& out, bool background, Rgb rgb, ColorDepth depth);

}  // namespace tfquiz
