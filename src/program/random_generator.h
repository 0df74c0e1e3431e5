#pragma once
// The 24-bit linear congruential generator of the random test.

#include <cstdint>

namespace tfquiz {

class RandomGenerator {
 public:
  static constexpr uint32_t kInitialState = 0x050000;

  uint32_t state() const { return state_; }
  // Replaces bits 8 to 23 of the state, as start-up does from the clock.
  void SetSeedBits(uint16_t bits8To23) {
    state_ = (static_cast<uint32_t>(bits8To23) << 8) | (state_ & 0xFF);
  }
  // s <- (s * 16598013 + 12820163) mod 2^24; r = s / 2^24.
  float Draw() {
    state_ =
        static_cast<uint32_t>((static_cast<uint64_t>(state_) * 16598013u + 12820163u) & 0xFFFFFFu);
    return static_cast<float>(state_) / 16777216.0f;
  }

 private:
  uint32_t state_ = kInitialState;
};

}  // namespace tfquiz
