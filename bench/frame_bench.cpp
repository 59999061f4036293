// The cost of an animated frame: the window's renderer on SDL's software renderer, drawing at
// 540 × 900 every frame of a clear of the whole board and its fall, and of a cannonball's burst
// (the board shaking with it), on game time at 60 frames a second. The same frames at every
// run, so that a change to the drawing shows as a change of this figure, without the window
// system's share and the noise of real time (bench/window.py measures the window as a whole).

#include <benchmark/benchmark.h>

#include <memory>

#include "Fixture.h"
#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/SdlText.h"

namespace gq {
namespace {

constexpr int kW = 540, kH = 900;
constexpr double kFrameMs = 1000.0 / 60;

struct Canvas {
  bool linear = SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // as the window draws
  SdlText text;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);  // as the window's
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<SdlRenderer> draw;
  explicit Canvas(const ClipLibrary& clips) : draw(std::make_unique<SdlRenderer>(renderer, clips, text)) {
    draw->setIncremental(true);
    draw->setTargetSurface(surface);
  }
  ~Canvas() {
    draw.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  void frame(const Stage& stage) {
    draw->draw(stage, kW, kH);
    SDL_RenderFlush(renderer);
  }
};

Grid filled(unsigned kind) {
  Grid g{};
  for (auto& row : g) row.fill(kind);
  return g;
}

Grid cannonballAt(int fila, int col) {
  Grid g{};
  for (int f = 0; f < 8; ++f)
    for (int c = 0; c < 8; ++c) g[f][c] = 1 + (f + c) % 4;
  g[fila][col] = kCannonball;
  return g;
}

// Plays `touches` on `board`, then draws `frames` frames of what follows; the time per frame,
// the game's own step included.
void animate(benchmark::State& state, const Grid& board, std::initializer_list<std::pair<int, int>> touches,
             int frames) {
  test::Game game;
  Panel* p = game.board(false, true);
  Canvas canvas(game.clips);
  auto settle = [&] {  // four seconds: every fall over
    game.wait(4000);
    canvas.frame(game.stage);
  };
  settle();
  for (auto _ : state) {
    state.PauseTiming();
    p->replaceBoard(board);
    canvas.frame(game.stage);
    state.ResumeTiming();
    for (auto [f, c] : touches) game.touch(p, f, c);
    for (int i = 0; i < frames; ++i) {
      game.wait(kFrameMs);
      canvas.frame(game.stage);
    }
    state.PauseTiming();
    settle();
    state.ResumeTiming();
  }
  // Seconds per frame (printed as "m" for milliseconds, "u" for microseconds).
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_clearAndFall(benchmark::State& state) { animate(state, filled(2), {{0, 0}, {7, 7}}, 210); }
BENCHMARK(BM_clearAndFall)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_cannonballBurst(benchmark::State& state) { animate(state, cannonballAt(3, 3), {{3, 3}}, 150); }
BENCHMARK(BM_cannonballBurst)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gq
