// The pictures cut from the atlas pages, as screens come and go: what has gone is let go of
// before another page is decoded, so that the pictures of two screens and a decoded page are
// not all held at once.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <string>

#include "SoftwareCanvas.h"

namespace gq {
namespace {

struct PictureMemory : test::SoftwareCanvas {
  int page(int image, double scale) const { return s.clips.images()[image].at.at(scale).page; }
  // A picture of the bucket `scale`, at least `min` units a side, on none of the pages of `others`.
  std::optional<int> picture(double scale, double min, std::initializer_list<int> others = {}) const {
    const auto& images = s.clips.images();
    for (std::size_t i = 0; i < images.size(); ++i) {
      auto at = images[i].at.find(scale);
      if (at == images[i].at.end() || images[i].bounds.w < min || images[i].bounds.h < min) continue;
      bool elsewhere = true;
      for (int o : others) elsewhere = elsewhere && at->second.page != page(o, scale);
      if (elsewhere) return static_cast<int>(i);
    }
    return std::nullopt;
  }
  Bitmap* show(int image) {
    auto b = std::make_unique<Bitmap>();
    b->image = image;
    b->bounds = s.clips.images()[image].bounds;
    return s.stage.addChild(std::move(b));
  }
  std::size_t bytes(int image) const {
    const auto& at = s.clips.images()[image].at.at(draw->atlasScale());
    return static_cast<std::size_t>(at.w) * at.h * 4;
  }
  // The bucket this output draws from, found with a first picture (shown, then gone); and that
  // picture.
  std::pair<double, int> bucket() {
    auto any = picture(1.0, 100);
    EXPECT_TRUE(any);
    if (!any) return {1.0, 0};
    Bitmap* first = show(*any);
    frame();
    const double scale = draw->atlasScale();
    s.stage.removeChild(first);
    frame();
    return {scale, *any};
  }
};

TEST_F(PictureMemory, APictureThatHasGoneIsLetGoOfBeforeTheNextPageIsDecoded) {
  const double scale = bucket().first;
  auto a = picture(scale, 100);
  ASSERT_TRUE(a);
  auto b = picture(scale, 100, {*a});
  ASSERT_TRUE(b) << "no two pictures on different pages";
  Bitmap* shownA = show(*a);
  frame();
  ASSERT_GE(draw->picturesHeld(), bytes(*a));

  // The screen of A goes and B's comes, within the same second: A is let go of at once.
  s.stage.removeChild(shownA);
  show(*b);
  frame();
  EXPECT_LT(draw->picturesHeld(), bytes(*a) + bytes(*b));
  EXPECT_GE(draw->picturesHeld(), bytes(*b));

  // What still shows stays: A back beside B, then a picture of a third page comes.
  show(*a);
  frame();
  auto c = picture(scale, 50, {*a, *b});
  ASSERT_TRUE(c) << "no third page";
  show(*c);
  frame();
  EXPECT_GE(draw->picturesHeld(), bytes(*a) + bytes(*b) + bytes(*c));
}

TEST_F(PictureMemory, AHiddenPictureCutAheadWaitsCompressedAndShowsUnchanged) {
  const auto [scale, first] = bucket();
  // Two pictures on a page not decoded yet, the second hidden: it is cut with the first, ahead
  // of showing.
  std::optional<int> a, b;
  const auto& images = s.clips.images();
  for (std::size_t i = 0; i < images.size() && !b; ++i) {
    auto at = images[i].at.find(scale);
    if (at == images[i].at.end() || images[i].bounds.w < 100 || images[i].bounds.h < 100 ||
        at->second.page == page(first, scale))
      continue;
    if (!a) a = static_cast<int>(i);
    else if (at->second.page == page(*a, scale)) b = static_cast<int>(i);
  }
  ASSERT_TRUE(a && b) << "no two pictures on one page";
  show(*a);
  Bitmap* hidden = show(*b);
  hidden->visible = false;
  frame();
  EXPECT_GE(draw->picturesHeld(), bytes(*a));
  EXPECT_LT(draw->picturesHeld(), bytes(*a) + bytes(*b) / 2);
  const int decodes = draw->pagesDecoded();

  hidden->visible = true;
  frame();
  EXPECT_EQ(draw->pagesDecoded(), decodes);

  // The same stage drawn by a renderer that cut both from the page.
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(other);
  {
    SdlRenderer fresh(r, s.clips, text);
    fresh.draw(s.stage, other->w, other->h);
    SDL_RenderFlush(r);
  }
  EXPECT_EQ(std::memcmp(surface->pixels, other->pixels, static_cast<std::size_t>(surface->pitch) * surface->h), 0);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(other);
}

}  // namespace
}  // namespace gq
