#pragma once
// One way of drawing the machine's display on a terminal, in cells or in pixels; the
// display picks one at every resize.

#include <string>

#include "machine/screen/display_tracker.h"
#include "machine/screen/graphics_screen.h"
#include "machine/screen/text_screen.h"
#include "machine/time_units.h"

namespace tfquiz {

class TerminalPresenter {
 public:
  virtual ~TerminalPresenter() = default;

  // Appends the bytes that bring the terminal from the last frame to the screens at
  // nowNs.
  virtual void Present(const TextScreen& text, const GraphicsScreen& graphics, TimeNs nowNs,
                       std::string& out) = 0;
  // The terminal shows something unknown: the next frame is drawn whole.
  virtual void Invalidate() = 0;
  // What the last frame showed, and so whether a frame is due and when the picture
  // next changes by itself.
  virtual const DisplayTracker& shown() const = 0;
};

}  // namespace tfquiz
