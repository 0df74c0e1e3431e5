#include "machine/sound/sound_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace tfquiz {
namespace {

constexpr TimeNs kHalfSecondNs = 500 * kNsPerMillisecond;
constexpr TimeNs kBeginningOfTime = std::numeric_limits<TimeNs>::min();

void AppendNote(SoundQueue& queue, TimeNs nowNs, TimeNs lengthNs = kHalfSecondNs) {
  queue.Append(nowNs, 1000, lengthNs * 7 / 8, lengthNs, SoundKind::Note);
}

size_t StoredEntries(const SoundQueue& queue) {
  return queue.EventsBetween(kBeginningOfTime, kNoDeadline).size();
}

TEST(SoundQueue, StartsAtOnceWhenIdleAndBackToBackOtherwise) {
  SoundQueue queue;
  EXPECT_LE(queue.EndNs(), 0);
  SoundEvent first = queue.Append(100, 440, 70, 80, SoundKind::Note);
  EXPECT_EQ(first.startNs, 100);
  EXPECT_EQ(first.endNs(), 180);
  // Appended while the first still sounds: starts when it ends, not at "now".
  SoundEvent second = queue.Append(120, 0, 0, 50, SoundKind::Rest);
  EXPECT_EQ(second.startNs, 180);
  EXPECT_EQ(queue.EndNs(), 230);
  // After a silence the next entry starts when it is appended.
  SoundEvent third = queue.Append(1000, 2000, 10, 10, SoundKind::Tone);
  EXPECT_EQ(third.startNs, 1000);
  EXPECT_EQ(queue.EndNs(), 1010);
  EXPECT_EQ(third.kind, SoundKind::Tone);
  EXPECT_EQ(third.frequencyHz, 2000);
}

// Three half-second notes appended at 0: they start at 0, 0.5 and 1.0 s.
struct WaitingCase {
  TimeNs nowNs;
  int waiting;
  TimeNs nextStartNs;
};

class WaitingAroundStarts : public ::testing::TestWithParam<WaitingCase> {};

TEST_P(WaitingAroundStarts, CountsOnlyEntriesNotYetStarted) {
  SoundQueue queue;
  for (int i = 0; i < 3; ++i) AppendNote(queue, 0);
  const WaitingCase& c = GetParam();
  EXPECT_EQ(queue.Waiting(c.nowNs), c.waiting) << "at " << c.nowNs;
  EXPECT_EQ(queue.NextStartAfter(c.nowNs), c.nextStartNs) << "at " << c.nowNs;
  EXPECT_EQ(queue.EndNs(), 3 * kHalfSecondNs);
}

INSTANTIATE_TEST_SUITE_P(SoundQueue, WaitingAroundStarts,
                         ::testing::Values(WaitingCase{-1, 3, 0}, WaitingCase{0, 2, kHalfSecondNs},
                                           WaitingCase{kHalfSecondNs - 1, 2, kHalfSecondNs},
                                           WaitingCase{kHalfSecondNs, 1, 2 * kHalfSecondNs},
                                           WaitingCase{2 * kHalfSecondNs - 1, 1, 2 * kHalfSecondNs},
                                           WaitingCase{2 * kHalfSecondNs, 0, kNoDeadline},
                                           WaitingCase{3 * kHalfSecondNs, 0, kNoDeadline},
                                           WaitingCase{10 * kHalfSecondNs, 0, kNoDeadline}));

TEST(SoundQueue, EmptyQueueHasNothingWaiting) {
  SoundQueue queue;
  EXPECT_EQ(queue.Waiting(0), 0);
  EXPECT_FALSE(queue.Full(0));
  EXPECT_EQ(queue.NextStartAfter(0), kNoDeadline);
}

TEST(SoundQueue, FullWith38WaitingBesideTheSoundingOne) {
  SoundQueue queue;
  for (int i = 0; i < SoundQueue::kCapacity; ++i) AppendNote(queue, 0);
  EXPECT_EQ(queue.Waiting(0), 37);
  EXPECT_FALSE(queue.Full(0));
  AppendNote(queue, 0);
  EXPECT_EQ(queue.Waiting(0), 38);
  EXPECT_TRUE(queue.Full(0));
  // Room again the moment the next entry begins to sound.
  EXPECT_TRUE(queue.Full(kHalfSecondNs - 1));
  EXPECT_EQ(queue.NextStartAfter(0), kHalfSecondNs);
  EXPECT_FALSE(queue.Full(kHalfSecondNs));
}

TEST(SoundQueue, EventsBetweenGivesWhatSoundsInTheSpan) {
  SoundQueue queue;
  queue.Append(0, 440, 70, 100, SoundKind::Note);   // sounds [0, 70)
  queue.Append(0, 0, 0, 100, SoundKind::Rest);      // silent [100, 200)
  queue.Append(0, 880, 100, 100, SoundKind::Tone);  // sounds [200, 300)
  auto frequencies = [&](TimeNs from, TimeNs to) {
    std::vector<double> found;
    for (const SoundEvent& e : queue.EventsBetween(from, to)) found.push_back(e.frequencyHz);
    return found;
  };
  EXPECT_EQ(frequencies(0, 300), (std::vector<double>{440, 880}));
  EXPECT_EQ(frequencies(69, 70), std::vector<double>{440});
  // The silent eighth after a note and the rest sound nothing.
  EXPECT_TRUE(frequencies(70, 200).empty());
  EXPECT_EQ(frequencies(199, 201), std::vector<double>{880});
  EXPECT_TRUE(frequencies(300, 400).empty());
}

TEST(SoundQueue, ForgetDropsOnlyWhatHasEnded) {
  SoundQueue queue;
  for (int i = 0; i < 3; ++i) AppendNote(queue, 0);
  queue.Forget(kHalfSecondNs);  // the first ends exactly now: kept
  EXPECT_EQ(StoredEntries(queue), 3u);
  queue.Forget(kHalfSecondNs + 1);
  EXPECT_EQ(StoredEntries(queue), 2u);
  EXPECT_EQ(queue.Waiting(kHalfSecondNs + 1), 1);
  EXPECT_EQ(queue.EndNs(), 3 * kHalfSecondNs);
  queue.Forget(10 * kHalfSecondNs);
  EXPECT_EQ(StoredEntries(queue), 0u);
  // The end stays known after everything is forgotten.
  EXPECT_EQ(queue.EndNs(), 3 * kHalfSecondNs);
  EXPECT_EQ(queue.Append(4 * kHalfSecondNs, 1, 1, 1, SoundKind::Tone).startNs, 4 * kHalfSecondNs);
}

TEST(SoundQueue, StoreStaysSmallOverALongRun) {
  SoundQueue queue;
  constexpr TimeNs kStepNs = 1'666'667;
  TimeNs nowNs = 0;
  size_t mostStored = 0;
  for (int i = 0; i < 100'000; ++i) {
    // The caller's rhythm: make room, forget, append.
    if (queue.Full(nowNs)) nowNs = queue.NextStartAfter(nowNs);
    queue.Forget(nowNs);
    queue.Append(nowNs, 1000, kStepNs, kStepNs, SoundKind::Tone);
    mostStored = std::max(mostStored, StoredEntries(queue));
  }
  EXPECT_LE(mostStored, static_cast<size_t>(SoundQueue::kCapacity + 2));
  EXPECT_EQ(queue.EndNs(), 100'000 * kStepNs);
}

TEST(SoundQueue, LogRecordsAppendsOnlyWhileEnabled) {
  SoundQueue queue;
  AppendNote(queue, 0);
  EXPECT_TRUE(queue.TakeLog().empty());
  queue.EnableLog(true);
  AppendNote(queue, 0);
  queue.Append(0, 2000, 5, 5, SoundKind::WarningBeep);
  std::vector<SoundEvent> log = queue.TakeLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].startNs, kHalfSecondNs);
  EXPECT_EQ(log[1].startNs, 2 * kHalfSecondNs);
  EXPECT_EQ(log[1].kind, SoundKind::WarningBeep);
  // Taking empties it; forgetting does not touch it.
  EXPECT_TRUE(queue.TakeLog().empty());
  AppendNote(queue, 0);
  queue.Forget(kNoDeadline);
  EXPECT_EQ(queue.TakeLog().size(), 1u);
  queue.EnableLog(false);
  AppendNote(queue, 0);
  EXPECT_TRUE(queue.TakeLog().empty());
}

// The audio callback reads from its own thread while the program appends; run under
// a thread sanitizer this shows a missing lock.
TEST(SoundQueue, ReadFromAnotherThreadWhileAppending) {
  SoundQueue queue;
  std::atomic<bool> done = false;
  std::thread reader([&] {
    while (!done) {
      for (const SoundEvent& e : queue.EventsBetween(0, kNoDeadline)) {
        EXPECT_GT(e.lengthNs, 0);
      }
    }
  });
  TimeNs nowNs = 0;
  for (int i = 0; i < 20'000; ++i) {
    if (queue.Full(nowNs)) nowNs = queue.NextStartAfter(nowNs);
    queue.Forget(nowNs);
    queue.Append(nowNs, 500, 10, 10, SoundKind::Tone);
  }
  done = true;
  reader.join();
  EXPECT_EQ(queue.EndNs(), 20'000 * 10);
}

}  // namespace
}  // namespace tfquiz
