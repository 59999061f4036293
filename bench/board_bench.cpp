// The board's hot paths: the move search, and a refill of the whole board (the compaction, 64
// draws, and 64 new tiles with their fall started).

#include <benchmark/benchmark.h>

#include <vector>

#include "Fixture.h"
#include "engine/BoardRules.h"
#include "util/math/Misc.h"

namespace gq {
namespace {

std::vector<Grid> randomBoards(std::size_t n, std::uint64_t seed) {
  Misc m(seed);
  std::vector<Grid> out(n);
  for (auto& g : out)
    for (auto& row : g)
      for (auto& k : row) k = static_cast<unsigned>(m.aleatorioEntero(0, 4));
  return out;
}

void BM_buscaJugadas(benchmark::State& state) {
  auto boards = randomBoards(1024, 42);
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    Move m = buscaJugadas(boards[i++ & 1023], 4);
    found += m.found();
    benchmark::DoNotOptimize(m);
  }
  state.counters["found%"] = 100.0 * found / static_cast<double>(state.iterations());
}
BENCHMARK(BM_buscaJugadas);

// The worst case for the search: a board with no move at all, so every anchor runs to the end.
void BM_buscaJugadasNoMove(benchmark::State& state) {
  Grid g{};
  for (auto& row : g) row.fill(kClock);
  for (int c = 0; c < 8; ++c) g[0][c] = 1 + c % 4;
  for (auto _ : state) benchmark::DoNotOptimize(buscaJugadas(g, 4));
}
BENCHMARK(BM_buscaJugadasNoMove);

void BM_compactAndDrawWholeBoard(benchmark::State& state) {
  test::Game game;
  Panel* p = game.board();
  for (auto _ : state) {
    for (auto& row : p->round.matriz) row.fill(kEmpty);
    ColumnCounts counts = gq::copiaMatriz(p->round.matriz);
    p->pushNewBloques(counts);
    benchmark::DoNotOptimize(p->round.matriz);
  }
}
BENCHMARK(BM_compactAndDrawWholeBoard);

// A refill as the board does it after a clear of all 64 tiles: removal, compaction, draws, 64
// new tiles built from the art and the start of their fall.
void BM_fullRefill(benchmark::State& state) {
  test::Game game;
  Panel* p = game.board();
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& row : p->bloques)
      for (Bloque* b : row)
        if (b) b->icon()->visible = false;  // as after every tile's shrink
    state.ResumeTiming();
    p->finClear();
    state.PauseTiming();
    game.wait(3000);  // let the fall and search run out before the next round
    state.ResumeTiming();
  }
}
BENCHMARK(BM_fullRefill)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gq
