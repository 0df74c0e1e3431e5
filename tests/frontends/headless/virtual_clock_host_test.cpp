#include "frontends/headless/virtual_clock_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"

namespace tfquiz {
namespace {

// Presses one key at the first wait for a key that may last past pressAtNs, at that
// moment, and lets the clock run to the deadline of every other wait for a key.
class OneKeyHost final : public VirtualClockHost {
 public:
  OneKeyHost(int32_t startTimeOfDayCs, TimeNs pressAtNs)
      : VirtualClockHost(startTimeOfDayCs), pressAtNs_(pressAtNs) {}
  std::vector<TimeNs> keyWaitsAtNs;

 private:
  void KeyWait(Machine& machine, TimeNs deadlineNs) override {
    keyWaitsAtNs.push_back(Now());
    if (!pressed_ && deadlineNs >= pressAtNs_) {
      PassTimeUntil(pressAtNs_);
      machine.keyboard.Press("1");
      pressed_ = true;
      return;
    }
    PassTimeUntil(deadlineNs);
  }
  TimeNs pressAtNs_;
  bool pressed_ = false;
};

TEST(VirtualClockHost, TimePassesOnlyWhileTheProgramWaitsAndAtOnce) {
  OneKeyHost host(0, SecondsToNs(10));
  Machine machine(host);
  machine.Delay(2.5);
  EXPECT_EQ(host.Now(), SecondsToNs(2.5));
  machine.Pause(1);  // a wait for a key that gives up before the key comes
  EXPECT_EQ(host.Now(), SecondsToNs(3.5));
  EXPECT_EQ(machine.WaitKey(), '1');
  EXPECT_EQ(host.Now(), SecondsToNs(10)) << "pressed at its moment, not before";
  EXPECT_EQ(host.keyWaitsAtNs, (std::vector<TimeNs>{SecondsToNs(2.5), SecondsToNs(3.5)}));
}

TEST(VirtualClockHost, AWaitNeverTurnsTheClockBack) {
  OneKeyHost host(0, 0);
  Machine machine(host);
  host.SetNow(SecondsToNs(5));
  host.Pump(machine, SecondsToNs(1), WaitReason::Time);
  EXPECT_EQ(host.Now(), SecondsToNs(5));
  host.Pump(machine, kNoDeadline, WaitReason::Sound);
  EXPECT_EQ(host.Now(), SecondsToNs(5)) << "no deadline: no moment to move to";
  EXPECT_TRUE(host.keyWaitsAtNs.empty()) << "only a wait for a key may take a key";
}

TEST(VirtualClockHost, TheTimeOfDayRunsOnFromItsStartAndWrapsAtMidnight) {
  OneKeyHost host(23 * 360'000 + 59 * 6'000 + 59 * 100, 0);  // 23:59:59.00
  EXPECT_EQ(host.TimeOfDayCentiseconds(), 8'639'900);
  host.SetNow(SecondsToNs(0.5));
  EXPECT_EQ(host.TimeOfDayCentiseconds(), 8'639'950);
  host.SetNow(SecondsToNs(1.25));
  EXPECT_EQ(host.TimeOfDayCentiseconds(), 25);
}

// The sound log that the harness's dumps read: every entry queued while it is kept,
// also those the queue has forgotten since, and nothing while it is not.
TEST(VirtualClockHost, TheSoundLogKeepsWhatWasQueuedWhileItIsKept) {
  OneKeyHost host(0, kNoDeadline);
  Machine machine(host);
  machine.PlayMusic("MBT120L4CD");  // in the background: the queue runs on
  EXPECT_TRUE(host.TakeSoundLog().empty()) << "not kept yet";
  host.KeepSoundLog(true);
  machine.PlayMusic("EF");
  machine.Delay(5);  // the four notes have played out
  machine.Beep();    // the queue forgets them as it appends the beep
  std::vector<SoundEvent> log = host.TakeSoundLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].startNs, SecondsToNs(1));
  EXPECT_EQ(log[1].startNs, SecondsToNs(1.5));
  EXPECT_EQ(log[2].kind, SoundKind::WarningBeep);
  EXPECT_EQ(log[2].startNs, SecondsToNs(5));
  EXPECT_TRUE(host.TakeSoundLog().empty()) << "taken";
  host.KeepSoundLog(false);
  machine.PlayMusic("C");
  host.KeepSoundLog(true);
  EXPECT_TRUE(host.TakeSoundLog().empty());
}

}  // namespace
}  // namespace tfquiz
