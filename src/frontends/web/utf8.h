#pragma once
// UTF-8, as the page's text arrives and leaves, and as the build machine's iconv gives
// the tables: written and read one character at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tfquiz {

// Appends a character of the Basic Multilingual Plane, all that code page 932 holds.
void AppendUtf8(std::string& out, uint16_t codePoint);

// The character at the front of utf8 and its length in bytes; nothing for a sequence
// that is not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<std::pair<uint32_t, size_t>> NextCodePoint(std::string_view utf8);

}  // namespace tfquiz
