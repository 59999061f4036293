// A picture that moves by fractions of a pixel at an unchanged size (a shaking board, a falling
// tile) covers a pixel more or less on the screen as it goes: the window draws it from its copy
// a pixel off meanwhile, rather than cutting it again to stretch it at every frame, and draws it
// at its own size once it has held still for a moment.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "Fixture.h"
#include "SoftwareCanvas.h"
#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/SdlText.h"

namespace gq {
namespace {

using test::LinearScaling;

// The window's renderer on a frame of the window's size and format, on a clock of its own.
struct Window {
  SdlText text;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 900, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<SdlRenderer> draw;
  std::uint64_t now = 1000;

  explicit Window(const ClipLibrary& clips) : draw(std::make_unique<SdlRenderer>(renderer, clips, text)) {
    draw->setIncremental(true);
    draw->setTargetSurface(surface);
    draw->setTicks([this] { return now; });
  }
  ~Window() {
    draw.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void frame(const Stage& stage) {
    draw->draw(stage, surface->w, surface->h);
    SDL_RenderFlush(renderer);
    now += 16;
  }
  bool sameAs(const Window& o) const {
    return std::memcmp(surface->pixels, o.surface->pixels, static_cast<std::size_t>(surface->pitch) * surface->h) == 0;
  }
};

// The first x from `x` on, in steps of a tenth of a unit, at which a picture whose bounds
// `r` are placed at x covers another number of the window's pixels than at `x`.
std::optional<double> nudged(double x, const Rect& r) {
  const double s = 540.0 / Stage::kWidth;
  auto covers = [&](double at) { return std::lround(s * (at + r.x + r.w)) - std::lround(s * (at + r.x)); };
  for (int k = 1; k < 20; ++k)
    if (covers(x + k * 0.1) != covers(x)) return x + k * 0.1;
  return std::nullopt;
}

// `image` shown on `stage` at its bounds.
Bitmap* show(Stage& stage, const ClipLibrary& clips, int image) {
  auto b = std::make_unique<Bitmap>();
  b->image = image;
  b->bounds = clips.images()[image].bounds;
  return stage.addChild(std::move(b));
}

// A picture of the bucket `bucket` of some size, under the size from which pictures are shed
// without a compressed copy.
std::optional<int> middling(const ClipLibrary& clips, double bucket) {
  for (std::size_t i = 0; i < clips.images().size(); ++i) {
    auto at = clips.images()[i].at.find(bucket);
    if (at != clips.images()[i].at.end() && at->second.w * at->second.h >= 200 * 200 &&
        at->second.w * at->second.h * 4 < (3 << 19))
      return static_cast<int>(i);
  }
  return std::nullopt;
}

TEST(MovingPicture, IsDrawnFromItsCopyAPixelOffAndAtItsSizeOnceStill) {
  LinearScaling linear;
  test::Services s;
  Window win(s.clips);
  // A large picture of the bucket this window draws from.
  win.frame(s.stage);
  std::optional<int> image = middling(s.clips, win.draw->atlasScale());
  ASSERT_TRUE(image);
  Bitmap* pic = show(s.stage, s.clips, *image);
  pic->x = 100.3;
  pic->y = 200.2;
  // Drawn whole frame after frame: its copy made, the picture kept compressed.
  for (int f = 0; f < 4; ++f) {
    win.draw->redrawAll();
    win.frame(s.stage);
  }
  ASSERT_LT(win.draw->picturesHeld(), static_cast<std::size_t>(pic->bounds.w * pic->bounds.h) * 4 / 2);
  const std::size_t held = win.draw->picturesHeld();
  const int decodes = win.draw->pagesDecoded();

  // Nudged so that it covers a pixel more or less: drawn from the copy, nothing cut again.
  auto x = nudged(pic->x, pic->bounds);
  ASSERT_TRUE(x);
  pic->x = *x;
  win.frame(s.stage);

  EXPECT_EQ(win.draw->picturesHeld(), held);
  EXPECT_EQ(win.draw->pagesDecoded(), decodes);
  EXPECT_GT(win.draw->redoIn(), 0);

  // It holds still: a moment later it is drawn at its own size, as a window that never saw
  // it move draws it there.
  win.now += 200;
  EXPECT_EQ(win.draw->redoIn(), 0);
  win.frame(s.stage);
  EXPECT_LT(win.draw->redoIn(), 0);
  Window still(s.clips);
  still.frame(s.stage);
  EXPECT_TRUE(win.sameAs(still));
  EXPECT_EQ(win.draw->pagesDecoded(), decodes);
}

TEST(MovingPicture, AHeadlessShotDrawsItAtItsOwnSizeAtOnce) {
  // Not drawing frame after frame, a shot has no moment after to mend a frame in.
  LinearScaling linear;
  test::Services s;
  Window win(s.clips);
  win.draw->setIncremental(false);
  win.frame(s.stage);
  std::optional<int> image = middling(s.clips, win.draw->atlasScale());
  ASSERT_TRUE(image);
  Bitmap* pic = show(s.stage, s.clips, *image);
  pic->x = 100.3;
  for (int f = 0; f < 4; ++f) win.frame(s.stage);  // not drawn frame after frame: drawn whole each time
  pic->x = *nudged(pic->x, pic->bounds);
  win.frame(s.stage);
  EXPECT_LT(win.draw->redoIn(), 0);
  Window fresh(s.clips);
  fresh.draw->setIncremental(false);
  fresh.frame(s.stage);
  EXPECT_TRUE(win.sameAs(fresh));
}

}  // namespace
}  // namespace gq
