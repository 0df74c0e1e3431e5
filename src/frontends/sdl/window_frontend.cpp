#include "frontends/sdl/window_frontend.h"

#include <iostream>

#include "frontends/sdl/window_host.h"
#include "host/audio/beeper_audio.h"
#include "host/signals/termination_signals.h"
#include "machine/exit_status.h"

namespace tfquiz {
namespace {

// The host follows the beeper's clock for as long as the beeper lives.
class AudioInUse {
 public:
  AudioInUse(WindowHost& host, BeeperAudio& audio) : host_(host) { host_.UseAudio(&audio); }
  ~AudioInUse() { host_.UseAudio(nullptr); }
  AudioInUse(const AudioInUse&) = delete;
  AudioInUse& operator=(const AudioInUse&) = delete;

 private:
  WindowHost& host_;
};

}  // namespace

int RunInWindow(const WindowSettings& settings, const GlyphSource& glyphs,
                const std::function<int(Machine&)>& runProgram) {
  // Everything below is undone in reverse order on every way out: the sound device
  // before the machine whose queue it plays, the signal handlers, then SDL itself.
  WindowHost host(settings, glyphs, std::cerr);
  TerminationSignals signals(
      [&host](int signalNumber) { host.RequestExit(exit_status::ForSignal(signalNumber)); });
  Machine machine(host);
  std::unique_ptr<BeeperAudio> audio = BeeperAudio::Open(machine.sound, settings.mute, std::cerr);
  AudioInUse audioInUse(host, *audio);
  return runProgram(machine);
}

}  // namespace tfquiz
