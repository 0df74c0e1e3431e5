#include "frontends/sdl/output_choice.h"

#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "frontends/sdl/renderer_output.h"
#include "frontends/sdl/surface_output.h"

namespace tfquiz {
namespace {

// OpenGL drawn by a rasteriser on the processor (Mesa's llvmpipe, as on a virtual
// display or without a graphics driver) costs several times what SDL's own software
// renderer does for one texture: every frame wakes all of the rasteriser's threads.
bool DrawsOnTheProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
  if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  if (!name) return false;
  std::string_view glRenderer(reinterpret_cast<const char*>(name));
  for (std::string_view rasteriser : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (glRenderer.find(rasteriser) != std::string_view::npos) return true;
  }
  return false;
}

// Without a render node no graphics driver can draw for this user, so OpenGL would be
// the processor's rasteriser: not even tried, as making one and dropping it again
// costs more than the rest of the first frame.
bool HasRenderNode() {
  std::error_code error;
  for (std::filesystem::directory_iterator it("/dev/dri", error), end; !error && it != end;
       it.increment(error)) {
    if (it->path().filename().string().rfind("renderD", 0) == 0 &&
        access(it->path().c_str(), R_OK | W_OK) == 0) {
      return true;
    }
  }
  return false;
}

// The accelerated renderer, or the one asked for; nothing when only software would draw.
SDL_Renderer* OpenChosenRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = nullptr;
  const bool rendererAskedFor = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (rendererAskedFor || HasRenderNode()) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  } else {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (renderer && DrawsOnTheProcessor(renderer) && !rendererAskedFor) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    // Straight into the window's own pixels, not through OpenGL once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  return renderer;
}

}  // namespace

std::unique_ptr<PictureOutput> OpenPictureOutput(SDL_Window* window, PictureScaling scaling) {
  if (SDL_Renderer* renderer = OpenChosenRenderer(window))
    return std::make_unique<RendererOutput>(renderer, scaling);
  if (std::unique_ptr<SurfaceOutput> surface = SurfaceOutput::For(window, scaling)) return surface;
  SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!software) SdlUnavailable("cannot draw in the window");
  return std::make_unique<RendererOutput>(software, scaling);
}

}  // namespace tfquiz
