#pragma once
// How the program reads a key where it wants a single one: the menu choice and the
// answer.

#include <optional>
#include <string>

#include "machine/machine.h"
#include "machine/text/shift_jis.h"

namespace tfquiz {

// The next key, taken whole. An input method in full-width mode sends a digit as its
// full-width character, a double-byte key: that counts as the ASCII digit the user
// pressed. Any other double-byte key means nothing here and comes back as "", so
// that no byte of it is read as another key.
inline std::string WaitSingleKey(Machine& machine) {
  std::string key = machine.WaitWholeKey();
  if (key.size() < 2) return key;
  if (std::optional<char> digit = FullWidthDigit(key)) return std::string(1, *digit);
  return "";
}

}  // namespace tfquiz
