/*
 * Picks between the platform's own SDL renderer and the software one, and makes it for a window.
 * chooseRenderer() judges beforehand, from the environment and /dev/dri; createRenderer() follows
 * that choice, then asks the live OpenGL context what it runs on and may still turn to software,
 * amending the caller's choice to match.
 */
#include "runtime/sdl/SdlVideo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace gq {

namespace {

// Whether the kernel shows a GPU: a DRM render node or card.
bool hasGpuDevice() {
  std::error_code ec;
  // With ec, a missing /dev/dri gives an empty range instead of throwing, and so counts as no GPU.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The OpenGL renderer string of the renderer's context (current after SDL_CreateRenderer).
std::string glRendererString() {
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return "";
  const unsigned char* s = getString(0x1F01);  // GL_RENDERER
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

// Matches in lower case anywhere in the string: "llvmpipe (LLVM 15)" is software, while an empty,
// unknown string counts as hardware.
bool isSoftwareRasterizer(const std::string& glRenderer) {
  std::string s = lower(glRenderer);
  for (const char* word : {"llvmpipe", "softpipe", "software rasterizer", "swrast", "swr"})
    if (s.find(word) != std::string::npos) return true;
  return false;
}

RendererChoice chooseRenderer() {
  if (const char* named = std::getenv("SDL_RENDER_DRIVER"); named && *named)
    return {named, "asked for by SDL_RENDER_DRIVER"};
  std::string platform = SDL_GetPlatform();
  if (platform != "Linux" && platform != "FreeBSD") return {"", "the platform's first choice"};
  // Empty and "0" count as unset.
  if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && std::string(soft) != "0")
    return {"software", "OpenGL is software (LIBGL_ALWAYS_SOFTWARE)"};
  if (!hasGpuDevice()) return {"software", "no GPU in /dev/dri: OpenGL would be a software rasterizer"};
  return {"", "a GPU is present"};
}

SDL_Renderer* createRenderer(SDL_Window* win, RendererChoice& choice) {
  SDL_Renderer* ren = nullptr;
  if (choice.driver == "software") {
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  } else {
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC);
    SDL_RendererInfo info{};
    // Only an unnamed choice is second-guessed: a driver the user asked for stays, even on a
    // software rasterizer. The prefix takes in "opengles2" too.
    if (ren && choice.driver.empty() && SDL_GetRendererInfo(ren, &info) == 0 && info.name &&
        std::string(info.name).rfind("opengl", 0) == 0) {
      std::string gl = glRendererString();
      if (isSoftwareRasterizer(gl)) {
        // A window holds one renderer at a time, so the first goes before its replacement is made.
        SDL_DestroyRenderer(ren);
        ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
        choice.driver = "software";
        choice.why = "OpenGL runs on " + gl + ", a software rasterizer";
      } else if (!gl.empty()) {
        choice.why += ", OpenGL on " + gl;
      }
    }
  }
  // Null is returned only when this last attempt fails too.
  if (!ren) {
    ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (ren) choice.why += "; the software renderer, the only one that works";
  }
  return ren;
}

}  // namespace gq
