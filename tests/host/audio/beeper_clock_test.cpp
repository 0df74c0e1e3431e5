// The beeper clock against a simulated device: callbacks that come early, late and in
// bursts, stalls, and the device stopping and starting again.

#include "host/audio/beeper_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "host/audio/square_wave_renderer.h"
#include "host/audio/waveform_analysis.h"

namespace tfquiz::testing {
namespace {

constexpr TimeNs kMs = kNsPerMillisecond;
constexpr TimeNs kStartMonotonicNs = 1'000'000 * kMs;  // the host clock is far from 0

TEST(BeeperClock, WithoutADeviceItIsTheMonotonicClockFromZero) {
  BeeperClock clock(kStartMonotonicNs);
  EXPECT_FALSE(clock.followingDevice());
  EXPECT_EQ(clock.Now(kStartMonotonicNs), 0);
  EXPECT_EQ(clock.Now(kStartMonotonicNs + 1234 * kMs), 1234 * kMs);
  EXPECT_EQ(clock.Now(kStartMonotonicNs + 5000 * kMs), 5000 * kMs);
}

TEST(BeeperClock, StandsAtTheEndOfWhatTheDeviceHasRendered) {
  BeeperClock clock(kStartMonotonicNs);
  const TimeNs m = kStartMonotonicNs;
  ASSERT_EQ(clock.Start(m), 0);
  EXPECT_TRUE(clock.followingDevice());
  struct Step {
    const char* what;
    TimeNs monotonicNs;
    TimeNs renderedUpToNs;  // < 0: no callback, only a reading
    TimeNs expectedNowNs;
  } steps[] = {
      {"until the first callback the clock waits", m + 30 * kMs, -1, 0},
      {"the first buffer", m + 31 * kMs, 10 * kMs, 10 * kMs},
      {"between callbacks the clock stands", m + 39 * kMs, -1, 10 * kMs},
      {"a callback ahead of time", m + 38 * kMs, 20 * kMs, 20 * kMs},
      {"a burst", m + 38 * kMs, 30 * kMs, 30 * kMs},
      {"a late one", m + 70 * kMs, 40 * kMs, 40 * kMs},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.renderedUpToNs >= 0) clock.Rendered(step.monotonicNs, step.renderedUpToNs);
    EXPECT_EQ(clock.Now(step.monotonicNs), step.expectedNowNs);
  }
}

TEST(BeeperClock, AStalledDeviceNoLongerHoldsTheClockAndItsSoundCatchesUp) {
  BeeperClock clock(kStartMonotonicNs);
  const TimeNs m = kStartMonotonicNs;
  clock.Start(m);
  clock.Rendered(m, 10 * kMs);
  EXPECT_EQ(clock.Now(m + BeeperClock::kStallNs), 10 * kMs);
  // Past the stall limit time goes on, from where it was held.
  EXPECT_EQ(clock.Now(m + BeeperClock::kStallNs + 100 * kMs), 110 * kMs);
  // The device comes back: it skips what it missed and goes on where the clock stands.
  TimeNs fromNs = clock.RenderFrom(m + BeeperClock::kStallNs + 100 * kMs, 10 * kMs);
  EXPECT_EQ(fromNs, 110 * kMs);
  clock.Rendered(m + BeeperClock::kStallNs + 100 * kMs, fromNs + 10 * kMs);
  EXPECT_EQ(clock.Now(m + BeeperClock::kStallNs + 105 * kMs), 120 * kMs);
}

TEST(BeeperClock, StoppingAndStartingAgainKeepsTheTimeWithoutAJump) {
  BeeperClock clock(kStartMonotonicNs);
  const TimeNs m = kStartMonotonicNs;
  clock.Start(m);
  clock.Rendered(m + 10 * kMs, 10 * kMs);
  clock.Stop(m + 14 * kMs);
  EXPECT_FALSE(clock.followingDevice());
  EXPECT_EQ(clock.Now(m + 14 * kMs), 10 * kMs);
  EXPECT_EQ(clock.Now(m + 1014 * kMs), 1010 * kMs);
  // Started again, the device's first buffer begins at the latest time the program
  // read, where it has just queued its entry.
  EXPECT_EQ(clock.Start(m + 2000 * kMs), 1010 * kMs);
  EXPECT_EQ(clock.Now(m + 2004 * kMs), 1010 * kMs);
  // A callback still in flight when the device stopped changes nothing.
  clock.Stop(m + 2100 * kMs);
  clock.Rendered(m + 2100 * kMs, 5000 * kMs);
  EXPECT_EQ(clock.Now(m + 2101 * kMs), 1011 * kMs);
}

// The callback renders on its own thread while the program reads the clock: every
// reading stands between what had been rendered before it and what was rendered after
// it, and no reading goes back. (Run under ThreadSanitizer by test.sh.)
TEST(BeeperClock, TheCallbackAndTheProgramShareItWithoutLosingTime) {
  constexpr TimeNs kBufferNs = 10 * kMs;
  constexpr int kCallbacks = 20'000;
  BeeperClock clock(kStartMonotonicNs);
  const TimeNs m = kStartMonotonicNs;
  ASSERT_EQ(clock.Start(m), 0);
  std::atomic<TimeNs> renderedNs = 0;
  std::thread callback([&] {
    // Monotonic time never passes the stall limit, so the clock always follows the
    // device.
    for (int i = 1; i <= kCallbacks; ++i) {
      const TimeNs fromNs = clock.RenderFrom(m, (i - 1) * kBufferNs);
      ASSERT_EQ(fromNs, (i - 1) * kBufferNs);
      clock.Rendered(m, i * kBufferNs);
      renderedNs.store(i * kBufferNs, std::memory_order_release);
    }
  });
  TimeNs lastNs = 0;
  while (lastNs < kCallbacks * kBufferNs) {
    const TimeNs beforeNs = renderedNs.load(std::memory_order_acquire);
    const TimeNs nowNs = clock.Now(m);
    const TimeNs afterNs = renderedNs.load(std::memory_order_acquire);
    ASSERT_GE(nowNs, lastNs) << "the clock went back";
    ASSERT_GE(nowNs, beforeNs);
    // One callback may have published before it was counted here.
    ASSERT_LE(nowNs, afterNs + kBufferNs);
    ASSERT_EQ(nowNs % kBufferNs, 0) << "a half-written base";
    lastNs = nowNs;
  }
  callback.join();
}

// The program's side of the sound queue as the machine works it: every entry is
// appended at Now() after the queue forgot what ended before Now(), waiting while the
// queue is full. The device renders with jittering callbacks on simulated time.
TEST(BeeperClock, EveryEntryTheProgramQueuesIsRenderedWhole) {
  constexpr int kRateHz = 48000;
  constexpr int kBufferSamples = 512;
  constexpr TimeNs kBufferNs = TimeNs{kBufferSamples} * kNsPerSecond / kRateHz;
  constexpr TimeNs kStepNs = (kNsPerSecond + 300) / 600;  // one tone of the title's sweep
  std::mt19937 random(20261220);
  std::uniform_int_distribution<TimeNs> jitterNs(-kBufferNs, kBufferNs);
  std::uniform_int_distribution<TimeNs> sleepNs(kMs / 2, 3 * kMs);

  SoundQueue queue;
  BeeperClock clock(kStartMonotonicNs);
  SquareWaveRenderer renderer(kRateHz);
  std::vector<int16_t> output;
  TimeNs monotonicNs = kStartMonotonicNs + 40 * kMs;  // the program ran a while first
  clock.Now(monotonicNs);
  renderer.MoveTo(clock.Start(monotonicNs));
  TimeNs nextCallbackNs = monotonicNs + 5 * kMs;
  int callbacks = 0;
  auto letTimePass = [&](TimeNs ns) {
    TimeNs untilNs = monotonicNs + ns;
    while (nextCallbackNs <= untilNs) {
      TimeNs fromNs = clock.RenderFrom(nextCallbackNs, renderer.PositionNs());
      ASSERT_EQ(fromNs, renderer.PositionNs()) << "no stall, nothing skipped";
      std::vector<int16_t> buffer(kBufferSamples);
      renderer.Render(SoundQueueReader().Unread(queue), buffer.data(), buffer.size());
      output.insert(output.end(), buffer.begin(), buffer.end());
      clock.Rendered(nextCallbackNs, renderer.PositionNs());
      ++callbacks;
      nextCallbackNs = kStartMonotonicNs + 45 * kMs + callbacks * kBufferNs + jitterNs(random);
    }
    monotonicNs = untilNs;
  };
  auto queueTone = [&](double frequencyHz, TimeNs lengthNs) {
    while (queue.Full(clock.Now(monotonicNs))) letTimePass(sleepNs(random));
    queue.Forget(clock.Now(monotonicNs));
    queue.Append(clock.Now(monotonicNs), frequencyHz, lengthNs, lengthNs, SoundKind::Tone);
  };
  for (int i = 0; i < 1000; ++i) queueTone(1050 - i, kStepNs);
  letTimePass(200 * kMs);
  queueTone(2000, 100 * kMs);  // after silence, from an idle queue
  letTimePass(300 * kMs);

  std::vector<SoundSpan> spans = FindSoundSpans(output, 24);
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_NEAR(spans[0].length(), 1000 * kStepNs * kRateHz / kNsPerSecond, 2);
  EXPECT_NEAR(spans[1].length(), 4800, 2);
}

}  // namespace
}  // namespace tfquiz::testing
