/*
 * Finds the SDL module on disk, loads it with dlopen and passes window and sound requests to the
 * functions in the table its entry point returns. Both requests share one cached load. They differ
 * in what a missing module means: the window throws, while sound goes on without a device.
 */
#include "app/sdl_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "frontends/sdl/sdl_module.h"
#include "host/audio/deferred_beeper.h"

namespace tfquiz {
namespace {

namespace fs = std::filesystem;

// Null with the reason when the module cannot be loaded; loaded once, never unloaded
// (the objects it made live until the end).
const SdlModule* LoadSdlModule(std::string& whyNot) {
  static const SdlModule* loaded = nullptr;
  static std::string failure;
  // A failure is remembered like a success, so later calls repeat the first reason without
  // searching again.
  if (loaded || !failure.empty()) {
    whyNot = failure;
    return loaded;
  }
  std::error_code error;
  const fs::path programDirectory = fs::read_symlink("/proc/self/exe", error).parent_path();
  // Set before the search; it remains the reason if neither place has the file.
  failure = "the window module " + std::string(kSdlModuleFileName) + " is missing";
  for (const fs::path& candidate :
       {programDirectory / kSdlModuleFileName,
        programDirectory / TF_SDL_MODULE_FROM_PROGRAM / kSdlModuleFileName}) {
    if (!fs::exists(candidate, error)) continue;
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A module that exists but does not load ends the search, which keeps dlerror's reason from
    // being replaced.
    if (!module) {
      const char* reason = dlerror();
      failure = reason ? reason : "the window module does not load";
      break;
    }
    using Entry = const SdlModule* (*)();
    if (auto entry = reinterpret_cast<Entry>(dlsym(module, kSdlModuleEntryName))) {
      loaded = entry();
      failure.clear();
    } else {
      failure = candidate.string() + " is not the window module";
    }
    break;
  }
  whyNot = failure;
  return loaded;
}

}  // namespace

int RunInWindowThroughModule(const WindowSettings& settings, const GlyphSource& glyphs,
                             const std::function<int(Machine&)>& runProgram) {
  std::string whyNot;
  const SdlModule* module = LoadSdlModule(whyNot);
  if (!module) throw WindowUnavailable(whyNot);
  return module->runInWindow(settings, glyphs, runProgram);
}

std::unique_ptr<BeeperAudio> OpenBeeperThroughModule(bool mute, std::ostream& warnings) {
  // The function object holds warnings by reference and may run later, so the stream must outlive
  // the beeper returned here.
  return OpenDeferredBeeper(
      mute, [&warnings](TimeNs originMonotonicNs) -> std::unique_ptr<BeeperAudio> {
        std::string whyNot;
        const SdlModule* module = LoadSdlModule(whyNot);
        if (!module) {
          warnings << "tfquiz: no sound device (" << whyNot << "); running silent\n";
          warnings.flush();
          return nullptr;
        }
        BeeperSettings settings;
        settings.clockOriginMonotonicNs = originMonotonicNs;
        return module->openBeeper(settings, warnings);
      });
}

}  // namespace tfquiz
