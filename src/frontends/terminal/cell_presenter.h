#pragma once
// The display in the terminal's cells: characters of the text over the mean colours of
// the graphics, quadrant blocks where the text shows nothing, written as the cells
// that changed since the last frame.

#include <string>

#include "frontends/terminal/frame_writer.h"
#include "frontends/terminal/terminal_picture.h"
#include "frontends/terminal/terminal_presenter.h"
#include "machine/screen/display_composer.h"

namespace tfquiz {

class CellPresenter final : public TerminalPresenter {
 public:
  CellPresenter(ColorDepth depth, PictureBuilder::ColumnsOf columnsOf);

  // How wide the terminal draws each character, once measured; redraws everything.
  void SetColumns(PictureBuilder::ColumnsOf columnsOf);
  // Where the picture's top left cell stands in the terminal (0-based).
  void SetOrigin(int row, int column) { writer_.SetOrigin(row, column); }

  void Present(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs,
               std::string& out) override;
  void Invalidate() override;
  const DisplayTracker& shown() const override { return shown_; }

 private:
  PictureBuilder builder_;
  FrameWriter writer_;
  Frame composed_;
  GraphicsCells graphicsCells_{};
  bool graphicsMeasured_ = false;  // graphicsCells_ hold the graphics last shown
  TerminalPicture picture_;
  DisplayTracker shown_;
};

}  // namespace tfquiz
