#pragma once
// What the terminal is to show: the 80 x 25 text screen as terminal cells, each a
// character of the text in its colour over the mean colour of the graphics behind it,
// or, where the text shows no character, a quadrant block of the graphics.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "frontends/terminal/terminal_colors.h"
#include "machine/screen/display_composer.h"
#include "machine/screen/graphics_screen.h"
#include "machine/screen/text_screen.h"

namespace tfquiz {

struct TerminalCell {
  enum class Kind : uint8_t {
    Block,      // QuadrantGlyph(blockMask), fg on bg
    Character,  // text, fg on bg
    WideRight,  // the second column of the wide character on its left
  };
  Kind kind = Kind::Block;
  uint8_t blockMask = 0;  // below 8: a mask and its complement are one picture
  std::string text;       // one printable character, UTF-8
  Rgb fg;
  Rgb bg;
  bool operator==(const TerminalCell&) const = default;
};

struct TerminalCursor {
  bool shown = false;
  int row = 1;  // 1-25
  int column = 1;
  bool operator==(const TerminalCursor&) const = default;
};

struct TerminalPicture {
  std::array<TerminalCell, kTextColumns * kTextRows> cells;
  TerminalCursor cursor;
  TerminalCell& at(int row, int column) { return cells[(row - 1) * kTextColumns + (column - 1)]; }
  const TerminalCell& at(int row, int column) const {
    return cells[(row - 1) * kTextColumns + (column - 1)];
  }
};

// The graphics behind each text cell: the colours of its four 4 x 8 quarters (upper
// left, upper right, lower left, lower right).
struct GraphicsCell {
  std::array<Rgb, 4> quarters;
  Rgb Mean() const;
};
using GraphicsCells = std::array<GraphicsCell, kTextColumns * kTextRows>;

// Averages the composed 640 x 400 graphics over every cell's quarters.
void MeasureGraphicsCells(const Frame& graphics, GraphicsCells& cells);

class PictureBuilder {
 public:
  using ColumnsOf = std::function<int(std::string_view utf8)>;

  // columnsOf tells how many columns the terminal gives a character.
  explicit PictureBuilder(ColorDepth depth, ColumnsOf columnsOf);

  // How the terminal draws characters has changed (it was measured): the next graphics
  // set and the next picture follow columnsOf.
  void SetColumns(ColumnsOf columnsOf);
  // Takes new graphics: the blocks and mean colours of every cell are worked out once
  // here, since frames with changes of the text alone are the common case.
  void SetGraphics(const GraphicsCells& graphics);
  // The picture of the text over the graphics last set, at phase; the text's blinking
  // characters are hidden in the phase's off half, the cursor shown in its on half.
  void Build(const TextScreen& text, BlinkPhase phase, TerminalPicture& picture);
  // Both at once.
  void Build(const TextScreen& text, const GraphicsCells& graphics, BlinkPhase phase,
             TerminalPicture& picture) {
    SetGraphics(graphics);
    Build(text, phase, picture);
  }
  // Whether the last picture built would look different in the other half of the
  // text's blink.
  bool lastPictureBlinks() const { return lastPictureBlinks_; }

 private:
  struct ShownText {
    std::string utf8;  // empty: nothing printable
    int columns = 0;
  };
  const ShownText& TextOf(const TextCell& cell);
  TerminalCell BlockCell(const GraphicsCell& graphics) const;
  Rgb ShownMeanOf(int firstIndex, int span) const;

  ColorDepth depth_;
  ColumnsOf columnsOf_;
  bool blocksShown_ = true;       // else a cell shows its graphics' mean colour
  bool halfBlocksNarrow_ = true;  // else the graphics do without them
  std::unordered_map<uint32_t, ShownText> shownText_;
  std::array<TerminalCell, kTextColumns * kTextRows> blockCells_;
  std::array<Rgb, kTextColumns * kTextRows> means_{};
  bool lastPictureBlinks_ = false;
};

}  // namespace tfquiz
