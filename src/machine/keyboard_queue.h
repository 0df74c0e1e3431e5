#pragma once
// The keyboard buffer: key bytes in the order pressed. A double-byte key is pushed as
// its two bytes at once.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tfquiz {

class KeyboardQueue {
 public:
  static constexpr size_t kCapacityBytes = 64;  // further keys are lost, as on the machine

  void Press(std::string_view keyBytes);
  bool empty() const { return bytes_.empty(); }
  // The waiting key, 2 bytes for a double-byte one; "" if none.
  std::string TakeKey();
  // One byte; only when not empty.
  uint8_t TakeByte();
  // Counts presses, so that a wait can tell a key pressed during it.
  uint64_t pressCount() const { return pressCount_; }

 private:
  std::deque<uint8_t> bytes_;
  uint64_t pressCount_ = 0;
};

}  // namespace tfquiz
