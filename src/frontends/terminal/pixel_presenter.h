#pragma once
// The display as an image in a terminal that shows pixels (see pixel_picture.h),
// drawn when the screens or their blinking changed.

#include <string>

#include "frontends/terminal/pixel_picture.h"
#include "frontends/terminal/terminal_presenter.h"

namespace tfquiz {

class PixelPresenter final : public TerminalPresenter {
 public:
  PixelPresenter(PixelProtocol protocol, const GlyphSource& glyphs) : picture_(protocol, glyphs) {}

  // See PixelPicture::Resize; the next frame is drawn whole.
  void Resize(const TerminalPixels& terminal, PictureFit fit);
  // See SixelEncoder::SetKeepsUnpainted.
  void SetSixelKeepsUnpainted(bool keeps) { picture_.SetSixelKeepsUnpainted(keeps); }

  void Present(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs,
               std::string& out) override;
  void Invalidate() override;
  const DisplayTracker& shown() const override { return shown_; }

 private:
  PixelPicture picture_;
  DisplayTracker shown_;
};

}  // namespace tfquiz
