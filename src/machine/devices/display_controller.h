#pragma once
// The graphics display controller (uPD7220 GDC): commands and their parameters on two
// ports of the I/O map. Only CSRFORM changes the picture here: its first parameter
// sets how many raster lines show each page line.

#include <cstdint>

#include "machine/screen/graphics_screen.h"

namespace tfquiz {

class DisplayController {
 public:
  explicit DisplayController(GraphicsScreen& graphics) : graphics_(&graphics) {}

  void WriteCommand(uint8_t command);
  void WriteParameter(uint8_t parameter);

 private:
  GraphicsScreen* graphics_;
  uint8_t command_ = 0;
  int parametersSinceCommand_ = 0;
};

}  // namespace tfquiz
