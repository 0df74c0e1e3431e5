/*
 * Keeps two pages of pixel values that gain colour only on lookup, so a mode or palette change can
 * recolour what is already drawn without rewriting pages_. Drawing goes to the active page, while
 * the displayed page is chosen separately. Changes raise the generation through Touch, which
 * DisplayTracker compares to tell whether the graphics changed.
 */
#include "machine/screen/graphics_screen.h"

#include <algorithm>

namespace tfquiz {

namespace {

constexpr int kPagePixels = kGraphicsWidth * kGraphicsMaxHeight;

// The default of entry i: blue bit 0, red bit 1, green bit 2; bright for 0-7, dimmer
// for 9-15, and entry 8 a grey.
uint16_t DefaultPaletteEntry(int entry) {
  if (entry == 8) return 0x777;
  // Entry 6 has green and red at 15, giving 0xFF0; entry 9 has blue at 10, giving 0x00A.
  int level = entry < 8 ? 15 : 10;
  int blue = (entry & 1) ? level : 0;
  int red = (entry & 2) ? level : 0;
  int green = (entry & 4) ? level : 0;
  return static_cast<uint16_t>(green << 8 | red << 4 | blue);
}

Rgb FromGrb(uint16_t grb) {
  // A factor of 17 spreads 0-15 over the full 0-255: 10 becomes 170.
  auto widen = [](int level) { return static_cast<uint8_t>(level * 17); };
  return Rgb{widen((grb >> 4) & 0xF), widen((grb >> 8) & 0xF), widen(grb & 0xF)};
}

}  // namespace

GraphicsScreen::GraphicsScreen() {
  for (auto& page : pages_) page.assign(kPagePixels, 0);
  ResetPalette();
}

int GraphicsScreen::pageHeight() const {
  return displayMode_ == DisplayMode::Lines200 ? 200 : kGraphicsMaxHeight;
}

Rgb GraphicsScreen::ColorOf(uint8_t value) const {
  // The 8-colour mode goes by the fixed defaults, so palette_ has no effect in it.
  if (colorMode_ == ColorMode::Digital8) return FromGrb(DefaultPaletteEntry(value & 7));
  return FromGrb(palette_[value & 15]);
}

void GraphicsScreen::SetRasterLinesPerPageLine(int lines) {
  rasterLinesPerPageLine_ = std::clamp(lines, 1, 32);
  Touch();
}

void GraphicsScreen::SetRepeatedLinesBlank(bool blank) {
  repeatedLinesBlank_ = blank;
  Touch();
}

void GraphicsScreen::SetModes(DisplayMode mode, ColorMode colorMode) {
  // Both comparisons need the old modes, so they come before the assignments. Setting the same
  // display mode again keeps the current line repetition.
  if (mode != displayMode_ || colorMode != colorMode_) ResetPalette();
  if (mode != displayMode_) rasterLinesPerPageLine_ = mode == DisplayMode::Lines200 ? 2 : 1;
  displayMode_ = mode;
  colorMode_ = colorMode;
  Touch();
}

void GraphicsScreen::SetPages(int activePage, int displayedPage) {
  activePage_ = activePage;
  displayedPage_ = displayedPage;
  Touch();
}

void GraphicsScreen::SetPaletteEntry(int entry, uint16_t grb) {
  palette_[entry] = grb & 0xFFF;
  Touch();
}

void GraphicsScreen::ResetPalette() {
  for (int entry = 0; entry < 16; ++entry) palette_[entry] = DefaultPaletteEntry(entry);
  Touch();
}

void GraphicsScreen::FillBox(int x1, int y1, int x2, int y2, int entry) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kGraphicsWidth - 1);
  y2 = std::min(y2, pageHeight() - 1);
  // A box wholly outside, such as x 700 to 800, arrives here as 700 to 639 and leaves the
  // generation alone.
  if (x1 > x2 || y1 > y2) return;
  uint8_t value = static_cast<uint8_t>(colorMode_ == ColorMode::Digital8 ? entry & 7 : entry & 15);
  auto& page = pages_[activePage_];
  for (int y = y1; y <= y2; ++y) {
    std::fill(page.begin() + y * kGraphicsWidth + x1, page.begin() + y * kGraphicsWidth + x2 + 1,
              value);
  }
  Touch();
}

void GraphicsScreen::ClearActivePage() {
  // Clears all 400 rows even in the 200-line mode, where FillBox stops at row 199.
  std::fill(pages_[activePage_].begin(), pages_[activePage_].end(), 0);
  Touch();
}

}  // namespace tfquiz
