#pragma once
// The machine's display on a terminal of some size: the 80 x 25 picture centred,
// written as the changes since the last frame; a terminal too small for it is asked
// to grow and gets a short notice instead, and the program goes on underneath. A
// terminal that shows pixels can be given the window's picture instead of cells.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frontends/terminal/cell_presenter.h"
#include "frontends/terminal/pixel_picture.h"
#include "frontends/terminal/pixel_presenter.h"
#include "frontends/terminal/terminal_picture.h"
#include "frontends/terminal/terminal_presenter.h"
#include "machine/screen/graphics_screen.h"
#include "machine/screen/text_screen.h"
#include "machine/time_units.h"

namespace tfquiz {

class TerminalDisplay {
 public:
  TerminalDisplay(ColorDepth depth, PictureBuilder::ColumnsOf columnsOf);

  // The terminal's size; a change redraws everything.
  void Resize(int columns, int rows) { Resize(TerminalPixels{columns, rows}); }
  void Resize(const TerminalPixels& terminal);
  // Shows the picture in pixels from now on whenever the terminal's pixels hold a
  // legible one (shrunk where they are fewer than one picture's), chosen again at
  // every resize; when its size in pixels is unknown, at its size. False when the
  // terminal is too small now: cells meanwhile.
  bool UsePixels(PixelProtocol protocol, const GlyphSource& glyphs, const TerminalPixels& terminal);
  bool showsPixels() const { return pixels_ != nullptr; }
  // The terminal does not keep what a sixel image leaves unpainted: each image is
  // the whole picture.
  void SixelPaintsEverything() { sixelKeepsUnpainted_ = false; }
  // How wide the terminal draws each character, once measured; redraws everything.
  void SetColumns(PictureBuilder::ColumnsOf columnsOf);
  // The terminal shows something unknown: the next frame redraws everything.
  void Invalidate();
  bool tooSmall() const { return tooSmall_; }

  // Whether the screens, or their blinking at nowNs, differ from the last frame.
  bool NeedsFrame(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs) const;
  // Appends the bytes of a frame showing the screens at nowNs.
  void Present(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs,
               std::string& out);
  // When the picture next changes by itself (a blink of the text or the cursor), after
  // nowNs; kNoDeadline when nothing on it blinks.
  TimeNs NextBlinkChangeNs(const TextScreen& text, TimeNs nowNs) const;

 private:
  // Pixels while they fit, else cells.
  TerminalPresenter& presenter() {
    if (pixels_) return *pixels_;
    return cells_;
  }
  const TerminalPresenter& presenter() const {
    if (pixels_) return *pixels_;
    return cells_;
  }
  void ChoosePixelsOrCells(const TerminalPixels& terminal);

  std::optional<PixelProtocol> pixelProtocol_;  // pixels when they fit
  const GlyphSource* glyphs_ = nullptr;
  bool sixelKeepsUnpainted_ = true;
  std::unique_ptr<PixelPresenter> pixels_;  // while they do
  bool deleteImage_ = false;                // the kitty image, before cells are drawn
  CellPresenter cells_;
  int columns_ = kTextColumns;
  int rows_ = kTextRows;
  bool tooSmall_ = false;
  bool messageShown_ = false;
  // Asked once, so that a user who shrinks the terminal on purpose is not fought.
  bool growAsked_ = false;
};

// The request for a larger terminal, folded to its width (1 or more columns).
std::string TooSmallMessage(int columns, int rows);

}  // namespace tfquiz
