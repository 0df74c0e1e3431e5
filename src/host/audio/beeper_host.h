#pragma once
// The part of the machine's host that every front end shares: the machine clock, the
// time of day and the sound all come from one BeeperAudio, attached the same way by the
// window, the terminal, the page and the harness.

#include <cstdint>
#include <memory>
#include <utility>

#include "host/audio/beeper_audio.h"
#include "machine/host.h"
#include "machine/time_of_day.h"

namespace tfquiz {

class BeeperHost : public Host {
 public:
  BeeperHost() : output_(std::make_unique<NoOutput>()) {}
  // A host with its clock and sound from the start, as AttachSound gives them.
  BeeperHost(std::unique_ptr<BeeperAudio> output, int32_t timeOfDayAtZeroCs)
      : output_(std::move(output)), timeOfDayAtZeroCs_(timeOfDayAtZeroCs) {}

  // The machine's clock and sound from now on: attached before the program runs, and
  // kept until the host goes. The time of day reads timeOfDayAtZeroCs where the
  // output's clock reads 0 (it starts near 0 when the output is made).
  void AttachSound(std::unique_ptr<BeeperAudio> output, int32_t timeOfDayAtZeroCs) {
    output_ = std::move(output);
    timeOfDayAtZeroCs_ = timeOfDayAtZeroCs;
  }

  TimeNs Now() const override { return output_->Now(); }
  int32_t TimeOfDayCentiseconds() const override {
    return TimeOfDayAfter(timeOfDayAtZeroCs_, Now());
  }
  void SoundQueued(const SoundQueue& queue) override { output_->SoundQueued(queue); }

 protected:
  BeeperAudio& sound() const { return *output_; }
  // Closes the output before the host's own teardown (its sound library may go with
  // the host's); the clock stands at 0 again.
  void ReleaseSound() { output_ = std::make_unique<NoOutput>(); }
  // Turns the sound off or on again; returns whether it is off now.
  bool ToggleMute() {
    output_->SetMuted(!output_->Muted());
    return output_->Muted();
  }

 private:
  // Until an output is attached: silence, and a clock that stands at 0.
  class NoOutput : public BeeperAudio {
   public:
    TimeNs Now() const override { return 0; }
  };

  std::unique_ptr<BeeperAudio> output_;
  int32_t timeOfDayAtZeroCs_ = 0;
};

}  // namespace tfquiz
