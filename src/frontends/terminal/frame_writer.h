#pragma once
// Turns pictures into terminal output: only the cells that differ from what the
// terminal already shows, each run placed by absolute cursor positioning, colours
// sent only when they change.

#include <optional>
#include <string>
#include <utility>

#include "frontends/terminal/terminal_colors.h"
#include "frontends/terminal/terminal_picture.h"

namespace tfquiz {

class FrameWriter {
 public:
  explicit FrameWriter(ColorDepth depth) : depth_(depth) {}

  // Where the picture's top left cell stands on the terminal (0-based), e.g. to centre
  // it. A change redraws everything.
  void SetOrigin(int row, int column);
  // The terminal's content is unknown (start, resize, a message drawn over it): the
  // next frame clears the screen and writes every cell.
  void Invalidate() {
    terminalPicture_.reset();
    cursorAt_.reset();
    cursorShown_ = true;  // for all we know
  }

  // Appends the bytes that make the terminal show picture. Nothing when it already does.
  void Update(const TerminalPicture& picture, std::string& out);

 private:
  void WriteCell(const TerminalCell& cell, std::string& out);
  void MoveTo(int row, int column, std::string& out) const;
  void SetColors(std::optional<Rgb> fg, std::optional<Rgb> bg, std::string& out);

  ColorDepth depth_;
  int originRow_ = 0;
  int originColumn_ = 0;
  std::optional<TerminalPicture> terminalPicture_;
  // The terminal's SGR colours; unknown until set.
  std::optional<Rgb> fg_;
  std::optional<Rgb> bg_;
  bool cursorShown_ = true;
  // Where the terminal's cursor stands (1-based picture cell); unknown after cells
  // were written.
  std::optional<std::pair<int, int>> cursorAt_;
};

}  // namespace tfquiz
