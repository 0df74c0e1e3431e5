#pragma once
// Entries of the sound queue handed from the program's thread to the audio callback:
// one thread pushes, the other pops, neither waits nor allocates. Each side owns its
// own index; the other only reads it.

#include <array>
#include <atomic>
#include <cstddef>

#include "machine/sound/sound_queue.h"

namespace tfquiz {

class SoundEventRing {
 public:
  // Far more than the queue holds at once (its waiting entries and the one sounding),
  // so that a callback that comes late still finds everything.
  static constexpr size_t kCapacity = 256;

  // The program's side. False when the ring is full: the entry must wait.
  bool Push(const SoundEvent& event) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
    slots_[tail % kCapacity] = event;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // The callback's side. False when nothing waits.
  bool Pop(SoundEvent& event) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    event = slots_[head % kCapacity];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Only while no callback runs.
  void Clear() {
    head_.store(0, std::memory_order_relaxed);
    tail_.store(0, std::memory_order_relaxed);
  }

 private:
  std::array<SoundEvent, kCapacity> slots_{};
  std::atomic<size_t> head_ = 0;  // written by the callback
  std::atomic<size_t> tail_ = 0;  // written by the program
};

}  // namespace tfquiz
