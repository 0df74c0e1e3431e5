/*
 * Encodes and decodes UTF-8 by shifting six bits per continuation byte. FirstInvalidUtf8 steps
 * through text with NextCodePoint, so both accept exactly the same sequences.
 */
#include "host/text/utf8.h"

namespace tfquiz {

void AppendUtf8(std::string& out, uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // U+3042 takes this branch and becomes 0xE3 0x81 0x82.
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | codePoint >> 18);
    out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::optional<std::pair<uint32_t, size_t>> NextCodePoint(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  auto byte = [&utf8](size_t at) { return static_cast<uint8_t>(utf8[at]); };
  uint8_t lead = byte(0);
  const size_t length = Utf8SequenceLength(lead);
  // Refusing a sequence cut short here keeps the reads in the loop below inside the text.
  if (length == 0 || length > utf8.size()) return std::nullopt;
  // The mask strips the length bits from the lead: for three bytes 0x7F >> 3 is 0x0F, so 0xE3
  // leaves 3.
  uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t at = 1; at < length; ++at) {
    if (!IsUtf8Continuation(byte(at))) return std::nullopt;
    codePoint = codePoint << 6 | (byte(at) & 0x3F);
  }
  // Indexed by length. 0xE0 0x81 0x81 decodes to 0x41, which is under 0x800 and is refused as
  // overlong.
  constexpr uint32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallestOfLength[length] || codePoint > 0x10FFFF) return std::nullopt;
  if (codePoint >= 0xD800 && codePoint < 0xE000) return std::nullopt;
  return std::pair{codePoint, length};
}

std::optional<size_t> FirstInvalidUtf8(std::string_view utf8) {
  for (size_t at = 0; at < utf8.size();) {
    const auto character = NextCodePoint(utf8.substr(at));
    if (!character) return at;
    // A decoded length is at least 1, so the loop always advances.
    at += character->second;
  }
  return std::nullopt;
}

}  // namespace tfquiz
