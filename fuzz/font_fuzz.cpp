// Arbitrary bytes as the font side of the start: up to the first NUL byte a fonts.dir,
// behind it a font file that FreeType opens from memory and whose glyphs are rendered
// into cells as the character generator is filled. Only a clear refusal may come out.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/font/bitmap_strike_font.h"
#include "host/font/font_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  std::istringstream fontsDir(std::string(input.substr(0, split)));
  const auto entries = tfquiz::ParseFontsDir(fontsDir);
  (void)tfquiz::FindFontFile(
      entries, "-shinonome-gothic-medium-r-normal--16-150-75-75-c-160-jisx0208.1990-0");
  if (split == std::string_view::npos) return 0;
  try {
    const tfquiz::BitmapStrikeFont font(std::string(input.substr(split + 1)));
    // A few codes of each kind: single bytes, the JIS rows, beyond them.
    for (const uint32_t code : {0x00u, 0x20u, 0x41u, 0x7Fu, 0xA1u, 0xFFu, 0x2121u, 0x2422u, 0x3021u,
                                0x7426u, 0x7E7Eu, 0x10000u}) {
      (void)font.RenderCell(code, 8);
      (void)font.RenderCell(code, 16);
    }
  } catch (const std::runtime_error&) {
    // Refused with a reason: what the program reports in its one line.
  }
  return 0;
}
