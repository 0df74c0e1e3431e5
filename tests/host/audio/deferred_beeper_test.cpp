// The beeper that opens its output only when the sound is to be heard.

#include "host/audio/deferred_beeper.h"

#include <gtest/gtest.h>

#include "host/audio/beeper_clock.h"
#include "host/clock/host_clock.h"

namespace tfquiz::testing {
namespace {

// An output that tells what was asked of it.
class RecordingOutput : public BeeperAudio {
 public:
  explicit RecordingOutput(int& soundsQueued) : soundsQueued_(soundsQueued) {}
  TimeNs Now() const override { return 123; }
  void SoundQueued(const SoundQueue&) override { ++soundsQueued_; }
  void SetMuted(bool muted) override { muted_ = muted; }
  bool Muted() const override { return muted_; }

 private:
  int& soundsQueued_;
  bool muted_ = false;
};

struct Opener {
  bool available = true;
  int opened = 0;
  int soundsQueued = 0;
  TimeNs originNs = -1;
  BeeperOutputOpener Function() {
    return [this](TimeNs origin) -> std::unique_ptr<BeeperAudio> {
      ++opened;
      originNs = origin;
      if (!available) return nullptr;
      return std::make_unique<RecordingOutput>(soundsQueued);
    };
  }
};

TEST(DeferredBeeper, OpensItsOutputOnlyWhenTheSoundIsToBeHeard) {
  struct Case {
    const char* name;
    bool mute;
    bool available;
    int openedAtFirstSound;  // none before it
    bool followsOutput;      // after unmuting, the output's clock and queue
    int soundsHeard;         // hand-overs to the output: at each sound, and at unmuting
  };
  const Case cases[] = {
      {"with sound", false, true, 1, true, 2},
      {"muted", true, true, 0, true, 2},
      {"with sound, no output", false, false, 1, false, 0},
      {"muted, no output", true, false, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opener opener;
    opener.available = c.available;
    const TimeNs beforeNs = MonotonicNs();
    std::unique_ptr<BeeperAudio> beeper = OpenDeferredBeeper(c.mute, opener.Function());
    SoundQueue queue;
    EXPECT_EQ(opener.opened, 0);
    EXPECT_EQ(beeper->Muted(), c.mute);
    EXPECT_EQ(beeper->RestFromNs(), kNoDeadline);
    beeper->SoundQueued(queue);
    EXPECT_EQ(opener.opened, c.openedAtFirstSound);
    beeper->SetMuted(false);
    beeper->SetMuted(true);
    beeper->SetMuted(false);
    beeper->SoundQueued(queue);
    // Never asked twice, not even for an output that was not there.
    EXPECT_EQ(opener.opened, 1);
    // The output's clock goes on from the one kept so far: 0 when the beeper was made.
    EXPECT_GE(opener.originNs, beforeNs);
    EXPECT_LE(opener.originNs, MonotonicNs());
    EXPECT_FALSE(beeper->Muted());
    EXPECT_EQ(opener.soundsQueued, c.soundsHeard);
    if (c.followsOutput) {
      EXPECT_EQ(beeper->Now(), 123);
    } else {
      const TimeNs nowNs = beeper->Now();
      EXPECT_LE(nowNs, MonotonicNs() - opener.originNs);
    }
  }
}

TEST(DeferredBeeper, WithoutOutputItsClockRunsFromZeroAndNeverBack) {
  Opener opener;
  opener.available = false;
  std::unique_ptr<BeeperAudio> beeper = OpenDeferredBeeper(true, opener.Function());
  const TimeNs first = beeper->Now();
  EXPECT_GE(first, 0);
  EXPECT_LT(first, kNsPerSecond);
  beeper->SetMuted(false);
  EXPECT_GE(beeper->Now(), first);
}

}  // namespace
}  // namespace tfquiz::testing
