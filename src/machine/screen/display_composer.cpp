/*
 * Builds a frame by filling it from the displayed graphics page and then drawing the text cells
 * over it. Blinking depends on the clock value alone: a BlinkPhase worked out from a time tells
 * ComposeFrame what to show, and the NextChange methods tell when another frame is due. No state
 * is kept between calls.
 */
#include "machine/screen/display_composer.h"

#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

constexpr TimeNs kBlinkCycleNs = 1'700 * kNsPerMillisecond;
// Text shows for 1275 ms and hides for 425 ms of each cycle; the cursor below shows and hides for
// 425 ms each.
constexpr TimeNs kBlinkShownNs = kBlinkCycleNs * 3 / 4;
constexpr TimeNs kCursorCycleNs = 850 * kNsPerMillisecond;
constexpr TimeNs kCursorShownNs = kCursorCycleNs / 2;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// The result is later than nowNs even on a boundary. With a 1700 ms cycle shown for 1275 ms, 1800
// ms gives 2975 ms and 3000 ms gives 3400 ms.
TimeNs NextBoundary(TimeNs nowNs, TimeNs cycleNs, TimeNs shownNs) {
  TimeNs cycleStart = nowNs - nowNs % cycleNs;
  TimeNs phase = nowNs % cycleNs;
  return phase < shownNs ? cycleStart + shownNs : cycleStart + cycleNs;
}

// The 16 rows of dots of one cell, 8 wide, whichever half of a character it holds.
std::array<uint8_t, 16> CellDots(const TextCell& cell, const GlyphSource& glyphs) {
  std::array<uint8_t, 16> dots{};
  if (cell.part == CellPart::Single) return glyphs.HalfWidth(cell.first);
  auto jis = ShiftJisToJis(cell.first, cell.second);
  // A byte pair without a JIS code is drawn as a blank cell.
  if (!jis) return dots;
  FullWidthGlyph glyph = glyphs.FullWidth(*jis);
  // The high byte is the left half: a row of 0xF00F gives 0xF0 on the left and 0x0F on the right.
  int shift = cell.part == CellPart::Left ? 8 : 0;
  for (int row = 0; row < 16; ++row) dots[row] = static_cast<uint8_t>(glyph[row] >> shift);
  return dots;
}

}  // namespace

BlinkPhase BlinkPhase::At(TimeNs nowNs) {
  if (nowNs < 0) nowNs = 0;
  return BlinkPhase{nowNs % kBlinkCycleNs < kBlinkShownNs, nowNs % kCursorCycleNs < kCursorShownNs};
}

TimeNs BlinkPhase::NextChangeAfter(TimeNs nowNs) {
  if (nowNs < 0) nowNs = 0;
  return std::min(NextBoundary(nowNs, kBlinkCycleNs, kBlinkShownNs),
                  NextBoundary(nowNs, kCursorCycleNs, kCursorShownNs));
}

BlinkPhase BlinkPhase::VisibleAt(TimeNs nowNs, bool textBlinks, bool cursorShown) {
  const BlinkPhase phase = At(nowNs);
  // Whatever is not in use counts as shown, so its blinking never makes two phases differ.
  return BlinkPhase{!textBlinks || phase.blinkingTextShown, !cursorShown || phase.cursorShown};
}

TimeNs BlinkPhase::NextVisibleChangeAfter(TimeNs nowNs, bool textBlinks, bool cursorShown) {
  // Needed for the loop below to end: with nothing blinking, the visible phase would never change.
  if (!textBlinks && !cursorShown) return kNoDeadline;
  const BlinkPhase now = VisibleAt(nowNs, textBlinks, cursorShown);
  // Steps over changes nobody can see. With only text blinking, a start at 0 passes the cursor's
  // 425 and 850 ms and stops at 1275 ms.
  TimeNs changeNs = NextChangeAfter(nowNs);
  while (VisibleAt(changeNs, textBlinks, cursorShown) == now) changeNs = NextChangeAfter(changeNs);
  return changeNs;
}

Rgb TextColorRgb(int color) {
  // Bit 0 blue, bit 1 green, bit 2 red, at full level.
  return Rgb{static_cast<uint8_t>(color & 4 ? 255 : 0), static_cast<uint8_t>(color & 2 ? 255 : 0),
             static_cast<uint8_t>(color & 1 ? 255 : 0)};
}

void ComposeGraphics(const GraphicsScreen& graphics, Frame& frame) {
  const int page = graphics.displayedPage();
  const int height = graphics.pageHeight();
  std::array<Rgb, 16> colors;
  for (int value = 0; value < 16; ++value)
    colors[value] = graphics.ColorOf(static_cast<uint8_t>(value));
  const bool lines200 = graphics.displayMode() == DisplayMode::Lines200;
  const int repeat = lines200 ? graphics.rasterLinesPerPageLine() : 1;
  for (int y = 0; y < kFrameHeight; ++y) {
    Rgb* out = &frame.at(0, y);
    int pageLine = y / repeat;
    bool dark =
        pageLine >= height || (lines200 && graphics.repeatedLinesBlank() && y % repeat != 0);
    if (dark) {
      std::fill(out, out + kFrameWidth, Rgb{});
      continue;
    }
    for (int x = 0; x < kFrameWidth; ++x) out[x] = colors[graphics.pixel(page, x, pageLine)];
  }
}

void ComposeFrame(const TextScreen& text, const GraphicsScreen& graphics, const GlyphSource& glyphs,
                  BlinkPhase phase, Frame& frame) {
  ComposeGraphics(graphics, frame);
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = text.cell(row, column);
      bool reverse = cell.color & 8;
      bool hidden = (cell.color & 16) && !phase.blinkingTextShown;
      bool cursorHere = text.cursorShown() && phase.cursorShown && row == text.cursorRow() &&
                        column == text.cursorColumn();
      std::array<uint8_t, 16> dots{};
      if (!hidden) dots = CellDots(cell, glyphs);
      Rgb ink = TextColorRgb(cell.color & 7);
      for (int dotRow = 0; dotRow < kCellHeight; ++dotRow) {
        uint8_t bits = dots[dotRow];
        // A hidden cell is not reversed, so its background vanishes too. The cursor inverts last:
        // it still shows as a full block on a hidden cell and turns a reversed one back to plain.
        if (reverse && !hidden) bits = static_cast<uint8_t>(~bits);
        if (cursorHere) bits = static_cast<uint8_t>(~bits);
        // Unlit dots are never written, so the graphics show through around the characters.
        if (!bits) continue;
        Rgb* out = &frame.at((column - 1) * kCellWidth, (row - 1) * kCellHeight + dotRow);
        for (int dot = 0; dot < kCellWidth; ++dot) {
          if (bits & (0x80 >> dot)) out[dot] = ink;
        }
      }
    }
  }
}

}  // namespace tfquiz
