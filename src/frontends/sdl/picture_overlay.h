#pragma once
// Text the window lays over a copy of the machine's picture, never into the machine:
// an input method's unfinished composition, a short notice of the window's own.

#include <string_view>

#include "machine/font/glyph_source.h"
#include "machine/screen/display_composer.h"

namespace tfquiz {

struct OverlayStyle {
  Rgb foreground;
  Rgb background;
  bool underlined = false;
};

// The width in dots of Shift-JIS text in the 16-dot fonts: 8 a byte.
int OverlayTextWidth(std::string_view shiftJis);

// Draws Shift-JIS text with its top left at (x, y), clipped at the frame's edges;
// a byte that starts no character shows as a blank.
void DrawOverlayText(Frame& frame, const GlyphSource& glyphs, int x, int y,
                     std::string_view shiftJis, const OverlayStyle& style);

}  // namespace tfquiz
