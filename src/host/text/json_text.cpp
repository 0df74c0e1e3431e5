/*
 * Builds the JSON literal in one pass over the bytes, copying multi-byte UTF-8 unchanged and
 * without checking that it is well-formed.
 */
#include "host/text/json_text.h"

#include <cstdint>

namespace tfquiz {

std::string JsonString(std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char character : utf8) {
    const auto byte = static_cast<uint8_t>(character);
    if (character == '"' || character == '\\') {
      out += '\\';
      out += character;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += character;
    }
  }
  out += '"';
  return out;
}

}  // namespace tfquiz
