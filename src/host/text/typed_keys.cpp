#include "host/text/typed_keys.h"

#include <optional>

#include "host/text/host_text.h"

namespace tfquiz {
namespace {

// The length of the UTF-8 sequence that starts with lead; 0 for a byte that starts none.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::vector<std::string> TypedKeys(std::string_view utf8) {
  std::vector<std::string> keys;
  size_t at = 0;
  while (at < utf8.size()) {
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[at]));
    if (length == 0 || at + length > utf8.size()) {
      ++at;
      continue;
    }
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
