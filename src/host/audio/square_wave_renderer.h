#pragma once
// The beeper's voice: renders the sound queue's timeline as a square wave, sample after
// sample. Sample k of the output stands for the moment anchor + k / sampleRateHz on the
// machine clock; an entry sounds on exactly the samples whose moments fall inside its
// sounding time, and every change of level is spread over a few samples, so that notes
// start and stop on their sample without a click.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "machine/sound/sound_queue.h"
#include "machine/time_units.h"

namespace tfquiz {

class SquareWaveRenderer {
 public:
  // A moderate level: the square wave carries a lot of energy for its peak.
  static constexpr int16_t kDefaultAmplitude = 6000;

  explicit SquareWaveRenderer(int sampleRateHz, int16_t amplitude = kDefaultAmplitude);

  int sampleRateHz() const { return sampleRateHz_; }
  // Samples a full swing from one peak to the other takes.
  int rampSamples() const { return rampSamples_; }

  // Goes on from timeNs, from silence.
  void MoveTo(TimeNs timeNs);
  // The moment of the next sample to be rendered.
  TimeNs PositionNs() const { return TimeOfSample(nextSample_); }

  // Renders the next sampleCount samples of the timeline that events (in the order
  // queued) make up. Allocates nothing, so that the audio callback may call it.
  void Render(std::span<const SoundEvent> events, int16_t* samples, size_t sampleCount);

 private:
  // One entry's sounding samples, [begin, end).
  struct SampleSpan {
    int64_t begin;
    int64_t end;
    double frequencyHz;
  };
  // The samples on which event sounds; nothing for one that is not heard.
  std::optional<SampleSpan> Audible(const SoundEvent& event) const;
  TimeNs TimeOfSample(int64_t sample) const;
  // The first sample whose moment is at or after timeNs.
  int64_t FirstSampleAtOrAfter(TimeNs timeNs) const;

  int sampleRateHz_;
  int16_t amplitude_;
  int rampSamples_;
  double levelStep_;  // the most the level moves in one sample

  TimeNs anchorNs_ = 0;
  int64_t nextSample_ = 0;
  double level_ = 0;
  double phaseCycles_ = 0;  // within the current period, 0 to 1
  bool wasSounding_ = false;
};

}  // namespace tfquiz
