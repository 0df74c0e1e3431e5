// The beeper on SDL's audio drivers: the disk driver, which writes the samples it is
// given to a file, a driver that does not exist, the dummy driver, and muting.

#include "frontends/sdl/sdl_beeper.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "host/audio/beeper_clock.h"
#include "host/audio/waveform_analysis.h"
#include "host/clock/host_clock.h"
#include "support/temporary_directory.h"

namespace tfquiz::testing {
namespace {

// What the beeper asks for; the disk driver takes it.
constexpr int kRateHz = 48000;
constexpr int64_t kBufferSamples = 512;

// Sets environment variables for the time of a test.
class ScopedEnvironment {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class DiskAudioFile {
 public:
  DiskAudioFile() {
    environment_.Set("SDL_AUDIODRIVER", "disk");
    environment_.Set("SDL_DISKAUDIOFILE", path_.string());
  }
  std::vector<int16_t> Samples() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string raw = bytes.str();
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
  }

 private:
  tfquiz::testing::TemporaryDirectory directory_;
  std::filesystem::path path_ = directory_.path() / "beeper.raw";
  ScopedEnvironment environment_;
};

// Lets the beeper's clock reach timeNs, as the program's waits do.
void WaitUntil(const BeeperAudio& beeper, TimeNs timeNs) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (beeper.Now() < timeNs && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(beeper.Now(), timeNs) << "the clock stands still";
}

int64_t FirstSampleAtOrAfter(TimeNs timeNs) {
  return (timeNs * kRateHz + kNsPerSecond - 1) / kNsPerSecond;
}

TEST(SdlBeeper, TheDiskDriverGetsEachEntryOnItsSamplesAndTheClockFollowsThem) {
  DiskAudioFile file;
  SoundQueue queue;
  std::ostringstream warnings;
  TimeNs lastReadNs = 0;
  SoundEvent first{}, second{};
  {
    auto beeper = OpenSdlBeeper(BeeperSettings{}, warnings);
    WaitUntil(*beeper, 30 * kNsPerMillisecond);
    first = queue.Append(beeper->Now(), 1760, 100 * kNsPerMillisecond, 120 * kNsPerMillisecond,
                         SoundKind::Note);
    beeper->SoundQueued(queue);
    second = queue.Append(beeper->Now(), 1000, 50 * kNsPerMillisecond, 50 * kNsPerMillisecond,
                          SoundKind::Tone);
    beeper->SoundQueued(queue);
    WaitUntil(*beeper, queue.EndNs() + 30 * kNsPerMillisecond);
    EXPECT_EQ(beeper->RestFromNs(), kNoDeadline) << "the disk driver's file would start over";
    lastReadNs = beeper->Now();
  }
  EXPECT_EQ(warnings.str(), "");
  std::vector<int16_t> samples = file.Samples();
  std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
  ASSERT_EQ(spans.size(), 2u);
  // SDL may write silent buffers while the device starts, before the first callback.
  int64_t silentStartSamples = spans[0].begin - FirstSampleAtOrAfter(first.startNs);
  EXPECT_EQ(silentStartSamples % kBufferSamples, 0) << silentStartSamples;
  EXPECT_LE(silentStartSamples, 4 * kBufferSamples);
  EXPECT_NEAR(spans[0].length(), 4800, 1);
  EXPECT_NEAR(MeasuredFrequencyHz(samples, spans[0].begin, spans[0].end, kRateHz), 1760, 2);
  EXPECT_EQ(spans[1].begin - silentStartSamples, FirstSampleAtOrAfter(second.startNs));
  EXPECT_NEAR(spans[1].length(), 2400, 1);
  // The file holds as much time as the clock told, give or take the last buffers.
  double fileSeconds = static_cast<double>(samples.size() - silentStartSamples) / kRateHz;
  EXPECT_NEAR(fileSeconds, NsToSeconds(lastReadNs), 0.05);
}

TEST(SdlBeeper, ARestingDeviceOpensAgainForTheNextEntryAndPlaysItWhole) {
  DiskAudioFile file;
  SoundQueue queue;
  std::ostringstream warnings;
  BeeperSettings settings;
  settings.restAfterNs = 20 * kNsPerMillisecond;
  settings.diskDriverRests = true;
  SoundEvent second{};
  {
    auto beeper = OpenSdlBeeper(settings, warnings);
    queue.Append(beeper->Now(), 1000, 20 * kNsPerMillisecond, 20 * kNsPerMillisecond,
                 SoundKind::Tone);
    beeper->SoundQueued(queue);
    EXPECT_EQ(beeper->RestFromNs(), queue.EndNs() + settings.restAfterNs);
    beeper->Rest();
    EXPECT_EQ(beeper->RestFromNs(), queue.EndNs() + settings.restAfterNs) << "too early to rest";
    WaitUntil(*beeper, beeper->RestFromNs());
    beeper->Rest();
    EXPECT_EQ(beeper->RestFromNs(), kNoDeadline) << "resting";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no driver thread left to wake the process";
    // The clock runs on its own meanwhile.
    TimeNs restedAtNs = beeper->Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(beeper->Now(), restedAtNs + 25 * kNsPerMillisecond);

    second = queue.Append(beeper->Now(), 2000, 40 * kNsPerMillisecond, 40 * kNsPerMillisecond,
                          SoundKind::WarningBeep);
    beeper->SoundQueued(queue);
    WaitUntil(*beeper, queue.EndNs() + 20 * kNsPerMillisecond);
  }
  EXPECT_EQ(warnings.str(), "");
  // The file was started anew by the second opening, whose first buffer begins with
  // the second entry.
  std::vector<int16_t> samples = file.Samples();
  std::vector<SoundSpan> spans = FindSoundSpans(samples, 24);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].begin % kBufferSamples, 0) << "the first sample of a callback";
  EXPECT_LE(spans[0].begin, 4 * kBufferSamples);
  EXPECT_NEAR(spans[0].length(), 1920, 1);
  EXPECT_NEAR(MeasuredFrequencyHz(samples, spans[0].begin, spans[0].end, kRateHz), 2000, 3);
}

TEST(SdlBeeper, WithoutASoundDeviceItSaysSoOnceAndKeepsTheTiming) {
  struct Case {
    const char* name;
    const char* driver;  // nullptr: muted
    bool mute;
    bool warns;
  } cases[] = {
      {"a driver that does not exist", "no-such-driver", false, true},
      {"the dummy driver", "dummy", false, false},
      {"muted", nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment environment;
    if (c.driver) environment.Set("SDL_AUDIODRIVER", c.driver);
    SoundQueue queue;
    std::ostringstream warnings;
    BeeperSettings settings;
    settings.mute = c.mute;
    auto beeper = OpenSdlBeeper(settings, warnings);
    // Nothing of SDL's audio stays behind to wake the process.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    TimeNs startNs = beeper->Now();
    EXPECT_LT(startNs, 100 * kNsPerMillisecond) << "starts near 0";
    queue.Append(startNs, 1000, 50 * kNsPerMillisecond, 50 * kNsPerMillisecond, SoundKind::Tone);
    beeper->SoundQueued(queue);
    beeper->Rest();
    // The clock moves on exactly as the monotonic clock does: its advance lies between
    // the monotonic time between the inner and the outer of the readings around it.
    TimeNs firstBeforeNs = MonotonicNs();
    TimeNs fromNs = beeper->Now();
    TimeNs firstAfterNs = MonotonicNs();
    WaitUntil(*beeper, startNs + 60 * kNsPerMillisecond);
    TimeNs secondBeforeNs = MonotonicNs();
    TimeNs toNs = beeper->Now();
    TimeNs secondAfterNs = MonotonicNs();
    EXPECT_GE(toNs - fromNs, secondBeforeNs - firstAfterNs) << "the monotonic clock";
    EXPECT_LE(toNs - fromNs, secondAfterNs - firstBeforeNs) << "the monotonic clock";
    beeper->SoundQueued(queue);
    std::string said = warnings.str();
    if (c.warns) {
      EXPECT_EQ(said.rfind("tfquiz: no sound device (", 0), 0u) << said;
      EXPECT_NE(said.find("); running silent\n"), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    } else {
      EXPECT_EQ(said, "");
    }
  }
}

}  // namespace
}  // namespace tfquiz::testing
