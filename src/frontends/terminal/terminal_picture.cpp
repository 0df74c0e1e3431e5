/*
 * Turns the text screen and the graphics behind it into a grid of terminal cells.
 * MeasureGraphicsCells reduces a frame to four mean colours a cell, SetGraphics turns those into
 * ready block cells and means, and Build picks for each text cell between its character and the
 * stored block. Build reads only what SetGraphics stored, so graphics must be set before the first
 * picture and again after SetColumns, which leaves the stored blocks as they were.
 */
#include "frontends/terminal/terminal_picture.h"

#include "frontends/terminal/character_width.h"
#include "frontends/terminal/quadrant_fit.h"
#include "host/text/text_dump.h"

namespace tfquiz {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kQuarterWidth = kCellWidth / 2;
constexpr int kQuarterHeight = kCellHeight / 2;
constexpr int kQuarterDots = kQuarterWidth * kQuarterHeight;

// Rounds halves up: 10 and 13 give 24 / 2 = 12. The sum is an int, so two bytes of 255 do not
// overflow.
Rgb Average(Rgb a, Rgb b) {
  auto mean = [](int x, int y) { return static_cast<uint8_t>((x + y + 1) / 2); };
  return Rgb{mean(a.r, b.r), mean(a.g, b.g), mean(a.b, b.b)};
}

// Only characters a terminal prints as they are: no C0 or C1 control, no DEL.
bool IsPrintableCharacter(std::string_view utf8) {
  const long code = DecodeOneUtf8(utf8);
  return code >= 0x20 && !(code >= 0x7F && code <= 0x9F);
}

}  // namespace

Rgb GraphicsCell::Mean() const {
  int r = 0, g = 0, b = 0;
  for (const Rgb& quarter : quarters) {
    r += quarter.r;
    g += quarter.g;
    b += quarter.b;
  }
  // Adding 2 rounds to the nearest: a sum of 9 gives 2, a sum of 10 gives 3.
  return Rgb{static_cast<uint8_t>((r + 2) / 4), static_cast<uint8_t>((g + 2) / 4),
             static_cast<uint8_t>((b + 2) / 4)};
}

void MeasureGraphicsCells(const Frame& graphics, GraphicsCells& cells) {
  // Band by band of eight raster lines, each line read from left to right: the picture
  // is streamed once.
  constexpr int kQuartersAcross = kFrameWidth / kQuarterWidth;
  for (int band = 0; band < kFrameHeight / kQuarterHeight; ++band) {
    std::array<std::array<int, 3>, kQuartersAcross> sums{};
    for (int y = band * kQuarterHeight; y < (band + 1) * kQuarterHeight; ++y) {
      // The pointer runs on through the whole raster line, so the dots of a line must lie next to
      // each other.
      const Rgb* dots = &graphics.at(0, y);
      for (int across = 0; across < kQuartersAcross; ++across) {
        std::array<int, 3>& sum = sums[across];
        for (int x = 0; x < kQuarterWidth; ++x, ++dots) {
          sum[0] += dots->r;
          sum[1] += dots->g;
          sum[2] += dots->b;
        }
      }
    }
    // Two bands make a text row and two quarters a column: band 5, across 7 is row 2, column 3,
    // lower right, so quarter 3 of cell 163.
    const int row = band / 2;
    const int lowerHalf = band % 2;
    auto mean = [](int total) {
      return static_cast<uint8_t>((total + kQuarterDots / 2) / kQuarterDots);
    };
    for (int across = 0; across < kQuartersAcross; ++across) {
      GraphicsCell& cell = cells[row * kTextColumns + across / 2];
      cell.quarters[lowerHalf * 2 + across % 2] =
          Rgb{mean(sums[across][0]), mean(sums[across][1]), mean(sums[across][2])};
    }
  }
}

PictureBuilder::PictureBuilder(ColorDepth depth, ColumnsOf columnsOf) : depth_(depth) {
  SetColumns(std::move(columnsOf));
}

void PictureBuilder::SetColumns(ColumnsOf columnsOf) {
  columnsOf_ = std::move(columnsOf);
  // The cached widths came from the former columnsOf.
  shownText_.clear();
  // A terminal without block characters shows the graphics a colour a cell.
  blocksShown_ = columnsOf_(QuadrantGlyph(kUpperLeft)) == 1;
  // A half block drawn in two columns would push the rest of the row aside.
  halfBlocksNarrow_ = true;
  for (uint8_t half : {kUpperLeft | kUpperRight, kLowerLeft | kLowerRight, kUpperLeft | kLowerLeft,
                       kUpperRight | kLowerRight}) {
    if (columnsOf_(QuadrantGlyph(half)) != 1) halfBlocksNarrow_ = false;
  }
}

// Cells that differ only in colour share an entry. The reference stays valid while other entries
// are added, until SetColumns clears the map.
const PictureBuilder::ShownText& PictureBuilder::TextOf(const TextCell& cell) {
  const uint32_t key = static_cast<uint32_t>(cell.first) << 16 |
                       static_cast<uint32_t>(cell.second) << 8 | static_cast<uint32_t>(cell.part);
  auto [entry, inserted] = shownText_.try_emplace(key);
  if (inserted) {
    std::string utf8 = CellUtf8(cell);
    int columns = IsPrintableCharacter(utf8) ? columnsOf_(utf8) : 0;
    // Otherwise the entry stays empty, which also remembers that the character cannot be shown.
    if (columns > 0) entry->second = ShownText{std::move(utf8), columns};
  }
  return entry->second;
}

TerminalCell PictureBuilder::BlockCell(const GraphicsCell& graphics) const {
  TerminalCell cell;
  if (!blocksShown_) {
    cell.bg = cell.fg = ShownColor(graphics.Mean(), depth_);
    return cell;
  }
  QuadrantBlock block = FitQuadrants(graphics.quarters, halfBlocksNarrow_);
  cell.fg = ShownColor(block.fg, depth_);
  cell.bg = ShownColor(block.bg, depth_);
  // Two colours that the terminal shows alike are one.
  cell.blockMask = cell.fg == cell.bg ? 0 : block.mask;
  // The foreground is not seen here; making it equal keeps cells that look alike equal under
  // operator==.
  if (cell.blockMask == 0) cell.fg = cell.bg;
  return cell;
}

void PictureBuilder::SetGraphics(const GraphicsCells& graphics) {
  for (size_t index = 0; index < graphics.size(); ++index) {
    blockCells_[index] = BlockCell(graphics[index]);
    means_[index] = graphics[index].Mean();
  }
}

Rgb PictureBuilder::ShownMeanOf(int firstIndex, int span) const {
  // Averaged before ShownColor, so the colour is reduced to the terminal's depth only once.
  const Rgb mean =
      span == 2 ? Average(means_[firstIndex], means_[firstIndex + 1]) : means_[firstIndex];
  return ShownColor(mean, depth_);
}

void PictureBuilder::Build(const TextScreen& text, BlinkPhase phase, TerminalPicture& picture) {
  static const ShownText kNothing;
  lastPictureBlinks_ = false;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns;) {
      const TextCell& cell = text.cell(row, column);
      const int index = (row - 1) * kTextColumns + (column - 1);
      // A half of a double-byte character without its other half shows as a blank.
      const bool pair = cell.part == CellPart::Left && column < kTextColumns &&
                        text.cell(row, column + 1).part == CellPart::Right;
      const int span = pair ? 2 : 1;
      const ShownText& shown = cell.part == CellPart::Single || pair ? TextOf(cell) : kNothing;
      // A single character that the terminal draws in two columns is not shown, as it would shift
      // the rest of the row.
      const bool hasCharacter = !shown.utf8.empty() && shown.utf8 != " " && shown.columns == span;
      const bool wideInOneColumn = pair && !shown.utf8.empty() && shown.columns == 1;
      const bool visible = hasCharacter || wideInOneColumn;
      // The low three bits are the colour, 8 is reverse, 16 is blinking: 26 is colour 2, reversed
      // and blinking.
      const bool blinking = cell.color & 16;
      const bool reverse = cell.color & 8;
      // Noted before the phase is looked at, so that the off half reports blinking too.
      if (blinking && (visible || reverse)) lastPictureBlinks_ = true;
      const bool hidden = blinking && !phase.blinkingTextShown;

      if (hidden || !(visible || reverse)) {
        for (int part = 0; part < span; ++part)
          picture.cells[index + part] = blockCells_[index + part];
        column += span;
        continue;
      }
      const Rgb behind = ShownMeanOf(index, span);
      // Chosen against the background before any swap, so reversed text keeps the same two
      // colours.
      const Rgb ink = ReadableInk(TextColorRgb(cell.color & 7), behind, depth_);
      TerminalCell shownCell;
      shownCell.kind = TerminalCell::Kind::Character;
      // A reversed blank is still drawn, as a space filled with the ink colour.
      shownCell.text = visible ? shown.utf8 : " ";
      shownCell.fg = reverse ? behind : ink;
      shownCell.bg = reverse ? ink : behind;
      picture.cells[index] = shownCell;
      if (pair) {
        TerminalCell second;
        if (hasCharacter) {
          second.kind = TerminalCell::Kind::WideRight;
        } else {
          // Drawn in one column by the terminal, or not at all: a blank keeps the
          // columns after it where the machine has them.
          second = shownCell;
          second.text = " ";
        }
        picture.cells[index + 1] = second;
      }
      column += span;
    }
  }
  picture.cursor = TerminalCursor{text.cursorShown() && phase.cursorShown, text.cursorRow(),
                                  text.cursorColumn()};
}

}  // namespace tfquiz
