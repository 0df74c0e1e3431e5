#pragma once
// The graphics planes: two pages of 4-bit pixels, the palette of 12-bit GRB colours,
// the display mode and the colour mode.

#include <array>
#include <cstdint>
#include <vector>

namespace tfquiz {

inline constexpr int kGraphicsWidth = 640;
inline constexpr int kGraphicsMaxHeight = 400;

enum class DisplayMode : int16_t { Standard400 = 0, Lines200 = 84 };
enum class ColorMode : int16_t { Digital8 = 0, Analog16 = 3 };

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class GraphicsScreen {
 public:
  GraphicsScreen();

  DisplayMode displayMode() const { return displayMode_; }
  ColorMode colorMode() const { return colorMode_; }
  int activePage() const { return activePage_; }
  int displayedPage() const { return displayedPage_; }
  // 200 in the 640 x 200 mode, 400 in the standard mode.
  int pageHeight() const;
  uint8_t pixel(int page, int x, int y) const { return pages_[page][y * kGraphicsWidth + x]; }
  uint16_t paletteEntry(int entry) const { return palette_[entry]; }
  // The colour a pixel value shows in the current colour mode (12-bit levels x 17).
  Rgb ColorOf(uint8_t value) const;
  uint64_t generation() const { return generation_; }

  // The display controller's line repetition: raster lines shown per page line (2 is
  // the normal height of the 200-line mode), stretching downwards from the top line.
  int rasterLinesPerPageLine() const { return rasterLinesPerPageLine_; }
  void SetRasterLinesPerPageLine(int lines);
  // Mode flip-flop 4: in the 200-line mode, the raster lines after the first of each
  // page line are dark instead of repeating it.
  bool repeatedLinesBlank() const { return repeatedLinesBlank_; }
  void SetRepeatedLinesBlank(bool blank);

  // Applies a mode change; a change of mode or colour mode resets the palette. Callers
  // have checked the arguments.
  void SetModes(DisplayMode mode, ColorMode colorMode);
  void SetPages(int activePage, int displayedPage);
  void SetPaletteEntry(int entry, uint16_t grb);
  void ResetPalette();
  // Filled box, corners included, clipped to the page; in the 8-colour mode the
  // entry is taken mod 8.
  void FillBox(int x1, int y1, int x2, int y2, int entry);
  void ClearActivePage();

 private:
  void Touch() { ++generation_; }

  std::array<std::vector<uint8_t>, 2> pages_;
  std::array<uint16_t, 16> palette_{};
  DisplayMode displayMode_ = DisplayMode::Standard400;
  ColorMode colorMode_ = ColorMode::Digital8;
  int activePage_ = 0;
  int displayedPage_ = 0;
  int rasterLinesPerPageLine_ = 1;
  bool repeatedLinesBlank_ = false;
  uint64_t generation_ = 0;
};

}  // namespace tfquiz
