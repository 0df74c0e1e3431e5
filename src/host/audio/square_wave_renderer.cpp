#include "host/audio/square_wave_renderer.h"

#include <algorithm>
#include <cmath>

namespace tfquiz {
namespace {

// Wide enough for hours of samples times a nanosecond count.
using Wide = __int128;

// Division rounding towards plus infinity, for either sign of the numerator.
Wide CeilDiv(Wide numerator, Wide denominator) {
  Wide quotient = numerator / denominator;
  if (numerator % denominator != 0 && numerator > 0) ++quotient;
  return quotient;
}

}  // namespace

SquareWaveRenderer::SquareWaveRenderer(int sampleRateHz, int16_t amplitude)
    : sampleRateHz_(sampleRateHz),
      amplitude_(amplitude),
      // About 80 microseconds: soft enough not to click, short against half a period
      // of the highest note.
      rampSamples_(std::max(2, (sampleRateHz + 6000) / 12000)),
      levelStep_(2.0 * amplitude / rampSamples_) {}

void SquareWaveRenderer::MoveTo(TimeNs timeNs) {
  anchorNs_ = timeNs;
  nextSample_ = 0;
  level_ = 0;
  phaseCycles_ = 0;
  wasSounding_ = false;
}

TimeNs SquareWaveRenderer::TimeOfSample(int64_t sample) const {
  return anchorNs_ + static_cast<TimeNs>(Wide{sample} * kNsPerSecond / sampleRateHz_);
}

int64_t SquareWaveRenderer::FirstSampleAtOrAfter(TimeNs timeNs) const {
  return static_cast<int64_t>(CeilDiv(Wide{timeNs - anchorNs_} * sampleRateHz_, kNsPerSecond));
}

std::optional<SquareWaveRenderer::SampleSpan> SquareWaveRenderer::Audible(
    const SoundEvent& event) const {
  // A rest is silence; so is a tone above what the sample rate can carry, which the
  // ear would not hear from the machine either.
  if (event.soundingNs <= 0 || event.frequencyHz <= 0 || event.frequencyHz * 2 >= sampleRateHz_)
    return std::nullopt;
  return SampleSpan{FirstSampleAtOrAfter(event.startNs),
                    FirstSampleAtOrAfter(event.startNs + event.soundingNs), event.frequencyHz};
}

void SquareWaveRenderer::Render(std::span<const SoundEvent> events, int16_t* samples,
                                size_t sampleCount) {
  const int64_t first = nextSample_;
  const int64_t end = nextSample_ + static_cast<int64_t>(sampleCount);
  // The entries are in time order: one pass over them goes along with the samples.
  size_t next = 0;
  std::optional<SampleSpan> span;
  auto advance = [&](int64_t sample) {
    while (!span || span->end <= sample) {
      if (next == events.size()) {
        span.reset();
        return;
      }
      span = Audible(events[next++]);
    }
  };
  for (int64_t sample = first; sample < end; ++sample) {
    advance(sample);
    bool sounding = span && span->begin <= sample;
    double target = 0;
    if (sounding) {
      // Entries that follow each other without a gap go on in phase, as the timer's
      // output does when it is given a new count.
      if (!wasSounding_) phaseCycles_ = 0;
      target = phaseCycles_ < 0.5 ? amplitude_ : -amplitude_;
      phaseCycles_ += span->frequencyHz / sampleRateHz_;
      phaseCycles_ -= std::floor(phaseCycles_);
    }
    wasSounding_ = sounding;
    level_ += std::clamp(target - level_, -levelStep_, levelStep_);
    samples[sample - first] = static_cast<int16_t>(std::lround(level_));
  }
  nextSample_ = end;
}

}  // namespace tfquiz
