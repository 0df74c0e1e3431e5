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

PixelPicture::PixelPicture(PixelProtocol protocol, const GlyphSource& glyphs)
    : protocol_(protocol), glyphs_(glyphs) {}

void PixelPicture::Resize(const TerminalPixels& terminal, int scale) {
  terminal_ = terminal;
  scale_ = std::max(1, scale);
  drawnOnce_ = false;
}

void PixelPicture::Present(const TextScreen& text, const GraphicsScreen& graphics, BlinkPhase phase,
                           std::string& out) {
  // The machine's cursor stays out of the image: the terminal's shows it.
  phase.cursorShown = false;
  ComposeFrame(text, graphics, glyphs_, phase, next_);
  blinks_ = text.anyCellBlinks();
  const PixelArea changed = drawnOnce_ ? ChangedArea(shown_, next_) : PixelArea{};
  lastImageBytes_ = 0;
  if (!changed.empty()) {
    const size_t before = out.size();
    if (protocol_ == PixelProtocol::Sixel) {
      // Sixel display mode: the image starts at the top left, and neither scrolls nor
      // moves the cursor. Terminals without it draw at the cursor, so it goes home.
      if (!drawnOnce_) out += "\x1B[0m\x1B[2J\x1B[?80h";
      out += "\x1B[1;1H";
      sixel_.Encode(next_, scale_, changed, out);
    } else if (!drawnOnce_) {
      out += "\x1B[0m\x1B[2J\x1B[1;1H";
      EncodeKittyImage(next_, scale_, out);
    } else if (!EncodeKittyChange(next_, scale_, changed, out)) {
      out += "\x1B[1;1H";
      EncodeKittyImage(next_, scale_, out);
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
  // The terminal's cell under the middle of the machine's cursor cell.
  int row = text.cursorRow();
  int column = text.cursorColumn();
  if (terminal_.widthPx > 0 && terminal_.heightPx > 0) {
    const int64_t x = ((column - 1) * kCellWidthDots + kCellWidthDots / 2) * int64_t{scale_};
    const int64_t y = ((row - 1) * kCellHeightDots + kCellHeightDots / 2) * int64_t{scale_};
    column = static_cast<int>(x * terminal_.columns / terminal_.widthPx + 1);
    row = static_cast<int>(y * terminal_.rows / terminal_.heightPx + 1);
  }
  out += "\x1B[" + std::to_string(row) + ";" + std::to_string(column) + "H\x1B[?25h";
}

}  // namespace tfquiz
