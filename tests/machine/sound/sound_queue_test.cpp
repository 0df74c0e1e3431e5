#include "machine/sound/sound_queue.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace tfquiz {
namespace {

constexpr TimeNs kHalfSecondNs = 500 * kNsPerMillisecond;

void AppendNote(SoundQueue& queue, TimeNs nowNs, TimeNs lengthNs = kHalfSecondNs) {
  queue.Append(nowNs, 1000, lengthNs * 7 / 8, lengthNs, SoundKind::Note);
}

size_t StoredEntries(const SoundQueue& queue) { return SoundQueueReader().Unread(queue).size(); }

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

// Start times of the entries a reader sees.
std::vector<TimeNs> Starts(std::span<const SoundEvent> events) {
  std::vector<TimeNs> starts;
  for (const SoundEvent& e : events) starts.push_back(e.startNs);
  return starts;
}

TEST(SoundQueueReader, TakesEachEntryOnceInTheOrderQueued) {
  SoundQueue queue;
  SoundQueueReader reader;
  EXPECT_TRUE(reader.Unread(queue).empty());
  AppendNote(queue, 0);
  AppendNote(queue, 0);
  EXPECT_EQ(Starts(reader.Unread(queue)), (std::vector<TimeNs>{0, kHalfSecondNs}));
  EXPECT_EQ(Starts(reader.Unread(queue)), (std::vector<TimeNs>{0, kHalfSecondNs})) << "not taken";
  reader.Take(queue, 1);
  EXPECT_EQ(Starts(reader.Unread(queue)), std::vector<TimeNs>{kHalfSecondNs});
  AppendNote(queue, 0);
  EXPECT_EQ(Starts(reader.TakeAll(queue)), (std::vector<TimeNs>{kHalfSecondNs, 2 * kHalfSecondNs}));
  EXPECT_TRUE(reader.TakeAll(queue).empty());
  // Readers are apart: a new one sees everything kept.
  EXPECT_EQ(SoundQueueReader().Unread(queue).size(), 3u);
}

// A reader behind what the queue has forgotten goes on from the first entry kept, and
// after that sees only what is appended: never an entry twice.
TEST(SoundQueueReader, ABehindReaderGoesOnFromTheFirstKeptEntry) {
  struct Case {
    const char* name;
    int takenBefore;  // of the first four, before three of them are forgotten
    bool startOver;   // then reads again from the first kept
  } cases[] = {
      {"a new reader", 0, false},
      {"one that took one", 1, false},
      {"one that took all", 4, false},
      {"one that starts over", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundQueue queue;
    SoundQueueReader reader;
    for (int i = 0; i < 4; ++i) AppendNote(queue, 0);
    reader.Take(queue, static_cast<size_t>(c.takenBefore));
    queue.Forget(3 * kHalfSecondNs + 1);  // three ended
    if (c.startOver) reader.StartOver();
    const std::vector<TimeNs> left = c.takenBefore == 4 && !c.startOver
                                         ? std::vector<TimeNs>{}
                                         : std::vector<TimeNs>{3 * kHalfSecondNs};
    EXPECT_EQ(Starts(reader.TakeAll(queue)), left);
    AppendNote(queue, 0);
    EXPECT_EQ(Starts(reader.TakeAll(queue)), std::vector<TimeNs>{4 * kHalfSecondNs});
    EXPECT_TRUE(reader.TakeAll(queue).empty());
  }
}
}  // namespace
}  // namespace tfquiz
