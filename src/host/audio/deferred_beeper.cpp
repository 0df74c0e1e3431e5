/*
 * Hands beeper calls to a real output once one exists, and until then answers from its own clock
 * and mute flag. SoundQueued and SetMuted both lead to OpenOutput, which asks the opener at most
 * once. Both clocks start from originNs_, so time runs on across the switch.
 */
#include "host/audio/deferred_beeper.h"

#include <utility>

#include "host/audio/beeper_clock.h"
#include "host/clock/host_clock.h"

namespace tfquiz {
namespace {

class DeferredBeeper : public BeeperAudio {
 public:
  // originNs_ must stay declared before clock_, which is built from it.
  DeferredBeeper(bool mute, BeeperOutputOpener open)
      : open_(std::move(open)), originNs_(MonotonicNs()), clock_(originNs_), muted_(mute) {}

  TimeNs Now() const override { return output_ ? output_->Now() : clock_.Now(MonotonicNs()); }
  void SoundQueued(const SoundQueue& queue) override {
    queue_ = &queue;
    if (!output_ && !muted_) OpenOutput();
    if (output_) output_->SoundQueued(queue);
  }
  TimeNs RestFromNs() const override { return output_ ? output_->RestFromNs() : kNoDeadline; }
  void Rest() override {
    if (output_) output_->Rest();
  }
  void SetMuted(bool muted) override {
    if (output_) {
      output_->SetMuted(muted);
      return;
    }
    muted_ = muted;
    if (muted) return;
    OpenOutput();
    // What was queued while muted and still lies ahead is heard.
    if (output_ && queue_) output_->SoundQueued(*queue_);
  }
  bool Muted() const override { return output_ ? output_->Muted() : muted_; }

 private:
  // Both callers come here only with muted_ false, so the opener needs no mute state. After a null
  // result muted_ goes on answering Muted().
  void OpenOutput() {
    if (tried_) return;
    tried_ = true;
    output_ = open_(originNs_);
  }

  BeeperOutputOpener open_;
  TimeNs originNs_;
  // Mutable because reading the time also records the latest value given out.
  mutable BeeperClock clock_;
  std::unique_ptr<BeeperAudio> output_;
  const SoundQueue* queue_ = nullptr;  // the machine's, once it has queued
  bool muted_;
  bool tried_ = false;  // an output that could not be opened is not asked for again
};

}  // namespace

std::unique_ptr<BeeperAudio> OpenDeferredBeeper(bool mute, BeeperOutputOpener open) {
  return std::make_unique<DeferredBeeper>(mute, std::move(open));
}

std::unique_ptr<BeeperAudio> OpenSilentBeeper(bool mute) {
  return OpenDeferredBeeper(mute, [](TimeNs) { return nullptr; });
}

}  // namespace tfquiz
