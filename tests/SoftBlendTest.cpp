// The frame's own blending loops against SDL's blitters: the same pixels, byte for byte, for
// every kind of picture pixel (none, some and all alpha), at full strength, tinted and fainter.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "runtime/sdl/SoftBlend.h"

namespace gq {
namespace {

struct Surface {
  SDL_Surface* s;
  Surface(int w, int h, Uint32 format) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
  ~Surface() { SDL_FreeSurface(s); }
  std::uint32_t* row(int y) const { return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch); }
};

// Pixels of every sort a picture has: transparent, opaque, and everything between, with a run of
// the same alpha now and then.
void fillRandom(const Surface& p, std::mt19937& rng) {
  for (int y = 0; y < p.s->h; ++y)
    for (int x = 0; x < p.s->w; ++x) {
      std::uint32_t v = rng();
      switch (rng() % 4) {
        case 0: v &= 0x00ffffffu; break;
        case 1: v |= 0xff000000u; break;
        default: break;
      }
      p.row(y)[x] = v;
    }
}

struct Case {
  Uint32 src;
  Uint8 r, g, b, a;
};

class SoftBlendTest : public ::testing::TestWithParam<Case> {};

TEST_P(SoftBlendTest, GivesSdlsPixels) {
  const Case c = GetParam();
  ASSERT_TRUE(softblend::handles(c.src, SDL_PIXELFORMAT_RGB888));
  std::mt19937 rng(c.src ^ (c.r << 24 | c.g << 16 | c.b << 8 | c.a));
  // Odd sizes and a picture drawn at an offset inside a larger frame: rows start anywhere.
  const int w = 37, h = 23;
  Surface pic(w, h, c.src), bySdl(61, 40, SDL_PIXELFORMAT_RGB888), ours(61, 40, SDL_PIXELFORMAT_RGB888);
  fillRandom(pic, rng);
  fillRandom(bySdl, rng);
  std::memcpy(ours.s->pixels, bySdl.s->pixels, static_cast<std::size_t>(bySdl.s->pitch) * bySdl.s->h);

  SDL_SetSurfaceBlendMode(pic.s, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceColorMod(pic.s, c.r, c.g, c.b);
  SDL_SetSurfaceAlphaMod(pic.s, c.a);
  SDL_Rect at{13, 9, w, h};
  ASSERT_EQ(SDL_BlitSurface(pic.s, nullptr, bySdl.s, &at), 0);
  softblend::blend(pic.s->pixels, pic.s->pitch, c.src, ours.row(9) + 13, ours.s->pitch, w, h, c.r, c.g, c.b, c.a);

  int differing = 0;
  for (int y = 0; y < bySdl.s->h; ++y)
    for (int x = 0; x < bySdl.s->w; ++x)
      if (bySdl.row(y)[x] != ours.row(y)[x] && ++differing <= 3)
        ADD_FAILURE() << "at " << x << "," << y << ": SDL " << std::hex << bySdl.row(y)[x] << ", ours " << ours.row(y)[x];
  EXPECT_EQ(differing, 0);
}

// Over a fill the picture covers, the frame is not read: the same pixels as SDL's fill, then
// its blit.
TEST_P(SoftBlendTest, OverAFillGivesSdlsPixels) {
  const Case c = GetParam();
  std::mt19937 rng(c.src + c.a);
  const int w = 29, h = 17;
  Surface pic(w, h, c.src), bySdl(40, 30, SDL_PIXELFORMAT_RGB888), ours(40, 30, SDL_PIXELFORMAT_RGB888);
  fillRandom(pic, rng);
  fillRandom(bySdl, rng);
  std::memcpy(ours.s->pixels, bySdl.s->pixels, static_cast<std::size_t>(bySdl.s->pitch) * bySdl.s->h);
  SDL_Rect at{5, 6, w, h};
  const Uint32 fill = SDL_MapRGBA(bySdl.s->format, 8, 10, 24, 255);
  SDL_FillRect(bySdl.s, &at, fill);
  SDL_SetSurfaceBlendMode(pic.s, SDL_BLENDMODE_BLEND);
  SDL_SetSurfaceColorMod(pic.s, c.r, c.g, c.b);
  SDL_SetSurfaceAlphaMod(pic.s, c.a);
  ASSERT_EQ(SDL_BlitSurface(pic.s, nullptr, bySdl.s, &at), 0);
  softblend::blend(pic.s->pixels, pic.s->pitch, c.src, ours.row(6) + 5, ours.s->pitch, w, h, c.r, c.g, c.b, c.a, &fill);
  for (int y = 0; y < bySdl.s->h; ++y)
    for (int x = 0; x < bySdl.s->w; ++x) ASSERT_EQ(bySdl.row(y)[x], ours.row(y)[x]) << "at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Pictures, SoftBlendTest,
                         ::testing::Values(Case{SDL_PIXELFORMAT_ARGB8888, 255, 255, 255, 255},
                                           Case{SDL_PIXELFORMAT_ABGR8888, 255, 255, 255, 255},
                                           Case{SDL_PIXELFORMAT_ARGB8888, 0, 0, 0, 77},       // a shadow
                                           Case{SDL_PIXELFORMAT_ABGR8888, 0, 0, 0, 77},
                                           Case{SDL_PIXELFORMAT_ARGB8888, 255, 255, 255, 128},  // fading
                                           Case{SDL_PIXELFORMAT_ABGR8888, 255, 255, 255, 1},
                                           Case{SDL_PIXELFORMAT_ARGB8888, 255, 40, 40, 255},    // tinted
                                           Case{SDL_PIXELFORMAT_ABGR8888, 200, 255, 90, 254}));

TEST(SoftBlend, TakesOnlyTheFramesItKnows) {
  EXPECT_FALSE(softblend::handles(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888));
  EXPECT_FALSE(softblend::handles(SDL_PIXELFORMAT_RGBA8888, SDL_PIXELFORMAT_RGB888));
  EXPECT_FALSE(softblend::handles(SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_RGB888));
}

}  // namespace
}  // namespace gq
