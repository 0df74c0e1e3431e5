#pragma once
// The window front end and the SDL beeper are built into a module that the program
// loads when it opens a window or starts the sound: a run without either (headless, a
// muted terminal) maps no SDL and no X11. The module hands over this table.

#include <functional>
#include <memory>
#include <ostream>

#include "frontends/sdl/sdl_beeper.h"
#include "frontends/sdl/window_frontend.h"

namespace tfquiz {

struct SdlModule {
  int (*runInWindow)(const WindowSettings& settings, const GlyphSource& glyphs,
                     const std::function<int(Machine&)>& runProgram);
  std::unique_ptr<BeeperAudio> (*openBeeper)(const BeeperSettings& settings,
                                             std::ostream& warnings);
};

// The module's file, and the one name it exports: a function returning its table.
inline constexpr const char* kSdlModuleFileName = "tfquiz-sdl.so";
inline constexpr const char* kSdlModuleEntryName = "tfquiz_sdl_module";

}  // namespace tfquiz

extern "C" const tfquiz::SdlModule* tfquiz_sdl_module();
