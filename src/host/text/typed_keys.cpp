/*
 * Walks the text one UTF-8 character at a time, converting each by itself so that one failure
 * costs only that character.
 */
#include "host/text/typed_keys.h"

#include <optional>

#include "host/text/host_text.h"
#include "host/text/utf8.h"

namespace tfquiz {

std::vector<std::string> TypedKeys(std::string_view utf8) {
  std::vector<std::string> keys;
  size_t at = 0;
  while (at < utf8.size()) {
    const auto decoded = NextCodePoint(utf8.substr(at));
    if (!decoded) {
      // Moving on by a single byte lets decoding pick up again at the next valid lead byte.
      ++at;
      continue;
    }
    const size_t length = decoded->second;
    std::optional<std::string> character = Utf8ToShiftJis(utf8.substr(at, length));
    at += length;
    if (!character || character->empty()) continue;
    unsigned char first = static_cast<unsigned char>((*character)[0]);
    if (character->size() == 1 && (first < 0x20 || first == 0x7F)) continue;
    keys.push_back(*character);
  }
  return keys;
}

}  // namespace tfquiz
