#pragma once
// Writes a composed frame as an 8-bit RGB PNG.

#include <string>

#include "machine/screen/display_composer.h"

namespace tfquiz {

// Throws std::runtime_error naming the file when it cannot be written.
void WritePng(const Frame& frame, const std::string& hostPath);

}  // namespace tfquiz
