#pragma once
// The window and the sound device through the SDL module, loaded on first use from
// beside the program (a build) or from its installed place.

#include <functional>
#include <memory>
#include <ostream>

#include "frontends/sdl/window_frontend.h"
#include "host/audio/beeper_audio.h"
#include "machine/font/glyph_source.h"
#include "machine/machine.h"

namespace tfquiz {

// As RunInWindow; a module that cannot be loaded is WindowUnavailable.
int RunInWindowThroughModule(const WindowSettings& settings, const GlyphSource& glyphs,
                             const std::function<int(Machine&)>& runProgram);

// As BeeperAudio::Open, loading the module only once the sound is to be heard: a
// muted run never loads it unless unmuted. Without the module the run goes silent
// with a warning, as without a sound device.
std::unique_ptr<BeeperAudio> OpenBeeperThroughModule(bool mute, std::ostream& warnings);

}  // namespace tfquiz
