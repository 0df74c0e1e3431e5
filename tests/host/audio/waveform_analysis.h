#pragma once
// Measurements of a rendered beeper signal: where the sound is, and its pitch by the
// zero crossings of the square wave.

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tfquiz::testing {

// Samples [begin, end) hold sound: the first and one past the last non-zero sample.
struct SoundSpan {
  int64_t begin;
  int64_t end;
  int64_t length() const { return end - begin; }
};

// Runs of sound separated by at least minSilenceSamples samples of silence.
inline std::vector<SoundSpan> FindSoundSpans(const std::vector<int16_t>& samples,
                                             int64_t minSilenceSamples) {
  std::vector<SoundSpan> spans;
  int64_t silentRun = 0;
  for (int64_t i = 0; i < static_cast<int64_t>(samples.size()); ++i) {
    if (samples[i] == 0) {
      ++silentRun;
      continue;
    }
    if (spans.empty() || silentRun >= minSilenceSamples) {
      spans.push_back({i, i + 1});
    } else {
      spans.back().end = i + 1;
    }
    silentRun = 0;
  }
  return spans;
}

// The positions where the signal changes sign, a sample that is exactly 0 counting
// with neither side.
inline std::vector<int64_t> ZeroCrossings(const std::vector<int16_t>& samples, int64_t begin,
                                          int64_t end) {
  std::vector<int64_t> crossings;
  int lastSign = 0;
  for (int64_t i = begin; i < end; ++i) {
    int sign = samples[i] > 0 ? 1 : samples[i] < 0 ? -1 : 0;
    if (sign == 0) continue;
    if (lastSign != 0 && sign != lastSign) crossings.push_back(i);
    lastSign = sign;
  }
  return crossings;
}

// The pitch between the first and the last zero crossing inside [begin, end); 0 when
// there are fewer than three crossings.
inline double MeasuredFrequencyHz(const std::vector<int16_t>& samples, int64_t begin, int64_t end,
                                  int sampleRateHz) {
  std::vector<int64_t> crossings = ZeroCrossings(samples, begin, end);
  if (crossings.size() < 3) return 0;
  double halfPeriods = static_cast<double>(crossings.size() - 1);
  double seconds = static_cast<double>(crossings.back() - crossings.front()) / sampleRateHz;
  return halfPeriods / 2 / seconds;
}

}  // namespace tfquiz::testing
