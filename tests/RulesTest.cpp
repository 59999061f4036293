// The board's rules on bare grids: validation, the move search, compaction, score text.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "engine/BoardRules.h"

namespace gq {
namespace {

using test::gridOf;

struct PickCase {
  const char* what;
  unsigned a, b, ab, ba;  // kinds at A, B, A's row × B's column, B's row × A's column
  bool valid;
};

class Validation : public ::testing::TestWithParam<PickCase> {};

TEST_P(Validation, CornersDecide) {
  const PickCase& c = GetParam();
  Grid g{};
  for (auto& row : g) row.fill(kBlue);
  Cell A{1, 1}, B{3, 4};
  g[1][1] = c.a;
  g[3][4] = c.b;
  g[1][4] = c.ab;
  g[3][1] = c.ba;
  EXPECT_EQ(validateCorners(g, A, B), c.valid) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Corners, Validation,
    ::testing::Values(PickCase{"four reds", kRed, kRed, kRed, kRed, true},
                      PickCase{"one corner differs", kRed, kRed, kRed, kGreen, false},
                      PickCase{"four pearls", kPearl, kPearl, kPearl, kPearl, true},
                      PickCase{"three pearls and a red", kPearl, kPearl, kPearl, kRed, true},
                      PickCase{"a red and three pearls", kRed, kPearl, kPearl, kPearl, true},
                      PickCase{"pearl, red and green", kPearl, kRed, kGreen, kPearl, false},
                      PickCase{"touched pearls, two x2 coins", kPearl, kPearl, kCoins2, kCoins2, true},
                      PickCase{"touched pearls, two different extras", kPearl, kPearl, kCoins2, kClock, false},
                      PickCase{"pearl first then reds", kPearl, kRed, kRed, kRed, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Validation, ALineIsNoRectangle) {
  Grid g{};
  for (auto& row : g) row.fill(kRed);
  EXPECT_FALSE(validateCorners(g, {2, 1}, {2, 5}));  // same row
  EXPECT_FALSE(validateCorners(g, {0, 3}, {6, 3}));  // same column
  EXPECT_TRUE(validateCorners(g, {0, 3}, {6, 4}));
}

TEST(Rectangle, HalfOpenRangesWhicheverCornerComesFirst) {
  Area a = Area::between({5, 6}, {2, 1});
  EXPECT_EQ(a.filaIni, 2);
  EXPECT_EQ(a.filaFin, 6);
  EXPECT_EQ(a.colIni, 1);
  EXPECT_EQ(a.colFin, 7);
}

TEST(Search, IsNotExhaustive) {
  // (0,0) is blue; the other blue of row 0 is at (0,3); column 0 has blues at (2,0) and (5,0);
  // (2,3) is red and (5,3) blue; no pearls. The search from (0,0) tries (2,0) as the bottom-left
  // corner, fails at (2,3) and never tries (5,0), though (0,0)-(5,3) is a valid move.
  Grid g{};
  g[0] = {1, 3, 2, 1, 4, 3, 2, 4};
  g[1] = {2, 4, 3, 4, 2, 4, 3, 4};
  g[2] = {1, 2, 3, 2, 3, 4, 2, 3};
  g[3] = {3, 2, 4, 3, 2, 4, 3, 2};
  g[4] = {4, 3, 2, 4, 3, 2, 4, 3};
  g[5] = {1, 3, 4, 1, 2, 3, 4, 2};
  g[6] = {2, 4, 3, 2, 4, 3, 2, 4};
  g[7] = {3, 2, 4, 3, 2, 4, 3, 2};
  ASSERT_TRUE(validateCorners(g, {0, 0}, {5, 3}));
  Move m;
  EXPECT_FALSE(buscaEnLinea(g, 0, 0, 0, kBlue, m));
  Move found = buscaJugadas(g, 4);
  EXPECT_FALSE(found.filaIni == 0 && found.colIni == 0);
}

// A board of clocks: no clock is ever a corner, so only the jewels put on it can make moves.
Grid clocks() {
  Grid g{};
  for (auto& row : g) row.fill(kClock);
  return g;
}

TEST(Search, FindsTheFirstTopLeftCornerInReadingOrder) {
  Grid g = clocks();
  EXPECT_FALSE(buscaJugadas(g, 4).found());
  g[2][1] = g[2][5] = g[6][1] = g[6][5] = kRed;
  g[4][2] = g[4][6] = g[7][2] = g[7][6] = kGreen;
  Move m = buscaJugadas(g, 4);
  ASSERT_TRUE(m.found());
  EXPECT_EQ(m.filaIni, 2);
  EXPECT_EQ(m.colIni, 1);
  EXPECT_EQ(m.filaFin, 6);
  EXPECT_EQ(m.colFin, 5);
}

TEST(Search, APearlAsTopLeftCornerLooksOnlyForPearls) {
  Grid g = clocks();
  g[0][0] = kPearl;
  g[0][4] = g[3][0] = g[3][4] = kRed;
  ASSERT_TRUE(validateCorners(g, {0, 0}, {3, 4}));
  EXPECT_FALSE(buscaJugadas(g, 5).found());
  // Elsewhere a pearl stands in for any kind.
  g[0][0] = kRed;
  g[3][4] = kPearl;
  Move m = buscaJugadas(g, 5);
  EXPECT_TRUE(m.found());
  EXPECT_EQ(m.filaFin, 3);
  EXPECT_EQ(m.colFin, 4);
}

TEST(Compaction, SurvivorsFallInOrderAndCountsGoToTheTop) {
  Grid g = gridOf(
      "1234 1234"
      "2341 2341"
      "3412 3412"
      "4123 4123"
      "1234 1234"
      "2341 2341"
      "3412 3412"
      "4123 4123");
  // Empty a 3 × 2 block (rows 2-4, columns 1-2) and a single cell low in column 6.
  for (int r = 2; r <= 4; ++r) g[r][1] = g[r][2] = kEmpty;
  g[6][6] = kEmpty;
  Grid before = g;
  ColumnCounts counts = copiaMatriz(g);
  EXPECT_EQ(counts, (ColumnCounts{0, 3, 3, 0, 0, 0, 1, 0}));
  for (int c : {1, 2}) {
    for (int r = 0; r < 3; ++r) EXPECT_EQ(g[r][c], kEmpty);
    EXPECT_EQ(g[3][c], before[0][c]);  // the two survivors above keep their order
    EXPECT_EQ(g[4][c], before[1][c]);
    for (int r = 5; r < 8; ++r) EXPECT_EQ(g[r][c], before[r][c]);  // those below do not move
  }
  EXPECT_EQ(g[0][6], kEmpty);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(g[r][6], before[r - 1][6]);
  EXPECT_EQ(g[7][6], before[7][6]);
  EXPECT_EQ(g[5][0], before[5][0]);
}

TEST(ScoreText, NineDigitsOrMore) {
  EXPECT_EQ(formatPoints(420), "000000420");
  EXPECT_EQ(formatPoints(0), "000000000");
  EXPECT_EQ(formatPoints(123456789), "123456789");
  EXPECT_EQ(formatPoints(1234567890), "1234567890");
}

TEST(Coins, Multipliers) {
  EXPECT_EQ(getBonus(kCoins2), 2u);
  EXPECT_EQ(getBonus(kCoins4), 4u);
  EXPECT_EQ(getBonus(kCoins6), 6u);
  EXPECT_EQ(getBonus(kCoins8), 8u);
  EXPECT_EQ(getBonus(kCoins10), 10u);
  EXPECT_EQ(getBonus(kBag), 0u);
  EXPECT_EQ(getBonus(kRed), 0u);
}

}  // namespace
}  // namespace gq
