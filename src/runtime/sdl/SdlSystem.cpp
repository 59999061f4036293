#include "runtime/sdl/SdlSystem.h"

#include <SDL.h>
#include <SDL_image.h>

namespace gq {

SdlSystem::SdlSystem(Mode mode) {
  if (mode == Mode::Headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ok_ = SDL_Init(mode == Mode::Headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

SdlSystem::~SdlSystem() {
  if (pictures_) IMG_Quit();
  if (ok_) SDL_Quit();
}

std::string SdlSystem::error() const { return SDL_GetError(); }

void SdlSystem::startPictures() {
  IMG_Init(IMG_INIT_PNG);
  pictures_ = true;
}

std::string SdlSystem::programFolder() {
  std::string out;
  if (char* base = SDL_GetBasePath()) {
    out = base;
    SDL_free(base);
  }
  return out;
}

std::string SdlSystem::preferenceFolder(const char* organisation, const char* application) {
  std::string out;
  if (char* pref = SDL_GetPrefPath(organisation, application)) {
    out = pref;
    SDL_free(pref);
  }
  return out;
}

std::string SdlSystem::platformName() { return SDL_GetPlatform(); }

void SdlSystem::keepAwake() { SDL_DisableScreenSaver(); }

}  // namespace gq
