#pragma once
// Where the window's picture goes on its way to the screen: through one of SDL's
// renderers, or straight into the window's own pixels.

#include "machine/screen/display_composer.h"

namespace tfquiz {

class PictureOutput {
 public:
  virtual ~PictureOutput() = default;
  // Takes rows firstRow to lastRow of the picture, the ones that changed since the
  // last upload; false when they could not be taken.
  virtual bool Upload(const Frame& picture, int firstRow, int lastRow) = 0;
  // The whole window drawn anew at the next present: it was shown, exposed or resized.
  virtual void Invalidate() {}
  // The picture at its place in the window, black around it, on the screen.
  virtual void Present() = 0;
  // Whether every new picture may be presented at once, without the window's own pacing
  // of one present a refresh: a renderer that waits for the vertical sync paces itself.
  virtual bool presentsAtOnce() const = 0;
};

}  // namespace tfquiz
