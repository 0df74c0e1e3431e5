/*
 * Copies text character by character, putting a four-character escape in place of controls and
 * undecodable bytes. A failed decode consumes one byte, so that decoding resumes at the next.
 */
#include "host/text/control_escapes.h"

#include <cstdint>

#include "host/text/utf8.h"

namespace tfquiz {

namespace {

void AppendEscape(std::string& out, unsigned code) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[(code >> 4) & 0xF];
  out += kHex[code & 0xF];
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) {
        AppendEscape(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
      ++at;
      continue;
    }
    const auto character = NextCodePoint(text.substr(at));
    if (!character) {
      AppendEscape(out, byte);
      ++at;
      continue;
    }
    const auto [code, length] = *character;
    // Codes below 0x80 were handled above, so this catches the C1 controls: the two bytes C2 9B
    // become one \x9b.
    if (code <= 0x9F) {
      AppendEscape(out, code);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

}  // namespace tfquiz
