#include "machine/text/shift_jis.h"

namespace tfquiz {

namespace {

constexpr uint8_t kFirstJisByte = 0x21;
constexpr uint8_t kLastJisByte = 0x7E;

constexpr bool IsJisByte(uint8_t byte) { return byte >= kFirstJisByte && byte <= kLastJisByte; }

}  // namespace

std::optional<uint16_t> ShiftJisToJis(uint8_t lead, uint8_t trail) {
  if (!IsLeadByte(lead) || !IsTrailByte(trail)) return std::nullopt;
  // Each lead byte covers two JIS rows: an odd row in trail bytes 0x40-0x9E (skipping
  // 0x7F) and the even row after it in 0x9F-0xFC.
  const int rowPairIndex = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
  int row = kFirstJisByte + 2 * rowPairIndex;
  int cell;
  if (trail >= 0x9F) {
    row += 1;
    cell = trail - 0x9F + kFirstJisByte;
  } else {
    cell = trail - 0x40 + kFirstJisByte - (trail > 0x7F ? 1 : 0);
  }
  // Lead bytes 0xF0-0xFC lie beyond row 0x7E (the vendor and user areas).
  if (row > kLastJisByte) return std::nullopt;
  return static_cast<uint16_t>(row << 8 | cell);
}

uint16_t JisToShiftJis(uint16_t jisCode) {
  const uint8_t row = static_cast<uint8_t>(jisCode >> 8);
  const uint8_t cell = static_cast<uint8_t>(jisCode & 0xFF);
  if (!IsJisByte(row) || !IsJisByte(cell)) return 0;
  const int rowPairIndex = (row - kFirstJisByte) / 2;
  const int lead = rowPairIndex < 31 ? 0x81 + rowPairIndex : 0xE0 + rowPairIndex - 31;
  int trail;
  if ((row - kFirstJisByte) % 2 == 1) {
    trail = cell - kFirstJisByte + 0x9F;
  } else {
    trail = cell - kFirstJisByte + 0x40;
    if (trail >= 0x7F) trail += 1;
  }
  return static_cast<uint16_t>(lead << 8 | trail);
}

std::optional<char> FullWidthDigit(std::string_view key) {
  constexpr uint8_t kFullWidthLead = 0x82;
  constexpr uint8_t kFullWidthZeroTrail = 0x4F;
  if (key.size() != 2 || static_cast<uint8_t>(key[0]) != kFullWidthLead) return std::nullopt;
  const int digit = static_cast<uint8_t>(key[1]) - kFullWidthZeroTrail;
  if (digit < 0 || digit > 9) return std::nullopt;
  return static_cast<char>('0' + digit);
}

std::string UpperCaseAscii(std::string_view text) {
  std::string result(text);
  for (size_t i = 0; i < result.size(); ++i) {
    const auto byte = static_cast<uint8_t>(result[i]);
    if (IsLeadByte(byte)) {
      // The next byte belongs to the character, whatever it is: a trail byte in the
      // a-z range would otherwise turn into a different character.
      ++i;
    } else if (byte >= 'a' && byte <= 'z') {
      result[i] = static_cast<char>(byte - 'a' + 'A');
    }
  }
  return result;
}

}  // namespace tfquiz
