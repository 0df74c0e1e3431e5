#pragma once
// Turns the machine's screens into the 640 x 400 picture of its display: the
// displayed graphics page with its palette and line repetition, the text in front.

#include <cstdint>
#include <vector>

#include "machine/font/glyph_source.h"
#include "machine/screen/graphics_screen.h"
#include "machine/screen/text_screen.h"
#include "machine/time_units.h"

namespace tfquiz {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 400;

struct BlinkPhase {
  bool blinkingTextShown = true;  // 3/4 of a 1.7 s cycle
  bool cursorShown = true;        // half of a 0.85 s cycle
  static BlinkPhase At(TimeNs nowNs);
  // When the next phase change after nowNs happens.
  static TimeNs NextChangeAfter(TimeNs nowNs);
  // The phase as far as the screen shows it: the half of a blink that nothing on the
  // screen follows (no blinking text, the cursor hidden) counts as shown, so that its
  // turns change nothing.
  static BlinkPhase VisibleAt(TimeNs nowNs, bool textBlinks, bool cursorShown);
  // When the visible phase next changes after nowNs; kNoDeadline when nothing blinks.
  static TimeNs NextVisibleChangeAfter(TimeNs nowNs, bool textBlinks, bool cursorShown);
  bool operator==(const BlinkPhase&) const = default;
};

struct Frame {
  std::vector<Rgb> pixels = std::vector<Rgb>(kFrameWidth * kFrameHeight);
  Rgb& at(int x, int y) { return pixels[y * kFrameWidth + x]; }
  const Rgb& at(int x, int y) const { return pixels[y * kFrameWidth + x]; }
};

// The graphics alone, as the display shows them behind the text.
void ComposeGraphics(const GraphicsScreen& graphics, Frame& frame);
// Graphics with the text in front: glyph dots in the text colour, reverse video as the
// cell in the text colour with the glyph cut out, blinking and the cursor by phase.
void ComposeFrame(const TextScreen& text, const GraphicsScreen& graphics, const GlyphSource& glyphs,
                  BlinkPhase phase, Frame& frame);
// The eight digital text colours.
Rgb TextColorRgb(int color);

}  // namespace tfquiz
