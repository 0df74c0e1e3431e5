// What the page hands the program as input, whatever a browser or a page script puts
// in it: a named key gives at most one key, one of the machine's; text gives one key of
// the machine a character at most, never a control byte the machine would take for a
// key of its own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/web/browser_keys.h"
#include "machine/key_codes.h"
#include "machine/text/shift_jis.h"

namespace {

using namespace tfquiz;

bool IsNamedKey(const std::string& key) {
  if (key.size() != 1) return false;
  switch (key[0]) {
    case machine_key::kEnter:
    case machine_key::kEscape:
    case machine_key::kBackspace:
    case machine_key::kTab:
    case machine_key::kDelete:
    case machine_key::kUp:
    case machine_key::kDown:
    case machine_key::kRight:
    case machine_key::kLeft:
      return true;
    default:
      return false;
  }
}

bool IsTypedKey(const std::string& key) {
  if (key.size() == 2)
    return IsLeadByte(static_cast<uint8_t>(key[0])) && IsTrailByte(static_cast<uint8_t>(key[1]));
  if (key.size() != 1) return false;
  const auto byte = static_cast<uint8_t>(key[0]);
  return byte >= 0x20 && byte != 0x7F && !IsLeadByte(byte);
}

// Characters of UTF-8 text, counting every byte that starts none as one.
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char byte : text) count += (static_cast<uint8_t>(byte) & 0xC0) != 0x80;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view value(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    const std::vector<std::string> keys = PageInputKeys(PageInputKind::NamedKey, value);
    if (keys.size() > 1 || (keys.size() == 1 && !IsNamedKey(keys[0]))) std::abort();
  } else {
    const std::vector<std::string> keys = PageInputKeys(PageInputKind::Text, value);
    if (keys.size() > CharacterCount(value)) std::abort();
    for (const std::string& key : keys) {
      if (!IsTypedKey(key)) std::abort();
    }
  }
  return 0;
}
