#include "program/banner_renderer.h"

#include <optional>

#include "machine/devices/io_map.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

constexpr int kGlyphDots = 16;

// All banner arithmetic is 16-bit signed and wraps; each step is done wider and cut
// back, so an overflow is the machine's wrap and never undefined.
int16_t Add16(int16_t a, int16_t b) { return static_cast<int16_t>(int32_t{a} + int32_t{b}); }
int16_t Multiply16(int16_t a, int16_t b) { return static_cast<int16_t>(int32_t{a} * int32_t{b}); }

// The shift of dot row r: the product is cut to 16 bits before the division, which
// truncates toward zero like the machine's integer division.
int16_t SlantShift(int16_t row, int16_t dotWidth, int16_t slant) {
  if (slant == 0) return 0;
  const int16_t product = Multiply16(Multiply16(static_cast<int16_t>(15 - row), dotWidth), slant);
  return static_cast<int16_t>(product / 8);
}

// One character of the text: its JIS X 0208 code, or nothing when the ROM has no
// glyph for it (a single-byte character, a pair outside the 94 x 94 table, a lead
// byte that ends the text). Such a character takes its cell and draws nothing.
struct BannerCharacter {
  std::optional<uint16_t> jisCode;
};

BannerCharacter NextCharacter(std::string_view text, size_t& position) {
  const auto lead = static_cast<uint8_t>(text[position++]);
  if (!IsLeadByte(lead)) return {};
  if (position == text.size()) return {};
  const auto trail = static_cast<uint8_t>(text[position++]);
  return {ShiftJisToJis(lead, trail)};
}

void DrawCharacter(Machine& machine, int16_t cellX, int16_t y, uint16_t jisCode, int16_t dotWidth,
                   int16_t dotHeight, int16_t color, int16_t slant) {
  machine.Out(port::kKanjiCellByte, static_cast<uint8_t>(jisCode & 0xFF));
  machine.Out(port::kKanjiRowByte, static_cast<uint8_t>((jisCode >> 8) - 0x20));
  for (int16_t half = 0; half < 2; ++half) {
    for (int16_t row = 0; row < kGlyphDots; ++row) {
      machine.Out(port::kKanjiDotRow,
                  static_cast<uint8_t>(half == 0 ? row + port_value::kKanjiLeftHalf : row));
      const uint8_t pattern = machine.In(port::kKanjiPattern);
      const int16_t rowX = Add16(cellX, SlantShift(row, dotWidth, slant));
      const int16_t py = Add16(y, Multiply16(row, dotHeight));
      for (int bit = 0; bit < 8; ++bit) {
        if (!(pattern & (1 << bit))) continue;
        const auto column = static_cast<int16_t>(8 * half + 7 - bit);
        const int16_t px = Add16(rowX, Multiply16(column, dotWidth));
        machine.FillBox(px, py, Add16(px, Add16(dotWidth, -1)), Add16(py, Add16(dotHeight, -1)),
                        color);
      }
    }
  }
}

}  // namespace

void DrawBanner(Machine& machine, int16_t x, int16_t y, std::string_view text, int16_t dotWidth,
                int16_t dotHeight, int16_t color, int16_t slant) {
  machine.Out(port::kModeFlipFlops, port_value::kKanjiDotAccess);
  const int16_t cellWidth = Multiply16(kGlyphDots, dotWidth);
  int16_t cellX = x;  // x + 16 * (i - 1) * dotWidth, wrapping as it goes
  for (size_t position = 0; position < text.size(); cellX = Add16(cellX, cellWidth)) {
    const BannerCharacter character = NextCharacter(text, position);
    if (character.jisCode) {
      DrawCharacter(machine, cellX, y, *character.jisCode, dotWidth, dotHeight, color, slant);
    }
  }
  machine.Out(port::kModeFlipFlops, port_value::kKanjiCodeAccess);
}

}  // namespace tfquiz
