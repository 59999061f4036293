#pragma once
// The window's renderer drawing the test stage onto a canvas-sized surface with SDL's software
// renderer, for tests of what it draws and what it holds.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Fixture.h"
#include "runtime/sdl/SdlRenderer.h"  // and SDL with it
#include "runtime/sdl/SdlText.h"

namespace gq::test {

// Pictures stretched as the window stretches them, for the time of a test.
struct LinearScaling {
  LinearScaling() { SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear"); }
  ~LinearScaling() { SDL_ResetHint(SDL_HINT_RENDER_SCALE_QUALITY); }
};

struct SoftwareCanvas : ::testing::Test {
  Services s;
  SdlText text;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlRenderer> draw;

  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(Stage::kWidth), static_cast<int>(Stage::kHeight), 32,
                                             SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    draw = std::make_unique<SdlRenderer>(renderer, s.clips, text);
  }
  void TearDown() override {
    draw.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  void frame() {
    draw->draw(s.stage, surface->w, surface->h);
    SDL_RenderFlush(renderer);
  }
  std::uint32_t pixel(int x, int y) const {
    return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
  }
};

}  // namespace gq::test
