#pragma once
// UTF-8 as text crosses the host's edge (keys, terminals, the page, scripts, dumps):
// one encoder and one validating decoder for every reader and writer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tfquiz {

// The length of the UTF-8 character that lead starts, from its first byte alone, for a
// reader that takes bytes as they come; 0 for a byte that starts none (a continuation,
// a lead of overlong forms only, or one past U+10FFFF).
constexpr size_t Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}
constexpr bool IsUtf8Continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Appends the UTF-8 form of a Unicode scalar value (U+0000 to U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, uint32_t codePoint);

// The character at the front of utf8 and its length in bytes; nothing for a sequence
// that is not well-formed UTF-8 (overlong forms, surrogates, values past U+10FFFF and a
// sequence cut short included), and for empty text.
std::optional<std::pair<uint32_t, size_t>> NextCodePoint(std::string_view utf8);

// The byte offset of the first byte that starts no well-formed character, or nothing
// when all of utf8 is well-formed.
std::optional<size_t> FirstInvalidUtf8(std::string_view utf8);

}  // namespace tfquiz
