// The round's rules on bare state: whole clears, blasts and touched cannonballs played with no
// tile, no tween and no root, checked against what each must take, score and show.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "engine/Levels.h"
#include "engine/Round.h"
#include "runtime/KeyValueStore.h"
#include "util/math/Misc.h"

namespace gq {
namespace {

using test::gridOf;

// A round on a memory profile and a clock that stands still unless a test moves it.
struct Bare {
  MemoryStore store;
  PlayerData profile{store};
  Misc misc{3};
  double clock = 100000;
  Round round;

  explicit Bare(bool comboMode = false, RoundItems items = {})
      : round(Round::Setup{comboMode ? 6000u : 60000u, 86, comboMode, items}, misc, profile, [this] { return clock; }) {
    round.start();
  }
};

// Rows of clocks keep every test's rectangle apart from the rest (a clock is never a corner).
constexpr const char* kClocks = "6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666";

struct OutcomeCase {
  const char* what;
  const char* grid;
  Cell first, second;
  std::int64_t points;
  unsigned multiplier, seconds, extraPoints, taken;
  bool explodes, cannonball;
  const char* popup;
};

class Outcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcomes, OneClearTakesScoresAndShows) {
  const OutcomeCase& c = GetParam();
  Bare b;
  b.round.setGrid(gridOf(c.grid));
  b.round.puntos = 1000;
  ASSERT_TRUE(b.round.validate(c.first, c.second)) << c.what;
  ClearOutcome out = b.round.clearArea(c.first, c.second);
  EXPECT_EQ(out.points, c.points) << c.what;
  EXPECT_EQ(out.multiplier, c.multiplier) << c.what;
  EXPECT_EQ(out.seconds, c.seconds) << c.what;
  EXPECT_EQ(out.extraPoints, c.extraPoints) << c.what;
  EXPECT_EQ(out.taken(), c.taken) << c.what;
  EXPECT_EQ(out.explodes, c.explodes) << c.what;
  EXPECT_EQ(out.cannonball, c.cannonball) << c.what;
  EXPECT_EQ(out.popup, c.popup) << c.what;
  EXPECT_EQ(b.round.puntos, 1000 + c.points) << c.what;
  EXPECT_EQ(b.round.sumaPoints, 1000u) << "the display counts from the score before the clear";
}

INSTANTIATE_TEST_SUITE_P(
    Table, Outcomes,
    ::testing::Values(
        OutcomeCase{"six reds", "2226 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                    {0, 0}, {1, 2}, 60, 0, 0, 0, 6, false, false, "60"},
        OutcomeCase{"a x4 coin", "2226 6666  2b26 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                    {0, 0}, {1, 2}, 240, 4, 0, 0, 6, false, false, "x4\n240"},
        OutcomeCase{"x2 and x4 add up to x6", "2a26 6666  2b26 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                    {0, 0}, {1, 2}, 360, 6, 0, 0, 6, false, false, "x6\n360"},
        OutcomeCase{"a bag after the multiplier", "2a26 6666  2926 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                    {0, 0}, {1, 2}, 10120, 2, 0, 10000, 6, false, false, "x2\n10120"},
        OutcomeCase{"two clocks", "2626 6666  2626 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                    {0, 0}, {1, 2}, 60, 0, 20, 0, 6, false, false, "60\n20 seg."},
        OutcomeCase{"a clock and a coin", "2626 6666  2a26 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                    {1, 2}, {0, 0}, 120, 2, 10, 0, 6, false, false, "x2\n120\n+10 seg."},
        // The dynamite at (0, 1) burns its row and column. (0, 0) has gone before the cross
        // reaches it, so the cross takes 13 tiles (10 each, and their clocks' seconds), three of
        // them inside the area, which the area does not count again: five of its own remain.
        OutcomeCase{"dynamite", "2722 6666  2222 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                    {0, 0}, {1, 3}, 10 * 13 + 500 + 10 * 5, 0, 10 * 10, 0, 18, true, false, "680\n100 seg."}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Outcome, ABlastTakesItsTilesInTheOrderTheyBurn) {
  Bare b;
  b.round.setGrid(gridOf("2722 6666  2222 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  ClearOutcome out = b.round.clearArea({0, 0}, {1, 3});
  // An area that explodes takes every tile with a burst.
  ASSERT_EQ(out.steps.size(), 18u);
  for (const ClearStep& s : out.steps) EXPECT_EQ(s.what, ClearStep::Burst);
  // Row by row: (0, 0) goes at once, then the dynamite's cross spreads one cell every 1/15 s
  // (down its column first), then the dynamite itself and the cells the cross missed.
  EXPECT_EQ(out.steps[0].cell, (Cell{0, 0}));
  EXPECT_DOUBLE_EQ(out.steps[0].delay, 0);
  EXPECT_EQ(out.steps[1].cell, (Cell{1, 1}));
  EXPECT_DOUBLE_EQ(out.steps[1].delay, 1 / 15.0);
  EXPECT_EQ(out.steps[14].cell, (Cell{0, 1}));
  EXPECT_DOUBLE_EQ(out.steps[14].delay, 0);
  EXPECT_EQ(b.round.boomCenter, (Cell{0, 1}));
  EXPECT_EQ(out.steps.back().cell, (Cell{1, 3}));
}

TEST(Outcome, ATouchedCannonballTakesItsDiscAndScoresAThousandMore) {
  Bare b;
  // A cannonball in the middle, a x2 coin and a bag inside its disc, one clock at its rim.
  Grid g = gridOf("1111 1111  1111 1111  1111 1111  1118 1111  1111 1111  111a 9111  1111 1111  1116 1111");
  b.round.setGrid(g);
  b.round.generator.onBoardExtras = 4;
  b.round.generator.extraOnScreen = true;
  ClearOutcome out = b.round.touchCannonball({3, 3});
  EXPECT_EQ(out.taken(), 37u);
  EXPECT_EQ(out.multiplier, 2u);
  EXPECT_EQ(out.seconds, 0u);  // (7, 3) lies four rows down: outside the disc
  EXPECT_EQ(out.extraPoints, 10000u);
  EXPECT_EQ(out.points, (10 * 37 + 1000) * 2 + 10000);
  EXPECT_EQ(out.popup, "x2\n12740");
  EXPECT_TRUE(out.explodes && out.cannonball);
  // The cannonball's own −1 and false, and one −1 for each of the coin and the bag.
  EXPECT_EQ(b.round.generator.onBoardExtras, 1u);
  EXPECT_FALSE(b.round.generator.extraOnScreen);
  EXPECT_EQ(b.round.puntos, out.points);
}

TEST(Outcome, ASkullOpensCursedTimeBeforeItsOwnTileGoes) {
  Bare b;
  b.round.setGrid(gridOf("2f26 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  ClearOutcome out = b.round.clearArea({0, 0}, {1, 2});
  ASSERT_EQ(out.steps.size(), 7u);
  EXPECT_EQ(out.steps[1].what, ClearStep::CursedTime);
  EXPECT_EQ(out.steps[2].cell, (Cell{0, 1}));
  EXPECT_EQ(out.points, 60);
}

TEST(Outcome, TheBonusBoardCountsTwentyATileTheClearNumberAndRefillsTheBar) {
  Bare b(/*comboMode=*/true);
  for (unsigned n = 1; n <= 3; ++n) {
    b.round.setGrid(gridOf("1166 6666  1166 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
    ClearOutcome out = b.round.clearArea({0, 0}, {1, 1});
    EXPECT_EQ(out.points, 20 * 4 * n);
    EXPECT_EQ(out.multiplier, n);
    EXPECT_EQ(out.seconds, 6u);
    EXPECT_EQ(out.popup, "x" + std::to_string(n) + "\n" + std::to_string(80 * n));
    for (const ClearStep& s : out.steps) EXPECT_EQ(s.what, ClearStep::Burst);
  }
  EXPECT_EQ(b.round.puntos, 80 + 160 + 240);
}

TEST(Outcome, TheScoreNeverWrapsNorFallsBelowZero) {
  Bare b;
  b.round.setGrid(gridOf("1111 1111  1111 1111  1111 1111  1111 1111  1111 1111  1111 1111  1111 1111  1111 1111"));
  b.round.puntos = INT32_MAX - 10;
  b.round.clearArea({0, 0}, {7, 7});
  EXPECT_EQ(b.round.puntos, INT32_MAX);
  b.round.addBonus(20);
  EXPECT_EQ(b.round.puntos, INT32_MAX);
}

TEST(PopupText, TheFirstFormThatApplies) {
  EXPECT_EQ(Round::popupText(60, 0, 0, false), "60");
  EXPECT_EQ(Round::popupText(240, 4, 0, false), "x4\n240");
  EXPECT_EQ(Round::popupText(40, 1, 6, true), "x1\n40");
  EXPECT_EQ(Round::popupText(120, 2, 10, false), "x2\n120\n+10 seg.");
  EXPECT_EQ(Round::popupText(60, 0, 10, false), "60\n10 seg.");
}

TEST(Refill, TakenCellsEmptyTheColumnsCompactAndNewKindsFillTheTop) {
  Bare b;
  Grid g = gridOf("1234 1234  2226 6666  2226 6666  3333 3333  4444 4444  1111 1111  2222 2222  3333 3333");
  b.round.setGrid(g);
  b.round.clearArea({1, 0}, {2, 2});
  // Tiles move alongside the kinds: here, the kinds they stand for.
  Grid tiles = b.round.matriz;
  ColumnCounts counts = b.round.compact(tiles);
  EXPECT_EQ(counts, (ColumnCounts{2, 2, 2, 0, 0, 0, 0, 0}));
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(b.round.matriz[0][c], kEmpty);
    EXPECT_EQ(b.round.matriz[1][c], kEmpty);
    EXPECT_EQ(b.round.matriz[2][c], g[0][c]) << "the row above fell two rows";
  }
  b.round.refill(counts);
  for (int c = 0; c < 3; ++c)
    for (int f = 0; f < 2; ++f) EXPECT_TRUE(b.round.matriz[f][c] >= kBlue && b.round.matriz[f][c] <= kBlack);
}

TEST(Generator, TheBonusBoardDrawsOnlyPlainJewels) {
  Bare b(/*comboMode=*/true);
  b.profile.maxMultiplier(10);
  b.profile.petardoActive(true);
  b.profile.bolsaActiva(true);
  b.clock += 60000;
  for (int i = 0; i < 2000; ++i) {
    unsigned k = b.round.getFicha(i % 8);
    ASSERT_GE(k, kBlue);
    ASSERT_LE(k, kBlack);
  }
}

TEST(Levels, TheStepIsStrictlyGreaterAndOneLevelWaitsForItsPanel) {
  MemoryStore store;
  PlayerData profile{store};
  profile.level(1);
  profile.experience(0);
  Levels levels(profile);
  levels.calculatePrevExp();
  levels.startRound(false);
  const unsigned p1 = Levels::getLevelPowerUpByLevel(1);
  EXPECT_EQ(p1, 3547u);
  levels.updateExperience(p1);
  EXPECT_EQ(profile.level(), 1u);
  levels.updateExperience(p1 + 1);
  EXPECT_EQ(profile.level(), 2u);
  EXPECT_TRUE(levels.changedLevel);
  // Far beyond level 2: still one level until the panel closes.
  levels.updateExperience(100000);
  EXPECT_EQ(profile.level(), 2u);
  EXPECT_EQ(levels.prevLevelPoints, p1);
  levels.changedLevel = false;
  EXPECT_TRUE(levels.levelGained());
}

}  // namespace
}  // namespace gq
