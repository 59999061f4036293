// Pictures and shapes turned and drawn many times larger than the screen, as effects that grow
// over it draw them: SDL's software renderer draws them without failing, nothing behind them
// shows through, and each part of a picture shows where it lies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "SoftwareCanvas.h"

namespace gq {
namespace {

struct HugeTurnedPicture : test::SoftwareCanvas {
  // The first picture of the atlas that is at least `min` units on each side.
  int somePicture(double min) const {
    const auto& images = s.clips.images();
    for (std::size_t i = 0; i < images.size(); ++i)
      if (images[i].bounds.w >= min && images[i].bounds.h >= min) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(HugeTurnedPicture, AShapeTurnedAndTensOfTimesTheScreenCoversIt) {
  for (double scale : {20.0, 35.0, 50.0}) {
    for (double angle : {30.0, 45.0, 120.0}) {
      SCOPED_TRACE(std::to_string(scale) + "x at " + std::to_string(angle) + " degrees");
      auto shape = std::make_unique<Shape>();
      shape->rect(-384, -640, 768, 1280, Color{200, 40, 90});
      shape->x = 384;
      shape->y = 640;
      shape->scaleX = shape->scaleY = scale;
      shape->rotation = angle;
      Shape* sh = s.stage.addChild(std::move(shape));
      frame();
      // The whole screen lies inside the turned rectangle.
      for (int y : {0, 640, 1279})
        for (int x : {0, 384, 767}) EXPECT_EQ(pixel(x, y), pixel(384, 640)) << x << "," << y;
      Uint8 r, g, b;
      SDL_GetRGB(pixel(384, 640), surface->format, &r, &g, &b);
      EXPECT_EQ(r, 200);
      EXPECT_EQ(g, 40);
      EXPECT_EQ(b, 90);
      s.stage.removeChild(sh);
    }
  }
}

TEST_F(HugeTurnedPicture, APictureTurnedAndHundredsOfTimesTheScreenShowsItsQuartersWhereTheyAre) {
  // A picture of four coloured quarters, 512 pixels by 512, made at run time.
  const SDL_Color quarter[2][2] = {{{230, 20, 20, 255}, {20, 230, 20, 255}}, {{20, 20, 230, 255}, {230, 230, 20, 255}}};
  SDL_Surface* four = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(four, nullptr);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const SDL_Color& c = quarter[y / 256][x / 256];
      static_cast<std::uint32_t*>(four->pixels)[y * four->pitch / 4 + x] = SDL_MapRGBA(four->format, c.r, c.g, c.b, c.a);
    }
  std::string bytes(2 << 20, '\0');
  SDL_RWops* out = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(SDL_SaveBMP_RW(four, out, 0), 0);
  bytes.resize(static_cast<std::size_t>(SDL_RWtell(out)));
  SDL_RWclose(out);
  SDL_FreeSurface(four);
  s.clips.setPicture("four", bytes);

  for (double times : {1.0, 8.0, 20.0, 50.0, 133.0, 300.0}) {
    for (double angle : {5.0, 30.0, 200.0}) {
      SCOPED_TRACE(std::to_string(times) + "x at " + std::to_string(angle) + " degrees");
      auto bitmap = std::make_unique<Bitmap>();
      bitmap->texture = "four";
      bitmap->bounds = {-1, -1, 2, 2};
      bitmap->x = 384;
      bitmap->y = 640;
      bitmap->rotation = angle;
      bitmap->scaleX = bitmap->scaleY = times * 1280;
      Bitmap* bm = s.stage.addChild(std::move(bitmap));
      frame();
      const double rad = angle * 3.14159265358979 / 180, cs = std::cos(rad), sn = std::sin(rad);
      // SDL's filler takes a texel at a time: only points a texel or more from the lines
      // between the quarters surely lie in one.
      const double texel = 2 * times * 1280 / 512 + 4;
      int checked = 0;
      for (int y = 5; y < 1280; y += 25)
        for (int x = 5; x < 768; x += 25) {
          Uint8 r, g, b;
          SDL_GetRGB(pixel(x, y), surface->format, &r, &g, &b);
          auto is = [&](const SDL_Color& c) { return r == c.r && g == c.g && b == c.b; };
          // Nothing of what lies behind shows through.
          EXPECT_TRUE(is(quarter[0][0]) || is(quarter[0][1]) || is(quarter[1][0]) || is(quarter[1][1]))
              << x << "," << y << ": " << int(r) << " " << int(g) << " " << int(b);
          double dx = x + 0.5 - 384, dy = y + 0.5 - 640;
          double lx = cs * dx + sn * dy, ly = -sn * dx + cs * dy;
          if (std::abs(lx) < texel || std::abs(ly) < texel) continue;
          EXPECT_TRUE(is(quarter[ly > 0][lx > 0])) << x << "," << y << ": " << int(r) << " " << int(g) << " " << int(b);
          ++checked;
        }
      if (times <= 50) {
        EXPECT_GT(checked, 100);
      }
      s.stage.removeChild(bm);
    }
  }
}

TEST_F(HugeTurnedPicture, AnAtlasPictureTurnedAndHundredsOfTimesTheScreenDraws) {
  int image = somePicture(64);
  ASSERT_GE(image, 0);
  const Rect bounds = s.clips.images()[image].bounds;
  for (double times : {20.0, 50.0, 133.0, 300.0})
    for (double angle : {5.0, 30.0, 200.0}) {
      auto bitmap = std::make_unique<Bitmap>();
      bitmap->image = image;
      bitmap->bounds = {-bounds.w / 2, -bounds.h / 2, bounds.w, bounds.h};
      bitmap->x = 384 + times;
      bitmap->y = 640 - 3 * times;
      bitmap->rotation = angle;
      bitmap->scaleX = bitmap->scaleY = times * 1280 / std::min(bounds.w, bounds.h);
      Bitmap* bm = s.stage.addChild(std::move(bitmap));
      for (int i = 0; i < 3; ++i) frame();  // the picture is cut from its page on the way
      s.stage.removeChild(bm);
    }
}

TEST_F(HugeTurnedPicture, ATurnedCircleFarLargerThanTheScreenDraws) {
  auto shape = std::make_unique<Shape>();
  shape->circle(0, 0, 100, Color{20, 200, 60});
  shape->x = 384;
  shape->y = 640;
  shape->scaleX = shape->scaleY = 400;
  shape->rotation = 30;
  s.stage.addChild(std::move(shape));
  frame();
  Uint8 r, g, b;
  SDL_GetRGB(pixel(10, 10), surface->format, &r, &g, &b);
  EXPECT_EQ(g, 200);
}

}  // namespace
}  // namespace gq
