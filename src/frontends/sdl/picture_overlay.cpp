/*
 * Draws Shift-JIS text as opaque cells 16 dots high, unpacking each glyph's rows bit by bit. Every
 * dot is clipped on its own, so a glyph that crosses an edge still shows its inner part.
 */
#include "frontends/sdl/picture_overlay.h"

#include "machine/text/shift_jis.h"

namespace tfquiz {
namespace {

constexpr int kGlyphRows = 16;

void PutDot(Frame& frame, int x, int y, Rgb color) {
  if (x < 0 || y < 0 || x >= kFrameWidth || y >= kFrameHeight) return;
  frame.at(x, y) = color;
}

// One glyph of width dots, its rows as bits from bit width-1 on the left.
template <typename Glyph>
void DrawGlyph(Frame& frame, int x, int y, int width, const Glyph& rows,
               const OverlayStyle& style) {
  for (int row = 0; row < kGlyphRows; ++row) {
    for (int dot = 0; dot < width; ++dot) {
      bool set = (rows[row] >> (width - 1 - dot)) & 1;
      // Replaces the glyph's bottom row across its full width, so the underlines of neighbouring
      // glyphs join.
      if (style.underlined && row == kGlyphRows - 1) set = true;
      PutDot(frame, x + dot, y + row, set ? style.foreground : style.background);
    }
  }
}

}  // namespace

int OverlayTextWidth(std::string_view shiftJis) { return static_cast<int>(shiftJis.size()) * 8; }

void DrawOverlayText(Frame& frame, const GlyphSource& glyphs, int x, int y,
                     std::string_view shiftJis, const OverlayStyle& style) {
  size_t at = 0;
  while (at < shiftJis.size()) {
    auto lead = static_cast<uint8_t>(shiftJis[at]);
    if (IsLeadByte(lead) && at + 1 < shiftJis.size()) {
      auto trail = static_cast<uint8_t>(shiftJis[at + 1]);
      if (std::optional<uint16_t> jis = ShiftJisToJis(lead, trail)) {
        DrawGlyph(frame, x, y, 16, glyphs.FullWidth(*jis), style);
        x += 16;
        at += 2;
        continue;
      }
    }
    // A lead byte at the end of the text, or whose pair has no JIS code, takes one blank cell, and
    // the next byte is then read afresh. Each byte thus still advances 8 dots, as OverlayTextWidth
    // counts.
    DrawGlyph(frame, x, y, 8, IsLeadByte(lead) ? HalfWidthGlyph{} : glyphs.HalfWidth(lead), style);
    x += 8;
    ++at;
  }
}

}  // namespace tfquiz
