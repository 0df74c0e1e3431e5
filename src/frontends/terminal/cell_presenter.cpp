#include "frontends/terminal/cell_presenter.h"

#include <utility>

namespace tfquiz {

CellPresenter::CellPresenter(ColorDepth depth, PictureBuilder::ColumnsOf columnsOf)
    : builder_(depth, std::move(columnsOf)), writer_(depth) {}

void CellPresenter::SetColumns(PictureBuilder::ColumnsOf columnsOf) {
  builder_.SetColumns(std::move(columnsOf));
  graphicsMeasured_ = false;
  Invalidate();
}

void CellPresenter::Invalidate() {
  writer_.Invalidate();
  shown_.Forget();
}

void CellPresenter::Present(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs,
                            std::string& out) {
  const DisplayChanges changes = shown_.ChangesAt(text, graphics, nowNs);
  const BlinkPhase phase = BlinkPhase::At(nowNs);
  if (graphicsMeasured_ && !changes.whole && !changes.text && !changes.graphics &&
      !changes.blinkingText) {
    // Only the cursor's blink: the cells stay as they are.
    picture_.cursor.shown = text.cursorShown() && phase.cursorShown;
    shown_.Shown(text, graphics, nowNs, builder_.lastPictureBlinks());
    writer_.Update(picture_, out);
    return;
  }
  if (!graphicsMeasured_ || changes.graphics) {
    ComposeGraphics(graphics, composed_);
    MeasureGraphicsCells(composed_, graphicsCells_);
    builder_.SetGraphics(graphicsCells_);
    graphicsMeasured_ = true;
  }
  builder_.Build(text, phase, picture_);
  // The picture blinks as far as its cells show it: a blinking blank is no blink.
  shown_.Shown(text, graphics, nowNs, builder_.lastPictureBlinks());
  writer_.Update(picture_, out);
}

}  // namespace tfquiz
