#include "frontends/terminal/terminal_display.h"

#include <algorithm>
#include <utility>

namespace tfquiz {

TerminalDisplay::TerminalDisplay(ColorDepth depth, PictureBuilder::ColumnsOf columnsOf)
    : cells_(depth, std::move(columnsOf)) {}

void TerminalDisplay::ChoosePixelsOrCells(const TerminalPixels& terminal) {
  if (!pixelProtocol_) return;
  const std::optional<PictureFit> fit = FitPicture(terminal, *pixelProtocol_);
  if (!fit) {
    // Too few pixels for a legible picture: cells, until the terminal grows again. A
    // kitty image stays over the cells until it is deleted.
    if (pixels_ && *pixelProtocol_ == PixelProtocol::Kitty) deleteImage_ = true;
    pixels_.reset();
    return;
  }
  if (!pixels_) {
    pixels_ = std::make_unique<PixelPresenter>(*pixelProtocol_, *glyphs_);
    pixels_->SetSixelKeepsUnpainted(sixelKeepsUnpainted_);
  }
  pixels_->Resize(terminal, *fit);
}

bool TerminalDisplay::UsePixels(PixelProtocol protocol, const GlyphSource& glyphs,
                                const TerminalPixels& terminal) {
  pixelProtocol_ = protocol;
  glyphs_ = &glyphs;
  Resize(terminal);
  return showsPixels();
}

void TerminalDisplay::Resize(const TerminalPixels& terminal) {
  ChoosePixelsOrCells(terminal);
  const int columns = terminal.columns;
  const int rows = terminal.rows;
  columns_ = columns;
  rows_ = rows;
  tooSmall_ = !pixels_ && (columns < kTextColumns || rows < kTextRows);
  cells_.SetOrigin(std::max(0, (rows - kTextRows) / 2), std::max(0, (columns - kTextColumns) / 2));
  Invalidate();
}

void TerminalDisplay::SetColumns(PictureBuilder::ColumnsOf columnsOf) {
  cells_.SetColumns(std::move(columnsOf));
  Invalidate();
}

void TerminalDisplay::Invalidate() {
  cells_.Invalidate();
  messageShown_ = false;
  if (pixels_) pixels_->Invalidate();
}

bool TerminalDisplay::NeedsFrame(const TextScreen& text, const GraphicsScreen& graphics,
                                 TimeNs nowNs) const {
  if (tooSmall_) return !messageShown_;
  return presenter().shown().ChangesAt(text, graphics, nowNs).any();
}

void TerminalDisplay::Present(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs,
                              std::string& out) {
  if (deleteImage_) {
    out += "\x1B_Ga=d,q=2\x1B\\";
    deleteImage_ = false;
  }
  if (tooSmall_) {
    if (messageShown_) return;
    // First the request to grow, which many terminals honour where the user allows
    // it; the notice stands until the size comes.
    if (!growAsked_) {
      out += "\x1B[8;" + std::to_string(std::max(rows_, kTextRows)) + ";" +
             std::to_string(std::max(columns_, kTextColumns)) + "t";
      growAsked_ = true;
    }
    out += "\x1B[0m\x1B[?25l\x1B[2J";
    std::string message = TooSmallMessage(columns_, rows_);
    // One line at a time, each placed, since the terminal may wrap differently.
    int line = 1;
    size_t begin = 0;
    while (begin < message.size() && line <= rows_) {
      size_t end = message.find('\n', begin);
      if (end == std::string::npos) end = message.size();
      out += "\x1B[" + std::to_string(line) + ";1H";
      out.append(message, begin, end - begin);
      begin = end + 1;
      ++line;
    }
    messageShown_ = true;
    // The picture's cells are gone from the terminal.
    cells_.Invalidate();
    return;
  }
  presenter().Present(text, graphics, nowNs, out);
}

TimeNs TerminalDisplay::NextBlinkChangeNs(const TextScreen& text, TimeNs nowNs) const {
  if (tooSmall_) return kNoDeadline;
  return presenter().shown().NextChangeAfter(text, nowNs);
}

std::string TooSmallMessage(int columns, int rows) {
  // The sizes written without blanks, so that folding never splits them.
  const std::string text = "tfquiz needs 80x25; this terminal is " + std::to_string(columns) + "x" +
                           std::to_string(rows) + ". Enlarge it, or press q to quit.";
  // Folded at blanks where it can be, within the width.
  const size_t width = static_cast<size_t>(std::max(1, columns));
  std::string folded;
  size_t lineLength = 0;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find(' ', begin);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(begin, end - begin);
    begin = end + 1;
    while (!word.empty()) {
      if (lineLength > 0 && lineLength + 1 + std::min(word.size(), width) > width) {
        folded += '\n';
        lineLength = 0;
      }
      if (lineLength > 0) {
        folded += ' ';
        ++lineLength;
      }
      const size_t take = std::min(word.size(), width - lineLength);
      folded += word.substr(0, take);
      lineLength += take;
      word.erase(0, take);
    }
  }
  return folded;
}

}  // namespace tfquiz
