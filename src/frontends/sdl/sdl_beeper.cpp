// The beeper on an SDL audio device. The program's thread hands each entry of the sound
// queue to the callback through a ring; the callback keeps what it plays in its own
// fixed store and renders it from its own thread, neither allocating nor locking what
// the program uses.

#include "frontends/sdl/sdl_beeper.h"

#include <SDL.h>
#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "host/audio/beeper_clock.h"
#include "host/audio/sound_event_ring.h"
#include "host/audio/square_wave_renderer.h"
#include "host/clock/host_clock.h"
#include "host/text/control_escapes.h"

namespace tfquiz {
namespace {

constexpr int kWantedSampleRateHz = 48000;
constexpr Uint16 kWantedBufferSamples = 512;  // about 11 ms

extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library reports every failed lookup of a device on standard error by itself,
// many lines for one missing sound card; the line that tells the user is ours. Reaches
// the library that SDL has loaded already, if it has.
void QuietenAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) return;
  using MessageHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetMessageHandler = int (*)(MessageHandler);
  if (auto set = reinterpret_cast<SetMessageHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&IgnoreAlsaMessage);
  }
  dlclose(alsa);
}

bool DriverIs(std::string_view name) {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && name == driver;
}

class SdlBeeper : public BeeperAudio {
 public:
  SdlBeeper(const BeeperSettings& settings, std::ostream& warnings)
      : settings_(settings),
        warnings_(warnings),
        clock_(settings.clockOriginMonotonicNs.value_or(MonotonicNs())) {}
  SdlBeeper(const SdlBeeper&) = delete;
  SdlBeeper& operator=(const SdlBeeper&) = delete;

  ~SdlBeeper() override { StopSubsystem(); }

  void Start() {
    muted_ = settings_.mute;
    if (settings_.mute || !StartSubsystem()) return;
    // Asked for by name: silence on purpose. Its pace is only roughly that of a real
    // device, so the monotonic clock keeps the timing.
    if (DriverIs("dummy")) {
      StopSubsystem();
      return;
    }
    mayRest_ = settings_.diskDriverRests || !DriverIs("disk");
    OpenDevice();
  }

  TimeNs Now() const override { return clock_.Now(MonotonicNs()); }

  void SoundQueued(const SoundQueue& queue) override {
    queue_ = &queue;
    if (device_ == 0 && resting_) {
      resting_ = false;
      if (StartSubsystem()) OpenDevice();
    }
    HandOverQueued();
  }

  TimeNs RestFromNs() const override {
    if (device_ == 0 || !mayRest_) return kNoDeadline;
    return (queue_ ? queue_->EndNs() : 0) + settings_.restAfterNs;
  }

  void SetMuted(bool muted) override {
    muted_ = muted;
    // Started muted, no device was opened: open one now, as after a rest.
    if (!muted && settings_.mute) {
      settings_.mute = false;
      Start();
    }
  }

  bool Muted() const override { return muted_; }

  void Rest() override {
    if (device_ == 0 || !mayRest_ || Now() < RestFromNs()) return;
    CloseDevice();
    clock_.Stop(MonotonicNs());
    // All of SDL's audio: a driver may keep a thread of its own that looks for new
    // devices now and then.
    StopSubsystem();
    resting_ = true;
  }

 private:
  bool StartSubsystem() {
    if (subsystemStarted_) return true;
    // A terminal front end has its own use for these signals, and the window its own
    // handlers; SDL must not take them over.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "tfquiz");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      GoSilent(SDL_GetError());
      return false;
    }
    subsystemStarted_ = true;
    if (DriverIs("alsa")) QuietenAlsa();
    return true;
  }

  void StopSubsystem() {
    CloseDevice();
    if (!subsystemStarted_) return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  void OpenDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = kWantedSampleRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kWantedBufferSamples;
    wanted.callback = &SdlBeeper::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // SDL can start a driver (ALSA without a sound server) and then fail to open it.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      GoSilent(SDL_GetError());
      return;
    }
    // The callback is not running yet: the device starts paused.
    if (!renderer_ || renderer_->sampleRateHz() != obtained.freq) renderer_.emplace(obtained.freq);
    renderer_->MoveTo(clock_.Start(MonotonicNs()));
    ring_.Clear();
    playingCount_ = 0;
    handedOver_.StartOver();
    HandOverQueued();
    SDL_PauseAudioDevice(device_, 0);
  }

  void CloseDevice() {
    if (device_ == 0) return;
    // Returns once the callback has finished for good.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

  void GoSilent(const char* reason) {
    if (!warned_) {
      // The reason may quote outside text (the driver named in SDL_AUDIODRIVER).
      warnings_ << "tfquiz: no sound device ("
                << (reason && *reason ? EscapeControls(reason) : "unknown reason")
                << "); running silent\n";
      warnings_.flush();
      warned_ = true;
    }
    clock_.Stop(MonotonicNs());
    // The audio subsystem stays until the end: quitting it waits for the driver's
    // thread that looks for new devices, which ALSA's wakes only every 100 ms, and the
    // program's first frame would wait with it.
    CloseDevice();
  }

  // The program's side: pushes the entries queued since the last hand-over, as many as
  // the ring takes (the rest at the next).
  void HandOverQueued() {
    if (device_ == 0 || !queue_) return;
    size_t pushed = 0;
    for (const SoundEvent& event : handedOver_.Unread(*queue_)) {
      if (!ring_.Push(event)) break;
      ++pushed;
    }
    handedOver_.Take(*queue_, pushed);
  }

  // The callback's side: takes what the ring holds into its own store, after dropping
  // what has sounded before fromNs.
  void TakeHandedOver(TimeNs fromNs) {
    size_t kept = 0;
    for (size_t i = 0; i < playingCount_; ++i) {
      const SoundEvent& event = playing_[i];
      if (event.startNs + event.soundingNs > fromNs) playing_[kept++] = event;
    }
    playingCount_ = kept;
    SoundEvent event{};
    while (playingCount_ < playing_.size() && ring_.Pop(event)) playing_[playingCount_++] = event;
  }

  static void SDLCALL Callback(void* userdata, Uint8* stream, int byteCount) {
    auto& self = *static_cast<SdlBeeper*>(userdata);
    TimeNs monotonicNs = MonotonicNs();
    TimeNs fromNs = self.clock_.RenderFrom(monotonicNs, self.renderer_->PositionNs());
    if (fromNs != self.renderer_->PositionNs()) self.renderer_->MoveTo(fromNs);
    self.TakeHandedOver(fromNs);
    self.renderer_->Render(std::span<const SoundEvent>(self.playing_.data(), self.playingCount_),
                           reinterpret_cast<int16_t*>(stream),
                           static_cast<size_t>(byteCount) / sizeof(int16_t));
    self.clock_.Rendered(monotonicNs, self.renderer_->PositionNs());
    // Muted, the samples are played all the same, as silence: the clock keeps to them.
    if (self.muted_) std::memset(stream, 0, static_cast<size_t>(byteCount));
  }

  const SoundQueue* queue_ = nullptr;  // the machine's, once it has queued
  BeeperSettings settings_;
  std::ostream& warnings_;
  mutable BeeperClock clock_;
  std::optional<SquareWaveRenderer> renderer_;  // touched by the callback while a device is open
  SoundEventRing ring_;
  SoundQueueReader handedOver_;  // up to the entries pushed into the ring
  // The callback's own: what it plays, in the order queued.
  std::array<SoundEvent, SoundEventRing::kCapacity> playing_{};
  size_t playingCount_ = 0;
  SDL_AudioDeviceID device_ = 0;
  bool subsystemStarted_ = false;
  bool mayRest_ = false;
  bool resting_ = false;
  bool warned_ = false;
  std::atomic<bool> muted_{false};  // read by the callback
};

}  // namespace

std::unique_ptr<BeeperAudio> OpenSdlBeeper(const BeeperSettings& settings, std::ostream& warnings) {
  auto beeper = std::make_unique<SdlBeeper>(settings, warnings);
  beeper->Start();
  return beeper;
}

std::unique_ptr<BeeperAudio> BeeperAudio::Open(bool mute, std::ostream& warnings) {
  BeeperSettings settings;
  settings.mute = mute;
  return OpenSdlBeeper(settings, warnings);
}

}  // namespace tfquiz
