// The entry of the SDL module (built into it alone, not into the front end's library).

#include "frontends/sdl/sdl_module.h"

extern "C" __attribute__((visibility("default"))) const tfquiz::SdlModule* tfquiz_sdl_module() {
  static const tfquiz::SdlModule module{&tfquiz::RunInWindow, &tfquiz::OpenSdlBeeper};
  return &module;
}
