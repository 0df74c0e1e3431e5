#include "frontends/sdl/window_frontend.h"

#include <SDL.h>

#include <iostream>
#include <string>

#include "frontends/sdl/window_host.h"
#include "host/audio/beeper_audio.h"
#include "host/clock/host_clock.h"
#include "host/signals/termination_signals.h"
#include "machine/exit_status.h"

namespace tfquiz {

int RunInWindow(const WindowSettings& settings, const GlyphSource& glyphs,
                const std::function<int(Machine&)>& runProgram) {
  // Everything below is undone in reverse order on every way out: the machine, the
  // signal handlers, then the host with its sound device and SDL itself.
  WindowHost host(settings, glyphs, std::cerr);
  TerminationSignals signals(
      [&host](int signalNumber) { host.RequestExit(exit_status::ForSignal(signalNumber)); });
  Machine machine(host);
  host.AttachSound(BeeperAudio::Open(settings.mute, std::cerr), LocalTimeOfDayCentiseconds());
  return runProgram(machine);
}

}  // namespace tfquiz
