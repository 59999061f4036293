// Pictures kept compressed while nothing draws them at their own size: cut again from that at
// once, with the very pixels cut from their page, and no page decoded for it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "Fixture.h"
#include "runtime/sdl/AtlasSprites.h"

namespace gq {
namespace {

constexpr double kBucket = 0.75;

struct PicturePack : ::testing::Test {
  test::Services s;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 900, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::optional<AtlasSprites> sprites;

  void SetUp() override {
    ASSERT_NE(renderer, nullptr);
    sprites.emplace(renderer, s.clips);
    sprites->useScale(kBucket, nullptr);
  }
  void TearDown() override {
    sprites.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Pictures of the bucket from `minBytes` up to `maxBytes` (4 bytes a pixel), `count` at most,
  // all on the page of the first unless `anyPage`.
  std::vector<int> pictures(std::size_t minBytes, std::size_t maxBytes, std::size_t count, bool anyPage = false) const {
    std::vector<int> out;
    int page = -1;
    const auto& images = s.clips.images();
    for (std::size_t i = 0; i < images.size() && out.size() < count; ++i) {
      auto at = images[i].at.find(kBucket);
      if (at == images[i].at.end()) continue;
      const std::size_t bytes = static_cast<std::size_t>(at->second.w) * at->second.h * 4;
      if (bytes < minBytes || bytes > maxBytes || (!anyPage && page >= 0 && at->second.page != page)) continue;
      page = at->second.page;
      out.push_back(static_cast<int>(i));
    }
    return out;
  }
  static std::vector<unsigned char> pixelsOf(const AtlasSprites::Sprite& sp) {
    void* pixels;
    int pitch;
    std::vector<unsigned char> out;
    if (!sp.tex || SDL_LockTexture(sp.tex, nullptr, &pixels, &pitch) != 0) return out;
    for (int y = 0; y < sp.h; ++y) {
      const auto* row = static_cast<const unsigned char*>(pixels) + static_cast<std::size_t>(y) * pitch;
      out.insert(out.end(), row, row + static_cast<std::size_t>(sp.w) * 4);
    }
    SDL_UnlockTexture(sp.tex);
    return out;
  }
};

TEST_F(PicturePack, AShedPictureIsCutAgainFromItsCompressedPixelsUnchanged) {
  auto some = pictures(64u << 10, 1u << 20, 3);
  ASSERT_EQ(some.size(), 3u) << "no three middling pictures on one page";
  std::vector<std::vector<unsigned char>> cut;
  std::size_t raw = 0;
  for (int image : some) {
    const AtlasSprites::Sprite* sp = sprites->get(image, 1000);
    ASSERT_TRUE(sp && sp->tex);
    cut.push_back(pixelsOf(*sp));
    raw += cut.back().size();
  }
  const int decodes = sprites->pagesDecoded();
  ASSERT_EQ(sprites->bytesHeld(), raw);

  for (int image : some) sprites->shed(image, 2000);
  for (int image : some) EXPECT_EQ(sprites->get(image, 2000)->tex, nullptr);
  EXPECT_LT(sprites->bytesHeld(), raw / 2) << "not kept compressed";

  for (std::size_t i = 0; i < some.size(); ++i) {
    const AtlasSprites::Sprite* sp = sprites->recut(some[i], 3000);
    ASSERT_TRUE(sp && sp->tex);
    EXPECT_EQ(pixelsOf(*sp), cut[i]) << "picture " << some[i];
  }
  EXPECT_EQ(sprites->pagesDecoded(), decodes);
}

TEST_F(PicturePack, APictureNotDrawnForAWhileWaitsCompressedWhileItsPageStillShows) {
  auto some = pictures(64u << 10, 1u << 20, 2);
  ASSERT_EQ(some.size(), 2u);
  const int moving = some[0], still = some[1];
  for (int image : some) ASSERT_TRUE(sprites->get(image, 1000));
  for (int image : some) sprites->shed(image, 1000);
  // Both wanted at another size again: cut again, and kept whole for a while.
  for (int image : some) ASSERT_TRUE(sprites->recut(image, 1100)->tex);

  // One goes on being drawn; the other still shows, on a screen that is not drawn again.
  for (std::uint64_t now = 1200; now <= 5000; now += 100) {
    sprites->newWalk();
    sprites->shown(still, now);
    sprites->get(moving, now);
    sprites->releaseHidden(now, now, nullptr);
  }
  EXPECT_EQ(sprites->get(still, 5000)->tex, nullptr) << "an undrawn picture kept whole";
  EXPECT_NE(sprites->get(moving, 5000)->tex, nullptr);
  const int decodes = sprites->pagesDecoded();
  EXPECT_NE(sprites->recut(still, 5100)->tex, nullptr);
  EXPECT_EQ(sprites->pagesDecoded(), decodes);
}

TEST_F(PicturePack, PicturesAreCompressedAFewMegabytesAFrameAtMost) {
  // More pictures to shed at once than one frame's share of compressing: some wait.
  auto many = pictures(200u << 10, 3u << 19, 30, true);
  std::size_t total = 0;
  for (int image : many) {
    ASSERT_TRUE(sprites->get(image, 1000));
    total += sprites->get(image, 1000)->w * sprites->get(image, 1000)->h * 4u;
  }
  ASSERT_GT(total, 5u << 20) << "not enough large pictures";
  std::size_t walks = 0, left = many.size();
  while (left > 0 && walks < many.size()) {
    sprites->newWalk();
    ++walks;
    for (int image : many) sprites->shed(image, 1000);
    left = 0;
    for (int image : many) left += sprites->get(image, 1000)->tex != nullptr;
  }
  EXPECT_EQ(left, 0u);
  EXPECT_GE(walks, 2u);
}

}  // namespace
}  // namespace gq
