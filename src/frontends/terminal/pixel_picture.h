#pragma once
// The machine's display as an image in a terminal that shows pixels (sixel or the
// kitty graphics protocol): the same composed 640 x 400 picture as the window's,
// enlarged by a whole number where the terminal has room, shrunk to fit where it has
// less than one picture's pixels, at the top left. The
// cursor is drawn in the image, as the window draws it; the terminal's own stays
// hidden at the cell that covers it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "frontends/terminal/picture_shrink.h"
#include "frontends/terminal/sixel_encoder.h"
#include "machine/font/glyph_source.h"
#include "machine/screen/display_composer.h"

namespace tfquiz {

enum class PixelProtocol { Sixel, Kitty };

// The terminal's drawing area: its cells and, when known, their pixels.
struct TerminalPixels {
  int columns = 80;
  int rows = 25;
  int widthPx = 0;  // 0: unknown
  int heightPx = 0;
};

// The largest whole enlargement of the picture that the terminal's pixels hold; 0
// when not even one picture fits, or the size is unknown.
int PictureScale(const TerminalPixels& terminal);

// The most pixels a terminal's drawing area is taken to have: an 8K screen (7680 x
// 4320) either way up, which holds the picture ten times enlarged, at some 200 MB.
// A terminal that reports more is mistaken or lying; drawn for, it would take
// gigabytes. The picture is drawn in cells then.
inline constexpr int64_t kMaxScreenSidePx = 7680;
inline constexpr int64_t kMaxScreenAreaPx = 7680 * 4320;
bool BeyondAnyScreen(int64_t widthPx, int64_t heightPx);

// How the picture is shown: enlarged by scale (1 or more), or shrunk to a size.
struct PictureFit {
  int scale = 1;
  ShrunkSize shrunk;  // empty: not shrunk
  bool operator==(const PictureFit&) const = default;
};

// The height a sixel image at the top left is painted to in rows of cellHeightPx:
// xterm paints a band of six pixel rows only where it starts at or above the top of
// the last text row, and leaves that row's lower pixels as they were under any image
// that reaches there (a 7 x 15 cell xterm at 80 x 24 paints 348 of its 360 rows).
int SixelPaintedHeight(int rows, int cellHeightPx);

// The fit for the terminal's pixels: a whole enlargement where one picture fits,
// else shrunk; nothing when not even the smallest legible picture fits. At scale 1
// when the size is unknown. A sixel picture stays within the height sixel is painted
// to.
std::optional<PictureFit> FitPicture(const TerminalPixels& terminal, PixelProtocol protocol);

class PixelPicture {
 public:
  PixelPicture(PixelProtocol protocol, const GlyphSource& glyphs);

  // The terminal's size; scale is the enlargement to draw at (1 or more), or fit says
  // how. The next frame is drawn whole.
  void Resize(const TerminalPixels& terminal, int scale) {
    Resize(terminal, PictureFit{std::max(1, scale), {}});
  }
  void Resize(const TerminalPixels& terminal, PictureFit fit);
  // The terminal shows something unknown: the next frame is drawn whole.
  void Invalidate() { drawnOnce_ = false; }

  // Appends the bytes that bring the terminal from the last frame to the screens at
  // phase: the changed part of the image, when there is one, and the cursor.
  void Present(const TextScreen& text, const GraphicsScreen& graphics, BlinkPhase phase,
               std::string& out);
  // See SixelEncoder::SetKeepsUnpainted.
  void SetSixelKeepsUnpainted(bool keeps) { sixel_.SetKeepsUnpainted(keeps); }
  // The bytes of the last image sent (none when the picture had not changed).
  size_t lastImageBytes() const { return lastImageBytes_; }

 private:
  void PlaceCursor(const TextScreen& text, std::string& out) const;

  PixelProtocol protocol_;
  const GlyphSource& glyphs_;
  TerminalPixels terminal_;
  PictureFit fit_;
  ShrunkImage shrunk_;
  SixelEncoder sixel_;
  Frame shown_;
  Frame next_;
  bool drawnOnce_ = false;
  size_t lastImageBytes_ = 0;
};

}  // namespace tfquiz
