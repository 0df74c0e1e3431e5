// The ring between the program's thread and the audio callback.

#include "host/audio/sound_event_ring.h"

#include <gtest/gtest.h>

#include <thread>

namespace tfquiz {
namespace {

// The start time doubles as a serial number, while the other fields stay constant so that a
// consumer can tell a whole entry from a mixed one.
SoundEvent EventAt(TimeNs startNs) { return SoundEvent{startNs, 440, 1, 1, SoundKind::Note}; }

TEST(SoundEventRingTest, EntriesComeOutInOrderUntilFullAndAroundTheEnd) {
  SoundEventRing ring;
  SoundEvent taken{};
  EXPECT_FALSE(ring.Pop(taken)) << "empty";
  TimeNs nextPushed = 0;
  TimeNs nextTaken = 0;
  // Three rounds, so that the indices pass the end of the store.
  for (int round = 0; round < 3; ++round) {
    while (ring.Push(EventAt(nextPushed))) ++nextPushed;
    // A refused Push must leave the ring as it was, because its number is offered again in the
    // next round. After the first round, the 100 places just freed are filled again, so the
    // difference is back at the capacity.
    EXPECT_EQ(nextPushed - nextTaken, static_cast<TimeNs>(SoundEventRing::kCapacity))
        << "a full ring takes no more";
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(ring.Pop(taken));
      EXPECT_EQ(taken.startNs, nextTaken++);
    }
  }
  while (ring.Pop(taken)) EXPECT_EQ(taken.startNs, nextTaken++);
  EXPECT_EQ(nextTaken, nextPushed);
}

TEST(SoundEventRingTest, AConsumerOnAnotherThreadSeesEveryEntryWhole) {
  SoundEventRing ring;
  constexpr TimeNs kCount = 100'000;
  std::thread consumer([&ring] {
    SoundEvent taken{};
    TimeNs expected = 0;
    while (expected < kCount) {
      // An empty ring is no end of the stream here; the count of entries taken decides that.
      if (!ring.Pop(taken)) {
        std::this_thread::yield();
        continue;
      }
      ASSERT_EQ(taken.startNs, expected);
      ASSERT_EQ(taken.soundingNs, 1);
      ++expected;
    }
  });
  for (TimeNs pushed = 0; pushed < kCount;) {
    if (ring.Push(EventAt(pushed))) {
      ++pushed;
    } else {
      std::this_thread::yield();
    }
  }
  // The consumer holds the ring by reference, so it must finish before the ring goes out of scope.
  consumer.join();
}

}  // namespace
}  // namespace tfquiz
