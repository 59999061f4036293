// The software renderer's frame drawn partly by our own loops: a round played on two frames
// in step, one drawn by SDL alone and one with our loops, shows the same pixels at every
// frame; and a picture's copy at another size has the pixels SDL draws into a texture, smoothed
// or not.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>

#include "Fixture.h"
#include "SoftwareCanvas.h"
#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/SdlText.h"
#include "runtime/sdl/SoftFrame.h"

namespace gq {
namespace {

using test::LinearScaling;

// A game on an output as large as the window's, in the window's pixel format.
struct Output {
  test::Game game{11};
  SdlText text;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 900, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<SdlRenderer> draw = std::make_unique<SdlRenderer>(renderer, game.clips, text);
  Panel* board = game.board(false, true);

  explicit Output(bool ownLoops) {
    draw->setIncremental(true);
    if (ownLoops) draw->setTargetSurface(surface);
  }
  ~Output() {
    draw.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void frame() {
    draw->draw(game.stage, surface->w, surface->h);
    SDL_RenderFlush(renderer);
  }
  std::uint32_t at(int x, int y) const { return static_cast<const std::uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x]; }
};

// The first pixels of `a` and `b` that differ, none when they are the same.
testing::AssertionResult sameFrames(const Output& a, const Output& b) {
  int differing = 0;
  std::ostringstream first;
  for (int y = 0; y < a.surface->h; ++y)
    for (int x = 0; x < a.surface->w; ++x)
      if (a.at(x, y) != b.at(x, y) && ++differing <= 3)
        first << "at " << x << "," << y << ": " << std::hex << a.at(x, y) << " against " << b.at(x, y) << std::dec << "; ";
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << first.str() << differing << " pixels differ";
}

TEST(SoftFrame, ARoundLooksTheSameDrawnByOurLoopsAsBySdl) {
  LinearScaling linear;
  Output sdl(false), ours(true);
  Grid burst{};
  for (int f = 0; f < 8; ++f)
    for (int c = 0; c < 8; ++c) burst[f][c] = 1 + (f + c) % 4;
  burst[3][3] = kCannonball;
  Grid same{};
  for (auto& row : same) row.fill(2);
  // The board settling with its shadows, a clear of the whole board, its fall, then a burst
  // shaking the board, with pop-ups fading: every frame of it compared.
  struct Step {
    const Grid* board;
    std::initializer_list<std::pair<int, int>> touches;
    int frames;
  };
  for (const Step& step : {Step{nullptr, {}, 60}, Step{&same, {{0, 0}, {7, 7}}, 150}, Step{&burst, {{3, 3}}, 120}}) {
    for (Output* o : {&sdl, &ours}) {
      if (step.board) o->board->replaceBoard(*step.board);
      for (auto [f, c] : step.touches) o->game.touch(o->board, f, c);
    }
    for (int i = 0; i < step.frames; ++i) {
      for (Output* o : {&sdl, &ours}) {
        o->game.wait(1000.0 / 60);
        o->frame();
      }
      ASSERT_TRUE(sameFrames(sdl, ours)) << "frame " << i << " of a step";
    }
  }
}

TEST(SoftFrame, ACopyAtAnotherSizeHasThePixelsSdlDrawsIntoATexture) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
  std::mt19937 rng(5);
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    const int w = 47, h = 33;
    SDL_Texture* pic = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* px;
    int pitch;
    ASSERT_EQ(SDL_LockTexture(pic, nullptr, &px, &pitch), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(px) + y * pitch)[x] = rng();
    SDL_UnlockTexture(pic);
    for (auto [rect, cw, ch, mode] : {std::tuple{SDL_Rect{0, 0, w, h}, 29, 20, SDL_ScaleModeLinear},
                                      std::tuple{SDL_Rect{3, 2, 40, 30}, 61, 45, SDL_ScaleModeLinear},
                                      std::tuple{SDL_Rect{0, 0, w, h}, 29, 20, SDL_ScaleModeNearest},
                                      std::tuple{SDL_Rect{3, 2, 40, 30}, 61, 45, SDL_ScaleModeNearest}}) {
      SDL_SetTextureScaleMode(pic, mode);
      // SDL's way: the picture drawn unblended into a target texture of the copy's size.
      SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch);
      SDL_SetRenderTarget(r, target);
      SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
      SDL_RenderClear(r);
      SDL_SetTextureBlendMode(pic, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(r, pic, &rect, nullptr);
      std::vector<std::uint32_t> bySdl(static_cast<std::size_t>(cw) * ch), ours(bySdl.size());
      ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, bySdl.data(), cw * 4), 0);
      SDL_SetRenderTarget(r, nullptr);
      SDL_DestroyTexture(target);

      SDL_SetTextureBlendMode(pic, SDL_BLENDMODE_BLEND);
      SDL_Texture* copy = softframe::stretchedCopy(r, pic, rect, cw, ch);
      ASSERT_NE(copy, nullptr);
      ASSERT_EQ(SDL_LockTexture(copy, nullptr, &px, &pitch), 0);
      for (int y = 0; y < ch; ++y)
        std::memcpy(&ours[static_cast<std::size_t>(y) * cw], static_cast<Uint8*>(px) + y * pitch, cw * 4u);
      SDL_UnlockTexture(copy);
      SDL_DestroyTexture(copy);
      EXPECT_EQ(ours, bySdl) << SDL_GetPixelFormatName(format) << " to " << cw << "x" << ch
                             << (mode == SDL_ScaleModeLinear ? " smoothed" : " unsmoothed");
    }
    SDL_DestroyTexture(pic);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(out);
}

TEST(SoftFrame, TheRoomForStretchingGoesWhenNothingHasBeenStretchedForAWhile) {
  softframe::Scratch scratch;
  EXPECT_FALSE(scratch.releaseIdle(1000));
  SDL_Surface* room = scratch.take(40, 30, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(room, nullptr);
  scratch.give(room);
  EXPECT_EQ(scratch.take(20, 10, SDL_PIXELFORMAT_ARGB8888), room) << "a smaller picture uses the same room";
  scratch.give(room);
  EXPECT_TRUE(scratch.releaseIdle(5999));
  EXPECT_FALSE(scratch.releaseIdle(6000));
  // Room larger than is worth keeping goes at once.
  scratch.give(scratch.take(1000, 1000, SDL_PIXELFORMAT_ARGB8888));
  EXPECT_FALSE(scratch.releaseIdle(6001));
}

TEST(SoftFrame, LeavesToSdlWhatItCannotRead) {
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
  SDL_Texture* fixed = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
  SDL_SetTextureBlendMode(fixed, SDL_BLENDMODE_BLEND);
  SDL_Rect all{0, 0, 4, 4};
  softframe::Scratch scratch;
  EXPECT_FALSE(softframe::blend(r, out, fixed, all, all, nullptr, {255, 255, 255, 255}, scratch));
  EXPECT_EQ(softframe::stretchedCopy(r, fixed, all, 8, 8), nullptr);
  SDL_DestroyTexture(fixed);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(out);
}

}  // namespace
}  // namespace gq
