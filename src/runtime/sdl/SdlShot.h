#pragma once
// Screenshots without a window: SDL's software renderer over a canvas-sized surface, drawn by
// the same renderer as the window, written as PNG.

#include <memory>
#include <string>

#include <SDL.h>

#include "runtime/ClipLibrary.h"
#include "runtime/Stage.h"
#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/SdlText.h"

namespace gq {

class ShotRenderer {
 public:
  ShotRenderer(const ClipLibrary& clips, SdlText& text);
  ~ShotRenderer();
  ShotRenderer(const ShotRenderer&) = delete;
  ShotRenderer& operator=(const ShotRenderer&) = delete;

  // Draws the stage at canvas size and writes it; false when it cannot.
  bool shot(const Stage& stage, const std::string& file);

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
};

}  // namespace gq
