#pragma once
// Shift-JIS byte rules as the machine applies them. Pure arithmetic, no iconv.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tfquiz {

// 0x81-0x9F or 0xE0-0xFC: the first byte of a double-byte character.
constexpr bool IsLeadByte(uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
// 0x40-0x7E or 0x80-0xFC: a valid second byte.
constexpr bool IsTrailByte(uint8_t byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// The JIS X 0208 code (row byte * 256 + cell byte, each 0x21-0x7E) of a double-byte
// character, or nothing when the pair lies outside the 94 x 94 table.
std::optional<uint16_t> ShiftJisToJis(uint8_t lead, uint8_t trail);
// The inverse, for the 94 x 94 table.
uint16_t JisToShiftJis(uint16_t jisCode);

// The ASCII digit of a full-width digit key (０ to ９, 0x82 0x4F to 0x82 0x58), or
// nothing.
std::optional<char> FullWidthDigit(std::string_view key);

// a-z to A-Z, leaving the second byte of every double-byte character alone.
std::string UpperCaseAscii(std::string_view text);

}  // namespace tfquiz
