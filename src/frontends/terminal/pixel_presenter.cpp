/*
 * Draws each frame through the picture, then records it in the tracker; a resize or invalidation
 * resets both together.
 */
#include "frontends/terminal/pixel_presenter.h"

namespace tfquiz {

void PixelPresenter::Resize(const TerminalPixels& terminal, PictureFit fit) {
  picture_.Resize(terminal, fit);
  shown_.Forget();
}

void PixelPresenter::Invalidate() {
  picture_.Invalidate();
  shown_.Forget();
}

void PixelPresenter::Present(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs,
                             std::string& out) {
  // The blink phase and the record below use one nowNs, so they describe the same moment.
  picture_.Present(text, graphics, BlinkPhase::At(nowNs), out);
  // The composed picture blinks wherever a cell does.
  shown_.Shown(text, graphics, nowNs);
}

}  // namespace tfquiz
