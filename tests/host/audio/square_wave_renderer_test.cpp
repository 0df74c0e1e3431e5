// The beeper's square wave rendered from known timelines and measured: pitch by zero
// crossings, lengths by sample counts.

#include "host/audio/square_wave_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "host/audio/waveform_analysis.h"
#include "machine/sound/music_parser.h"

namespace tfquiz::testing {
namespace {

constexpr int kRateHz = 48000;
constexpr size_t kBufferSamples = 512;

// Renders the queue from time 0 in device-sized buffers.
std::vector<int16_t> RenderTimeline(const SoundQueue& queue, double seconds, int rateHz = kRateHz,
                                    size_t bufferSamples = kBufferSamples) {
  SquareWaveRenderer renderer(rateHz);
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rateHz));
  for (size_t done = 0; done < samples.size(); done += bufferSamples) {
    renderer.Render(SoundQueueReader().Unread(queue), samples.data() + done,
                    std::min(bufferSamples, samples.size() - done));
  }
  return samples;
}

// Appends the notes of a music string at the queue's end, starting at 0.
void QueueMusic(SoundQueue& queue, std::string_view music) {
  for (const MusicNote& note : ParseMusic(music, MusicSettings{}).notes) {
    queue.Append(0, note.frequencyHz, note.soundingNs, note.lengthNs,
                 note.frequencyHz == 0 ? SoundKind::Rest : SoundKind::Note);
  }
}

TEST(SquareWaveRenderer, PlaysAOfOctave4At1760HzForSevenEighthsOfItsLength) {
  SoundQueue queue;
  QueueMusic(queue, "T120O4A4");
  std::vector<int16_t> samples = RenderTimeline(queue, 0.6);
  std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].begin, 0);
  // 0.4375 s of the 0.5 s quarter note; the last step down to 0 takes a sample more.
  EXPECT_NEAR(spans[0].end, 21000, 1);
  EXPECT_NEAR(MeasuredFrequencyHz(samples, spans[0].begin, spans[0].end, kRateHz), 1760,
              1760 * 0.001);
  EXPECT_TRUE(
      std::all_of(samples.begin() + 21002, samples.end(), [](int16_t s) { return s == 0; }));
}

TEST(SquareWaveRenderer, EveryNoteOfTheProgramsTunesHasItsPitchAndLength) {
  struct Case {
    const char* music;
    std::vector<double> frequenciesHz;
  } cases[] = {
      {"T120L4O4E4C2", {NoteFrequencyHz(4, 4), NoteFrequencyHz(4, 0)}},  // right answer
      {"T120L4O1C2", {NoteFrequencyHz(1, 0)}},                           // wrong answer
      {"T120O4L16GFEDC2",
       {NoteFrequencyHz(4, 7), NoteFrequencyHz(4, 5), NoteFrequencyHz(4, 4), NoteFrequencyHz(4, 2),
        NoteFrequencyHz(4, 0)}},  // results
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    SoundQueue queue;
    QueueMusic(queue, c.music);
    std::span<const SoundEvent> timeline = SoundQueueReader().Unread(queue);
    ASSERT_EQ(timeline.size(), c.frequenciesHz.size());
    std::vector<int16_t> samples = RenderTimeline(queue, NsToSeconds(queue.EndNs()) + 0.1);
    std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
    ASSERT_EQ(spans.size(), timeline.size());
    for (size_t i = 0; i < spans.size(); ++i) {
      SCOPED_TRACE(i);
      const SoundEvent& note = timeline[i];
      EXPECT_EQ(spans[i].begin, note.startNs * kRateHz / kNsPerSecond);
      EXPECT_NEAR(spans[i].length(), note.soundingNs * kRateHz / kNsPerSecond, 1);
      EXPECT_NEAR(MeasuredFrequencyHz(samples, spans[i].begin, spans[i].end, kRateHz),
                  c.frequenciesHz[i], c.frequenciesHz[i] * 0.002);
    }
  }
}

TEST(SquareWaveRenderer, AnEntryStartsOnTheFirstSampleAtOrAfterItsStart) {
  // Sample 1000 stands for 20833333.3 ns, sample 1001 for 20854166.7 ns.
  struct Case {
    TimeNs startNs;
    TimeNs soundingNs;
    int64_t firstSample;
    int64_t firstSilentSample;
  } cases[] = {
      {20'833'333, 10'000'000, 1000, 1480},
      {20'833'334, 10'000'000, 1001, 1481},
      {20'843'750, 10'000'000, 1001, 1481},  // halfway between two samples
      {0, 20'834, 0, 2},                     // sample 1 (20833.3 ns) still inside
      {0, 20'833, 0, 1},                     // shorter than one sample period: one sample
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startNs);
    SoundQueue queue;
    queue.Append(c.startNs, 1000, c.soundingNs, c.soundingNs, SoundKind::Tone);
    std::vector<int16_t> samples = RenderTimeline(queue, 0.05);
    std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].begin, c.firstSample);
    // The step back to silence ends within a sample after the last sounding one.
    EXPECT_GE(spans[0].end, c.firstSilentSample);
    EXPECT_LE(spans[0].end, c.firstSilentSample + 1);
  }
}

TEST(SquareWaveRenderer, TheTitlesClosingSweepLastsItsThousandStepsAndFallsInPitch) {
  // Frequencies 1050 down to 51 Hz, one step of the 600 Hz timer each, back to back.
  constexpr TimeNs kStepNs = (kNsPerSecond + 300) / 600;
  SoundQueue queue;
  std::vector<double> frequenciesHz;
  for (int a = 20; a >= 1; --a) {
    for (int b = 50; b >= 1; --b) {
      frequenciesHz.push_back(50 * a + b);
      queue.Append(0, 50 * a + b, kStepNs, kStepNs, SoundKind::Tone);
    }
  }
  std::vector<int16_t> samples = RenderTimeline(queue, 1.8);
  std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
  ASSERT_EQ(spans.size(), 1u) << "the tones follow each other without a gap";
  EXPECT_EQ(spans[0].begin, 0);
  EXPECT_NEAR(spans[0].end, 1000 * kStepNs * kRateHz / kNsPerSecond, 2);

  // Each group of 50 tones, one line of the banner's shrinking, holds as many cycles as
  // its frequencies give: the phase runs on from tone to tone.
  for (int group = 0; group < 20; ++group) {
    SCOPED_TRACE(group);
    double expectedCycles = 0;
    for (int i = 0; i < 50; ++i) expectedCycles += frequenciesHz[group * 50 + i] * kStepNs / 1e9;
    int64_t begin = (group * 50) * kStepNs * kRateHz / kNsPerSecond;
    int64_t end = (group * 50 + 50) * kStepNs * kRateHz / kNsPerSecond;
    double halfCycles = static_cast<double>(ZeroCrossings(samples, begin, end).size());
    EXPECT_NEAR(halfCycles / 2, expectedCycles, 1.0);
  }
}

TEST(SquareWaveRenderer, BufferSizesDoNotChangeTheSignal) {
  SoundQueue queue;
  QueueMusic(queue, "T120O4L16GFEDC2");
  std::vector<int16_t> whole = RenderTimeline(queue, 1.8, kRateHz, 1 << 20);
  for (size_t bufferSamples : {1u, 37u, 441u, 512u}) {
    SCOPED_TRACE(bufferSamples);
    EXPECT_EQ(RenderTimeline(queue, 1.8, kRateHz, bufferSamples), whole);
  }
}

TEST(SquareWaveRenderer, LevelChangesAreSpreadOverAFewSamples) {
  for (int rateHz : {22050, 44100, 48000, 96000}) {
    SCOPED_TRACE(rateHz);
    SoundQueue queue;
    QueueMusic(queue, "T120O4L16GFEDC2");
    std::vector<int16_t> samples = RenderTimeline(queue, 1.0, rateHz);
    SquareWaveRenderer renderer(rateHz);
    int maxStep = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
      maxStep = std::max(maxStep, std::abs(samples[i] - samples[i - 1]));
    }
    // The first sample of a note already steps up: a jump from silence never exceeds
    // one ramp step, nor does a swing between the peaks.
    EXPECT_LE(maxStep, 2 * SquareWaveRenderer::kDefaultAmplitude / renderer.rampSamples() + 1);
    EXPECT_GE(renderer.rampSamples(), 2);
    EXPECT_LE(renderer.rampSamples() * 1e6 / rateHz, 200) << "microseconds of one swing";
    EXPECT_EQ(*std::max_element(samples.begin(), samples.end()),
              SquareWaveRenderer::kDefaultAmplitude);
  }
}

TEST(SquareWaveRenderer, RestsAndTonesBeyondTheSampleRateAreSilent) {
  SoundQueue queue;
  queue.Append(0, 0, 0, 100'000'000, SoundKind::Rest);
  queue.Append(0, 30000, 100'000'000, 100'000'000, SoundKind::Tone);  // above 24 kHz
  std::vector<int16_t> samples = RenderTimeline(queue, 0.25);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
}

TEST(SquareWaveRenderer, GoesOnFromTheMomentItIsMovedTo) {
  SoundQueue queue;
  queue.Append(5'010'000'000, 1000, 10'000'000, 10'000'000, SoundKind::Tone);
  SquareWaveRenderer renderer(kRateHz);
  renderer.MoveTo(5 * kNsPerSecond);
  EXPECT_EQ(renderer.PositionNs(), 5 * kNsPerSecond);
  std::vector<int16_t> samples(2400);
  renderer.Render(SoundQueueReader().Unread(queue), samples.data(), samples.size());
  EXPECT_EQ(renderer.PositionNs(), 5 * kNsPerSecond + 50'000'000);
  std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].begin, 480);
  EXPECT_NEAR(spans[0].end, 960, 1);
}

TEST(SquareWaveRenderer, ANoteAfterSilenceStartsOnTheHighHalfOfItsPeriod) {
  SoundQueue queue;
  queue.Append(0, 1000, 10'000'000, 20'000'000, SoundKind::Tone);
  queue.Append(0, 1000, 10'000'000, 10'000'000, SoundKind::Tone);
  std::vector<int16_t> samples = RenderTimeline(queue, 0.05);
  std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
  ASSERT_EQ(spans.size(), 2u);
  for (const SoundSpan& span : spans) {
    EXPECT_GT(samples[span.begin], 0);
    EXPECT_EQ(samples[span.begin + 2], SquareWaveRenderer::kDefaultAmplitude);
  }
  // Both are the same wave from their first sample.
  EXPECT_TRUE(std::equal(samples.begin() + spans[0].begin, samples.begin() + spans[0].end,
                         samples.begin() + spans[1].begin));
}

}  // namespace
}  // namespace tfquiz::testing
