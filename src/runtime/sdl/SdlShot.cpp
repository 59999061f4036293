/*
 * Draws a stage into a memory surface and saves it as PNG; if setup fails at some step, draw_
 * stays null and shot returns false.
 */
#include "runtime/sdl/SdlShot.h"

#include <SDL_image.h>

namespace gq {

ShotRenderer::ShotRenderer(const ClipLibrary& clips, SdlText& text) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(Stage::kWidth), static_cast<int>(Stage::kHeight), 32,
                                            SDL_PIXELFORMAT_RGBA32);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_) draw_ = std::make_unique<SdlRenderer>(renderer_, clips, text);
}

ShotRenderer::~ShotRenderer() {
  // Users go before what they use: draw_, renderer, surface.
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool ShotRenderer::shot(const Stage& stage, const std::string& file) {
  if (!draw_) return false;
  draw_->draw(stage, surface_->w, surface_->h);
  // Queued draw commands must reach the surface before it is read.
  SDL_RenderFlush(renderer_);
  return IMG_SavePNG(surface_, file.c_str()) == 0;
}

}  // namespace gq
