#include "frontends/terminal/frame_writer.h"

#include "frontends/terminal/quadrant_fit.h"

namespace tfquiz {

namespace {

constexpr const char* kResetAndClear = "\x1B[0m\x1B[2J";
constexpr const char* kHideCursor = "\x1B[?25l";
constexpr const char* kShowCursor = "\x1B[?25h";

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

}  // namespace

void FrameWriter::SetOrigin(int row, int column) {
  if (row == originRow_ && column == originColumn_) return;
  originRow_ = row;
  originColumn_ = column;
  Invalidate();
}

void FrameWriter::MoveTo(int row, int column, std::string& out) const {
  out += "\x1B[";
  AppendNumber(out, originRow_ + row);
  out.push_back(';');
  AppendNumber(out, originColumn_ + column);
  out.push_back('H');
}

void FrameWriter::SetColors(std::optional<Rgb> fg, std::optional<Rgb> bg, std::string& out) {
  if (depth_ == ColorDepth::Monochrome) {
    // The terminal's own two colours, the wrong way round where the ground is on top.
    const bool reversed = bg ? *bg == kMonochromeFigure : fg && *fg == kMonochromeGround;
    const Rgb shownFg = reversed ? kMonochromeGround : kMonochromeFigure;
    if (fg_ == shownFg) return;
    out += reversed ? "\x1B[7m" : "\x1B[27m";
    fg_ = shownFg;
    bg_ = reversed ? kMonochromeFigure : kMonochromeGround;
    return;
  }
  const bool fgChanges = fg && fg != fg_;
  const bool bgChanges = bg && bg != bg_;
  if (!fgChanges && !bgChanges) return;
  out += "\x1B[";
  if (fgChanges) {
    AppendSgrColor(out, false, *fg, depth_);
    fg_ = fg;
  }
  if (bgChanges) {
    if (fgChanges) out.push_back(';');
    AppendSgrColor(out, true, *bg, depth_);
    bg_ = bg;
  }
  out.push_back('m');
}

void FrameWriter::WriteCell(const TerminalCell& cell, std::string& out) {
  if (cell.kind == TerminalCell::Kind::Character) {
    // A blank shows only its background, whatever the foreground.
    SetColors(cell.text == " " ? std::nullopt : std::optional(cell.fg), cell.bg, out);
    out += cell.text;
    return;
  }
  // A block and its complement with the colours swapped look the same: take the one
  // that needs the fewer colour changes. A single colour is always a blank on it, never
  // a full block, so that text copied from the terminal holds no block characters.
  const uint8_t mask = cell.blockMask;
  const uint8_t complement = static_cast<uint8_t>(mask ^ kAllQuarters);
  auto changes = [this](uint8_t shownMask, Rgb fg, Rgb bg) {
    return (shownMask != 0 && fg != fg_) + (shownMask != kAllQuarters && bg != bg_);
  };
  uint8_t shownMask = mask;
  Rgb fg = cell.fg, bg = cell.bg;
  if (mask != 0 && changes(complement, cell.bg, cell.fg) < changes(mask, cell.fg, cell.bg)) {
    shownMask = complement;
    std::swap(fg, bg);
  }
  SetColors(shownMask != 0 ? std::optional(fg) : std::nullopt,
            shownMask != kAllQuarters ? std::optional(bg) : std::nullopt, out);
  out += QuadrantGlyph(shownMask);
}

void FrameWriter::Update(const TerminalPicture& picture, std::string& out) {
  const bool fullRedraw = !terminalPicture_;
  bool cellsWritten = false;
  auto beginRun = [&](int row, int column) {
    if (!cellsWritten && cursorShown_) {
      // No cursor wandering over the screen while the frame is drawn.
      out += kHideCursor;
      cursorShown_ = false;
    }
    cellsWritten = true;
    MoveTo(row, column, out);
  };
  if (fullRedraw) {
    if (cursorShown_) out += kHideCursor;
    cursorShown_ = false;
    out += kResetAndClear;
    fg_.reset();
    bg_.reset();
  }
  for (int row = 1; row <= kTextRows; ++row) {
    bool inRun = false;
    for (int column = 1; column <= kTextColumns; ++column) {
      const TerminalCell& cell = picture.at(row, column);
      if (!fullRedraw && cell == terminalPicture_->at(row, column)) {
        inRun = false;
        continue;
      }
      if (cell.kind == TerminalCell::Kind::WideRight) {
        // The wide character on the left covers this column and is written with it.
        if (inRun || column == 1) continue;
        --column;
      }
      if (!inRun) beginRun(row, column);
      inRun = true;
      WriteCell(picture.at(row, column), out);
    }
  }
  if (cellsWritten) cursorAt_.reset();

  const TerminalCursor& cursor = picture.cursor;
  if (cursor.shown) {
    const std::pair<int, int> wanted{cursor.row, cursor.column};
    if (cursorAt_ != wanted) {
      MoveTo(cursor.row, cursor.column, out);
      cursorAt_ = wanted;
    }
    if (!cursorShown_) out += kShowCursor;
    cursorShown_ = true;
  } else if (cursorShown_) {
    out += kHideCursor;
    cursorShown_ = false;
  }
  terminalPicture_ = picture;
}

}  // namespace tfquiz
