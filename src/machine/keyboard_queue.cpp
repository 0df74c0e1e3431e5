// The keyboard buffer of the machine.

#include "machine/keyboard_queue.h"

#include <cassert>

#include "machine/text/shift_jis.h"

namespace tfquiz {

void KeyboardQueue::Press(std::string_view keyBytes) {
  if (keyBytes.empty()) return;
  // A press counts even when the full buffer loses it: the user did press a key, and
  // a timed wait should end on it.
  ++pressCount_;
  if (bytes_.size() + keyBytes.size() > kCapacityBytes) return;
  for (char byte : keyBytes) bytes_.push_back(static_cast<uint8_t>(byte));
}

std::string KeyboardQueue::TakeKey() {
  std::string key;
  if (bytes_.empty()) return key;
  key.push_back(static_cast<char>(TakeByte()));
  if (IsLeadByte(static_cast<uint8_t>(key[0])) && !bytes_.empty()) {
    key.push_back(static_cast<char>(TakeByte()));
  }
  return key;
}

uint8_t KeyboardQueue::TakeByte() {
  assert(!bytes_.empty());
  uint8_t byte = bytes_.front();
  bytes_.pop_front();
  return byte;
}

}  // namespace tfquiz
