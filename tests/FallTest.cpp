// The fall as it is seen: tiles of one column never overlap while they fall, whatever their
// random glide times, and every tile still reaches its cell before the fall's end.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Fixture.h"

namespace gq {
namespace {

using test::Game;
using test::gridOf;

// Every frame of the fall, in each column, the tiles that show on the board lie a whole cell
// apart or more. Returns the worst overlap seen, in board units (0 when none).
double worstOverlap(Game& g, Panel* p, double ms) {
  double worst = 0;
  for (double t = 0; t < ms; t += 4) {
    g.wait(4);
    for (int c = 0; c < Panel::maxTiles; ++c) {
      std::vector<double> ys;
      for (int f = 0; f < Panel::maxTiles; ++f)
        if (Bloque* b = p->bloques[f][c]; b && b->y + Panel::fw / 2 > 0) ys.push_back(b->y);
      std::sort(ys.begin(), ys.end());
      for (std::size_t i = 1; i < ys.size(); ++i) worst = std::max(worst, Panel::fw - (ys[i] - ys[i - 1]));
    }
  }
  return worst;
}

struct FallCase {
  const char* what;
  std::uint64_t seed;
  int fa, ca, fb, cb;  // the corners of the clear, or -1 for a whole new board
};

const char* kOnes =
    "1166 6611"
    "1166 6611"
    "1166 6611"
    "1166 6611"
    "1166 6611"
    "1166 6611"
    "1166 6611"
    "1166 6611";

class FallOverlap : public ::testing::TestWithParam<FallCase> {};

TEST_P(FallOverlap, TilesOfAColumnNeverOverlapAndAllLandInTheirCells) {
  const FallCase& k = GetParam();
  Game g(k.seed);
  Panel* p = g.board();
  g.wait(100);
  if (k.fa < 0) {
    p->newPanel();
  } else {
    p->replaceBoard(gridOf(kOnes));
    g.touch(p, k.fa, k.ca);
    g.touch(p, k.fb, k.cb);
    ASSERT_TRUE(p->animating) << k.what;
  }
  EXPECT_LT(worstOverlap(g, p, 2200), 0.5) << k.what;
  for (int f = 0; f < Panel::maxTiles; ++f)
    for (int c = 0; c < Panel::maxTiles; ++c) {
      ASSERT_NE(p->bloques[f][c], nullptr);
      EXPECT_DOUBLE_EQ(p->bloques[f][c]->y, Panel::cellCenter(f, c).y) << k.what << " " << f << "," << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Fall, FallOverlap,
                         ::testing::Values(FallCase{"whole board, seed 11", 11, -1, 0, 0, 0},
                                           FallCase{"whole board, seed 3", 3, -1, 0, 0, 0},
                                           FallCase{"two whole columns", 5, 0, 0, 7, 1},
                                           FallCase{"two whole columns, seed 9", 9, 0, 6, 7, 7},
                                           FallCase{"a block in the middle", 7, 3, 1, 5, 6},
                                           FallCase{"the top two rows", 13, 0, 0, 1, 7}));

}  // namespace
}  // namespace gq
