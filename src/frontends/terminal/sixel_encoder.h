#pragma once
// The composed picture as a sixel image. The machine shows few colours at once (its
// 16 graphics colours and 8 text colours), so every colour gets a register of its own
// and every pixel keeps its colour: no dithering, no blending of neighbours. Sixel
// gives colours in percent, so a channel comes back to within one step of 255/100.

#include <cstdint>
#include <string>
#include <vector>

#include "machine/screen/display_composer.h"

namespace tfquiz {

// Pixels of the picture, before scaling: [left, right) x [top, bottom).
struct PixelArea {
  int left = 0;
  int top = 0;
  int right = kFrameWidth;
  int bottom = kFrameHeight;
  bool empty() const { return left >= right || top >= bottom; }
  bool operator==(const PixelArea&) const = default;
};

// Pixels as the terminal is to show them: a picture whose pixels are each drawn as
// scale x scale, width x height in all.
struct ShownPixels {
  const Rgb* pixels;
  int stride;  // pixels from one row of the picture to the next
  int width;
  int height;
  int scale = 1;
  const Rgb& at(int x, int y) const {
    return pixels[static_cast<size_t>(y / scale) * stride + x / scale];
  }
  static ShownPixels Of(const Frame& frame, int scale) {
    return ShownPixels{frame.pixels.data(), kFrameWidth, kFrameWidth * scale, kFrameHeight * scale,
                       scale};
  }
};

// The part where two frames differ; empty when they are the same.
PixelArea ChangedArea(const Frame& before, const Frame& after);

class SixelEncoder {
 public:
  // The registers a terminal holds for sixel colours; a picture with more colours than
  // this starts over with fresh registers.
  static constexpr int kRegisters = 256;

  // Appends one sixel image (DCS to ST) of frame, each pixel drawn as scale x scale,
  // that paints area (whole bands of six rows around it) and leaves the rest of the
  // terminal's last image as it is. The image starts at the top left of the screen
  // (sixel display mode: the terminal neither scrolls nor moves the cursor).
  void Encode(const Frame& frame, int scale, PixelArea area, std::string& out) {
    Encode(ShownPixels::Of(frame, scale),
           PixelArea{area.left * scale, area.top * scale, area.right * scale, area.bottom * scale},
           out);
  }
  // The same for any shown pixels; area in them.
  void Encode(const ShownPixels& shown, PixelArea area, std::string& out);
  // Whether the terminal leaves pixels an image does not paint as they are (P2=1),
  // as xterm and foot do; else (mlterm paints them in its background) every image
  // is the whole picture, with P2=0.
  void SetKeepsUnpainted(bool keeps) { keepsUnpainted_ = keeps; }
  bool keepsUnpainted() const { return keepsUnpainted_; }

 private:
  int RegisterOf(Rgb color);
  void ForgetRegisters();

  // The register of each colour: open addressing on the colour's 24 bits, never more
  // than half full, so that a pixel's register is found in a step or two.
  static constexpr uint32_t kNoColor = 0xFFFFFFFF;
  struct LookupSlot {
    uint32_t color = kNoColor;
    uint32_t reg = 0;
  };
  void Remember(uint32_t color, uint32_t reg);
  std::vector<LookupSlot> lookup_ = std::vector<LookupSlot>(1024);

  // The colour of each register, kept from image to image so that a register never
  // changes colour under pixels the terminal already shows.
  std::vector<Rgb> registers_;
  bool keepsUnpainted_ = true;
  size_t lastHit_ = 0;
  // Reused from image to image: the image's bands, and a band's sixels by register
  // (the last row for colours beyond the registers, before starting over).
  std::string body_;
  std::vector<uint8_t> sixels_;
  std::vector<bool> used_;
};

}  // namespace tfquiz
