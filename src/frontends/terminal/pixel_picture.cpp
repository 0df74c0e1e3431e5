#include "frontends/terminal/pixel_picture.h"

#include <algorithm>
#include <utility>

#include "frontends/terminal/kitty_encoder.h"

namespace tfquiz {

namespace {

constexpr int kCellWidthDots = kFrameWidth / kTextColumns;
constexpr int kCellHeightDots = kFrameHeight / kTextRows;

}  // namespace

int PictureScale(const TerminalPixels& terminal) {
  if (terminal.widthPx <= 0 || terminal.heightPx <= 0) return 0;
  return std::min(terminal.widthPx / kFrameWidth, terminal.heightPx / kFrameHeight);
}

bool BeyondAnyScreen(int64_t widthPx, int64_t heightPx) {
  return widthPx > kMaxScreenSidePx || heightPx > kMaxScreenSidePx ||
         widthPx * heightPx > kMaxScreenAreaPx;
}

int SixelPaintedHeight(int rows, int cellHeightPx) {
  constexpr int kBandHeight = 6;
  return ((rows - 1) * cellHeightPx / kBandHeight + 1) * kBandHeight;
}

std::optional<PictureFit> FitPicture(const TerminalPixels& terminal, PixelProtocol protocol) {
  if (terminal.widthPx <= 0 || terminal.heightPx <= 0) return PictureFit{};
  // A terminal that claims more than any screen has gets cells: drawn for, it would
  // take gigabytes.
  if (BeyondAnyScreen(terminal.widthPx, terminal.heightPx)) return std::nullopt;
  const int columns = std::max(1, terminal.columns);
  const int rows = std::max(1, terminal.rows);
  // xterm counts its border in its size: the cells alone show the picture.
  const int cellsWidthPx = terminal.widthPx / columns * columns;
  int cellsHeightPx = terminal.heightPx / rows * rows;
  TerminalPixels shown = terminal;
  if (protocol == PixelProtocol::Sixel) {
    cellsHeightPx = std::min(cellsHeightPx, SixelPaintedHeight(rows, terminal.heightPx / rows));
    shown.heightPx = std::min(shown.heightPx, cellsHeightPx);
  }
  if (const int scale = PictureScale(shown); scale > 0) return PictureFit{scale, {}};
  const ShrunkSize shrunk = ShrunkPictureSize(cellsWidthPx, cellsHeightPx);
  if (shrunk.empty()) return std::nullopt;
  return PictureFit{1, shrunk};
}

PixelPicture::PixelPicture(PixelProtocol protocol, const GlyphSource& glyphs)
    : protocol_(protocol), glyphs_(glyphs) {}

void PixelPicture::Resize(const TerminalPixels& terminal, PictureFit fit) {
  terminal_ = terminal;
  fit_ = fit;
  drawnOnce_ = false;
}

void PixelPicture::Present(const TextScreen& text, const GraphicsScreen& graphics, BlinkPhase phase,
                           std::string& out) {
  // The machine's cursor is drawn in the image, as the window draws it: kitty and foot
  // hide their own under an image.
  ComposeFrame(text, graphics, glyphs_, phase, next_);
  const PixelArea changed = drawnOnce_ ? ChangedArea(shown_, next_) : PixelArea{};
  lastImageBytes_ = 0;
  if (!changed.empty()) {
    const size_t before = out.size();
    ShownPixels shown = ShownPixels::Of(next_, fit_.scale);
    PixelArea area{changed.left * fit_.scale, changed.top * fit_.scale, changed.right * fit_.scale,
                   changed.bottom * fit_.scale};
    if (!fit_.shrunk.empty()) {
      // Sixel colours live in registers: shrunk, the picture keeps its own colours.
      ShrinkFrame(
          next_, fit_.shrunk,
          protocol_ == PixelProtocol::Sixel ? ShrinkColors::KeepFrameColors : ShrinkColors::Blend,
          shrunk_);
      shown = shrunk_.Shown();
      area = ShrunkArea(changed, fit_.shrunk);
    }
    if (protocol_ == PixelProtocol::Sixel) {
      // Sixel display mode: the image starts at the top left, and neither scrolls nor
      // moves the cursor. Terminals without it draw at the cursor, so it goes home.
      if (!drawnOnce_) out += "\x1B[0m\x1B[2J\x1B[?80h";
      out += "\x1B[1;1H";
      sixel_.Encode(shown, area, out);
    } else if (!drawnOnce_) {
      out += "\x1B[0m\x1B[2J\x1B[1;1H";
      EncodeKittyImage(shown, out);
    } else if (!EncodeKittyChange(shown, area, out)) {
      out += "\x1B[1;1H";
      EncodeKittyImage(shown, out);
    }
    lastImageBytes_ = out.size() - before;
    std::swap(shown_, next_);
    drawnOnce_ = true;
  }
  PlaceCursor(text, out);
}

void PixelPicture::PlaceCursor(const TextScreen& text, std::string& out) const {
  if (!text.cursorShown()) {
    out += "\x1B[?25l";
    return;
  }
  // The terminal's own cursor, hidden, at the cell under the middle of the machine's
  // cursor cell, where an input method shows what it composes.
  int row = text.cursorRow();
  int column = text.cursorColumn();
  if (terminal_.widthPx > 0 && terminal_.heightPx > 0) {
    const int64_t shownWidth = fit_.shrunk.empty() ? kFrameWidth * fit_.scale : fit_.shrunk.width;
    const int64_t shownHeight =
        fit_.shrunk.empty() ? kFrameHeight * fit_.scale : fit_.shrunk.height;
    const int64_t x =
        ((column - 1) * kCellWidthDots + kCellWidthDots / 2) * shownWidth / kFrameWidth;
    const int64_t y =
        ((row - 1) * kCellHeightDots + kCellHeightDots / 2) * shownHeight / kFrameHeight;
    column = static_cast<int>(x * terminal_.columns / terminal_.widthPx + 1);
    row = static_cast<int>(y * terminal_.rows / terminal_.heightPx + 1);
  }
  out += "\x1B[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1B[?25l";
}

}  // namespace tfquiz
