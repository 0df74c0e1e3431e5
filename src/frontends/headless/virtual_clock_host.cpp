/*
 * Keeps a clock that waits move instead of real time: Pump jumps to the deadline, or leaves a key
 * wait to the derived class's KeyWait. The same clock object serves as sound output and logs
 * queued entries.
 */
#include "frontends/headless/virtual_clock_host.h"

#include <algorithm>
#include <memory>

namespace tfquiz {

VirtualClockHost::VirtualClockHost(int32_t startTimeOfDayCs) {
  auto clock = std::make_unique<VirtualClock>();
  // Taken before the move, which gives the ownership to AttachSound.
  clock_ = clock.get();
  AttachSound(std::move(clock), startTimeOfDayCs);
}

void VirtualClockHost::VirtualClock::SoundQueued(const SoundQueue& queue) {
  // Read even when no log is kept, so that a log switched on later does not begin with old
  // entries.
  std::span<const SoundEvent> queued = reader.TakeAll(queue);
  if (keepLog) log.insert(log.end(), queued.begin(), queued.end());
}

void VirtualClockHost::KeepSoundLog(bool keep) {
  clock_->keepLog = keep;
  if (!keep) clock_->log.clear();
}

std::vector<SoundEvent> VirtualClockHost::TakeSoundLog() {
  std::vector<SoundEvent> taken;
  taken.swap(clock_->log);
  return taken;
}

void VirtualClockHost::Pump(Machine& machine, TimeNs deadlineNs, WaitReason reason) {
  if (reason == WaitReason::Key) {
    KeyWait(machine, deadlineNs);
  } else {
    PassTimeUntil(deadlineNs);
  }
}

void VirtualClockHost::PassTimeUntil(TimeNs timeNs) {
  if (timeNs != kNoDeadline) clock_->nowNs = std::max(clock_->nowNs, timeNs);
}

}  // namespace tfquiz
