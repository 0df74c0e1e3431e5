// The closing effect on one timeline: each line repetition sent to the display
// controller, the tones that belong to it, and when each of them sounds.

#include <gtest/gtest.h>

#include "machine/devices/io_map.h"
#include "program/title_menu.h"
#include "support/timeline_host.h"

namespace tfquiz {
namespace {

using testing::TimelineEntry;

constexpr char kTitle[] = "\x90\x5E\x8B\x55\x83\x60\x83\x83\x83\x93\x83\x76";  // 真偽チャンプ

// The tones queued after one CSRFORM write, and when that write was made.
struct RepetitionStep {
  int linesMinusOne;
  TimeNs writtenAtNs;
  std::vector<SoundEvent> tones;
};

class ClosingEffectTimeline : public ::testing::Test {
 protected:
  ClosingEffectTimeline() {
    machine.SetScreenMode(84, 3, std::nullopt, std::nullopt);
    machine.PlayMusic("MBT120L4O3");
    program.questionFilePath = "TF.QST";
    host.Record(machine);
  }

  // Runs the menu with the key, then cuts the timeline after the menu's key wait into
  // CSRFORM writes with the tones that follow each.
  std::vector<RepetitionStep> ChooseAndSplit(const char* key) {
    host.PressLater(key);
    int16_t choice = 0;
    ShowTitleMenu(program, kTitle, choice);
    host.Collect();
    std::vector<RepetitionStep> steps;
    bool menuWaited = false;
    const std::vector<TimelineEntry>& timeline = host.timeline;
    for (size_t i = 0; i < timeline.size(); ++i) {
      const TimelineEntry& entry = timeline[i];
      if (entry.kind == TimelineEntry::Kind::KeyWait) {
        menuWaited = true;
      } else if (!menuWaited) {
        continue;
      } else if (entry.kind == TimelineEntry::Kind::Sound) {
        if (steps.empty()) {
          ADD_FAILURE() << "a tone before any line repetition was sent";
          steps.push_back({-1, entry.atNs, {}});
        }
        steps.back().tones.push_back(entry.sound);
      } else if (entry.access == PortAccess{PortAccess::Direction::Out, 0xA2, 0x4B}) {
        // CSRFORM: its first parameter follows at once.
        if (i + 1 >= timeline.size() || timeline[i + 1].kind != TimelineEntry::Kind::Port ||
            timeline[i + 1].access.port != 0xA0) {
          ADD_FAILURE() << "CSRFORM without its parameter";
          continue;
        }
        steps.push_back({timeline[i + 1].access.value, timeline[i + 1].atNs, {}});
        ++i;
      }
    }
    EXPECT_TRUE(menuWaited);
    return steps;
  }

  testing::TimelineHost host;
  Machine machine{host};
  BlankGlyphs glyphs;
  MachineDevices devices{machine, glyphs};
  Program program{machine};
};

TEST_F(ClosingEffectTimeline, EachRepetitionIsSentBeforeItsFiftyTonesWhichStartAfterIt) {
  std::vector<RepetitionStep> steps = ChooseAndSplit("1");
  ASSERT_EQ(steps.size(), 20u);
  // One step of the beeper's 600 Hz timer.
  const TimeNs toneNs = steps[0].tones.at(0).lengthNs;
  EXPECT_NEAR(static_cast<double>(toneNs), 1e9 / 600, 1.0);
  TimeNs nextStartNs = steps[0].writtenAtNs;  // the queue is quiet when the sweep begins
  for (size_t i = 0; i < steps.size(); ++i) {
    const RepetitionStep& step = steps[i];
    const int n = 20 - static_cast<int>(i);
    SCOPED_TRACE(::testing::Message() << "repetition " << n);
    EXPECT_EQ(step.linesMinusOne, n);
    ASSERT_EQ(step.tones.size(), 50u);
    for (size_t j = 0; j < step.tones.size(); ++j) {
      const SoundEvent& tone = step.tones[j];
      EXPECT_EQ(tone.frequencyHz, 50.0 * n + 50 - static_cast<double>(j)) << j;
      EXPECT_EQ(tone.lengthNs, toneNs) << j;
      EXPECT_EQ(tone.soundingNs, toneNs) << j;
      // Back to back, none before the write of its repetition.
      EXPECT_EQ(tone.startNs, nextStartNs) << j;
      EXPECT_GE(tone.startNs, step.writtenAtNs) << j;
      nextStartNs = tone.endNs();
    }
    // The loop runs at the pace of the sound: the queue holds 38 waiting tones beside
    // the one that sounds, so each write after the first is made when the previous
    // step's last tone finds room, 39 tones before the step's own first tone sounds.
    const TimeNs leadNs = step.tones.front().startNs - step.writtenAtNs;
    EXPECT_EQ(leadNs, i == 0 ? 0 : 39 * toneNs);
  }
}

}  // namespace
}  // namespace tfquiz
