// The board played through its touches on a manual clock: picks, clears and their points, the
// wrong pick, the refill and fall, the idle hint, and the tile generator's rules.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Fixture.h"
#include "runtime/TextField.h"

namespace gq {
namespace {

using test::Game;
using test::gridOf;

// Jewels in a pattern with no rectangle of one kind wider than one cell apart... except those
// a test draws in: rows of clocks separate everything (a clock is never a corner).
const char* kQuiet =
    "6666 6666"
    "6666 6666"
    "6666 6666"
    "6666 6666"
    "6666 6666"
    "6666 6666"
    "6666 6666"
    "6666 6666";

std::string popupText(Panel* p) {
  auto* pop = p->background()->getChildByName("showPuntos");
  if (!pop) return "";
  auto* tf = dynamic_cast<TextField*>(pop->findByName("puntos"));
  return tf ? tf->text() : "";
}

TEST(Art, EveryTileHasItsSelectionMarkAndEveryJewelItsSparkle) {
  Game g;
  for (unsigned k = 1; k <= 15; ++k) {
    std::string art = Bloque::getFichaIcon(k);
    ASSERT_TRUE(g.clips.has(art)) << art;
    auto icon = g.clips.create(art);
    EXPECT_NE(icon->getChildByName("seleccion"), nullptr) << art;
    if (k <= kPearl) {
      auto* shine = dynamic_cast<Clip*>(icon->getChildByName("shine"));
      ASSERT_NE(shine, nullptr) << art;
      EXPECT_GT(shine->totalFrames(), 1u) << art;
    }
  }
  for (const char* a : {"FondoFichas", "ScoreBar", "ShowPuntos", "BoomAnim"}) EXPECT_TRUE(g.clips.has(a)) << a;
}

// ---------------------------------------------------------------- clears and points

struct ClearCase {
  const char* what;
  const char* grid;
  int fa, ca, fb, cb;  // the two corners touched
  std::int32_t points;
  const char* popup;
  unsigned extrasBefore, extrasAfter;
  bool pearlRound = false;
};

class Clears : public ::testing::TestWithParam<ClearCase> {};

TEST_P(Clears, ScoreAndPopUp) {
  const ClearCase& c = GetParam();
  Game g;
  Panel* p = g.board(false, false, c.pearlRound);
  p->replaceBoard(gridOf(c.grid));
  p->round.generator.onBoardExtras = c.extrasBefore;
  g.touch(p, c.fa, c.ca);
  g.touch(p, c.fb, c.cb);
  EXPECT_EQ(p->round.puntos, c.points) << c.what;
  EXPECT_EQ(popupText(p), c.popup) << c.what;
  EXPECT_EQ(p->round.generator.onBoardExtras, c.extrasAfter) << c.what;
  EXPECT_TRUE(p->animating);
}

INSTANTIATE_TEST_SUITE_P(
    Points, Clears,
    ::testing::Values(
        ClearCase{"a 2 x 3 red rectangle", "2226 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                  0, 0, 1, 2, 60, "60", 0, 0},
        ClearCase{"with a x4 coin inside", "2226 6666  2b26 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                  0, 0, 1, 2, 240, "x4\n240", 1, 0},
        ClearCase{"x2 and x4 coins multiply by 6", "2a26 6666  2b26 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                  0, 0, 1, 2, 360, "x6\n360", 2, 0},
        ClearCase{"a bag adds 10000 after the multiplier", "2a26 6666  2926 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                  0, 0, 1, 2, 10120, "x2\n10120", 4, 1},
        ClearCase{"a clock shows its seconds", "2626 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                  0, 0, 1, 2, 60, "60\n10 seg.", 3, 1},
        ClearCase{"a clock and a coin", "2626 6666  2a26 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                  1, 2, 0, 0, 120, "x2\n120\n+10 seg.", 4, 1},
        ClearCase{"pearls touched, coins at the other corners", "5a66 6666  a566 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666",
                  0, 0, 1, 1, 160, "x4\n160", 2, 0, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Clear, TheBonusBoardCountsTwentyATileAndTheClearNumberAsMultiplier) {
  Game g;
  Panel* p = g.board(/*comboMode=*/true, false, false, false, false, 6000);
  const std::int32_t expected[] = {80, 240, 480};  // 80, then 160, then 240
  for (int i = 0; i < 3; ++i) {
    p->replaceBoard(gridOf("1166 6666  1166 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
    g.touch(p, 0, 0);
    g.touch(p, 1, 1);
    EXPECT_EQ(p->round.puntos, expected[i]);
    EXPECT_EQ(popupText(p).substr(0, 2), "x" + std::to_string(i + 1));
    g.wait(3000);  // the clear, the refill and the fall run out
    ASSERT_FALSE(p->animating);
  }
}

TEST(Clear, EveryTakenTileReportsTheEndOfItsShrinkBeforeTheRefill) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf("2226 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  Bloque* below = p->bloques[2][0];
  g.touch(p, 0, 0);
  g.touch(p, 1, 2);
  EXPECT_EQ(p->toClear, 6u);
  EXPECT_TRUE(p->bloques[0][0]->getVisible());
  g.wait(150);
  EXPECT_EQ(p->toClear, 6u);
  g.wait(100);  // the 0.2 s shrink has ended on the game clock
  EXPECT_EQ(p->toClear, 0u);
  g.wait(20);
  // Refilled: the cleared cells hold new tiles, and the tile below did not move.
  EXPECT_EQ(p->bloques[2][0], below);
  for (int c = 0; c < 3; ++c) {
    ASSERT_NE(p->bloques[0][c], nullptr);
    EXPECT_NE(p->round.matriz[0][c], kEmpty);
    EXPECT_EQ(p->bloques[0][c]->tipo(), p->round.matriz[0][c]);
  }
  EXPECT_TRUE(p->animating);
  g.wait(1000);
  // The score bar has counted up to the score.
  auto* points = dynamic_cast<TextField*>(p->scoreBar()->findByName("points"));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->text(), "000000060");
}

TEST(Clear, NewKindsAreDrawnColumnByColumnFromTheTop) {
  Game g;
  Panel* p = g.board();
  // A 3 × 2 clear: rows 0-2 of columns 1 and 2.
  p->replaceBoard(gridOf("1221 6666  6666 6666  6226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  g.touch(p, 0, 1);
  g.touch(p, 2, 2);
  g.wait(205);  // every tile has reported; the next test of the wait refills
  Misc twin = g.root->misc;  // the draws the refill is about to make
  g.wait(10);
  ASSERT_TRUE(p->animating);
  Misc replay = twin;
  std::swap(g.root->misc, replay);
  std::vector<unsigned> expected;
  for (int c : {1, 2})
    for (int f = 0; f < 3; ++f) expected.push_back(p->round.getFicha(c));
  std::swap(g.root->misc, replay);
  std::vector<unsigned> got;
  for (int c : {1, 2})
    for (int f = 0; f < 3; ++f) got.push_back(p->round.matriz[f][c]);
  EXPECT_EQ(got, expected);
  // Tiles outside the cleared columns kept their kinds.
  EXPECT_EQ(p->round.matriz[0][0], 1u);
  EXPECT_EQ(p->round.matriz[0][3], 1u);
}

TEST(Clear, TouchesDuringAClearOrOnExtrasDoNothing) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf("2226 6666  2226 6666  1616 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  g.touch(p, 0, 7);  // a clock
  EXPECT_EQ(p->activo, nullptr);
  g.touch(p, 0, 0);
  g.touch(p, 1, 2);
  std::int32_t after = p->round.puntos;
  Bloque* first = p->activo;
  g.touch(p, 2, 0);  // during the clear
  EXPECT_FALSE(p->bloques[2][0]->estado());
  EXPECT_EQ(p->activo, first);  // the refill forgets it
  EXPECT_EQ(p->round.puntos, after);
  g.wait(300);
  EXPECT_EQ(p->activo, nullptr);
}

// ---------------------------------------------------------------- the pick

TEST(Pick, TouchingTheFirstCornerAgainDropsIt) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf(kQuiet));
  p->replaceBoard(gridOf("2266 6666  2266 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  g.touch(p, 0, 0);
  ASSERT_EQ(p->activo, p->bloques[0][0]);
  EXPECT_TRUE(p->bloques[0][0]->estado());
  g.touch(p, 0, 0);
  EXPECT_EQ(p->activo, nullptr);
  EXPECT_FALSE(p->bloques[0][0]->estado());
}

TEST(Pick, AWrongPickShakesAndDropsTheFirstCornerAfter300Ms) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf("2222 6666  2322 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  g.touch(p, 0, 0);
  g.touch(p, 0, 3);  // same row: a line, not a rectangle, though all four kinds match
  EXPECT_EQ(p->round.puntos, 0);
  EXPECT_FALSE(p->animating);
  g.wait(100);
  EXPECT_LT(p->bloques[0][2]->scaleX, 1.0);  // the shake
  EXPECT_EQ(p->activo, p->bloques[0][0]);
  g.wait(210);
  EXPECT_EQ(p->activo, nullptr);
  EXPECT_FALSE(p->bloques[0][0]->estado());
  g.wait(100);  // 0.2 s down and 0.2 s back
  EXPECT_DOUBLE_EQ(p->bloques[0][2]->scaleX, 1.0);
}

// A wrong pick while the tiles still shake from the one before: the new shake starts from rest
// and every tile ends at its full size, whenever the second pick comes.
TEST(Pick, AShakeOverAShakeEndsAtRest) {
  struct Case {
    double gapMs;  // from the first wrong pick to the second
    int col;       // the second wrong pick's corner, in row 1
  };
  for (Case c : {Case{0, 2}, Case{30, 2}, Case{100, 2}, Case{170, 3}, Case{250, 2}, Case{290, 3}}) {
    Game g;
    Panel* p = g.board();
    p->replaceBoard(gridOf("2111 6666  2222 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
    g.touch(p, 0, 0);
    g.touch(p, 1, 2);  // (0,2) is blue: wrong
    g.wait(c.gapMs);
    ASSERT_EQ(p->activo, p->bloques[0][0]) << c.gapMs;
    g.touch(p, 1, c.col);  // wrong again, over tiles still shaking
    g.wait(100);
    EXPECT_LT(p->bloques[1][1]->scaleX, 1.0) << c.gapMs << " the second shake shows";
    g.wait(1000);
    for (int f = 0; f < 2; ++f)
      for (int col = 0; col < 4; ++col) {
        EXPECT_DOUBLE_EQ(p->bloques[f][col]->scaleX, 1.0) << c.gapMs << " cell " << f << "," << col;
        EXPECT_DOUBLE_EQ(p->bloques[f][col]->scaleY, 1.0) << c.gapMs << " cell " << f << "," << col;
      }
  }
}

TEST(Pick, TouchesGoOnBeingTakenDuringTheWaitAfterAWrongPick) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf("2212 6666  2222 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  g.touch(p, 0, 0);
  g.touch(p, 1, 2);  // (0,2) is blue: wrong
  EXPECT_EQ(p->round.puntos, 0);
  g.wait(100);
  g.touch(p, 1, 1);  // still from (0,0): a good 2 × 2
  EXPECT_EQ(p->round.puntos, 40);
  g.wait(250);  // the first wait runs out during the clear: it only leaves no first corner
  EXPECT_EQ(p->activo, nullptr);
}

// ---------------------------------------------------------------- fall and search

TEST(Fall, AWholeNewBoardStartsItsLastTileAfter1260MsAndEndsHalfASecondLater) {
  Game g(11);
  Panel* p = g.board();
  g.wait(100);
  const double top = Panel::cellCenter(0, 7).y - 8 * Panel::fw;
  p->newPanel();
  ASSERT_TRUE(p->animating);
  // Every tile starts eight cells above its own, and the bottom row goes first.
  EXPECT_DOUBLE_EQ(p->bloques[7][0]->y, Panel::cellCenter(7, 0).y - 8 * Panel::fw);
  g.wait(1255);
  EXPECT_DOUBLE_EQ(p->bloques[0][7]->y, top);  // the last tile has not started
  EXPECT_GT(p->bloques[7][0]->y, Panel::cellCenter(7, 0).y - 1);
  g.wait(30);
  EXPECT_GT(p->bloques[0][7]->y, top);  // started at 1260 ms
  g.wait(470);  // 1755 ms
  EXPECT_TRUE(p->animating);
  g.wait(10);
  ASSERT_TRUE(p->buscaJugadas().found());  // this seed's board has a move: it stays
  EXPECT_FALSE(p->animating);
  for (int f = 0; f < 8; ++f)
    for (int c = 0; c < 8; ++c) EXPECT_DOUBLE_EQ(p->bloques[f][c]->y, Panel::cellCenter(f, c).y);
}

TEST(Fall, ABoardWithNoMoveAfterAFallIsReplacedButTheFirstBoardIsNot) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf(kQuiet));
  g.wait(20000);
  EXPECT_EQ(p->round.matriz, gridOf(kQuiet));  // a first board is never searched
  EXPECT_FALSE(p->animating);
  p->finAnimCae();  // as at the end of a fall
  EXPECT_TRUE(p->animating);
  EXPECT_NE(p->round.matriz, gridOf(kQuiet));
  for (auto& row : p->round.matriz)
    for (unsigned k : row) EXPECT_TRUE(k >= 1 && k <= 4);
}

TEST(Hint, ShowsAfterTheIdleTimeAndNeverWhilePausedOrFalling) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf("6666 6666  6266 6626  6666 6666  6666 6666  6266 6626  6666 6666  6666 6666  6666 6666"));
  auto shining = [&](int f, int c) { return p->bloques[f][c]->icon()->getChildByName("shine")->visible; };
  g.wait(4500);
  EXPECT_FALSE(shining(1, 1));
  g.touch(p, 1, 1);  // a first corner alone does not restart the wait
  g.touch(p, 1, 1);
  g.wait(1600);
  EXPECT_TRUE(shining(1, 1));
  EXPECT_TRUE(shining(1, 6));
  EXPECT_TRUE(shining(4, 1));
  EXPECT_TRUE(shining(4, 6));

  Game h;
  Panel* q = h.board();
  q->replaceBoard(gridOf("6666 6666  6266 6626  6666 6666  6666 6666  6266 6626  6666 6666  6666 6666  6666 6666"));
  q->pauseGame();
  h.wait(12000);
  EXPECT_FALSE(q->bloques[1][1]->icon()->getChildByName("shine")->visible);
  q->resumeGame();
  h.wait(4000);  // a resumed game waits a whole idle time first
  EXPECT_FALSE(q->bloques[1][1]->icon()->getChildByName("shine")->visible);
  q->animating = true;
  h.wait(8000);
  EXPECT_FALSE(q->bloques[1][1]->icon()->getChildByName("shine")->visible);
  q->animating = false;
  h.wait(6000);
  EXPECT_TRUE(q->bloques[1][1]->icon()->getChildByName("shine")->visible);
}

// ---------------------------------------------------------------- generation

struct Draws {
  std::map<unsigned, int> byKind;
  std::set<unsigned> kinds() const {
    std::set<unsigned> s;
    for (auto& [k, n] : byKind) s.insert(k);
    return s;
  }
};

// Draws n tiles for a column, putting the bookkeeping back after each so that every draw sees
// the same board state.
Draws draw(Panel* p, int col, int n, unsigned extras = 0, bool onScreen = false) {
  Draws d;
  for (int i = 0; i < n; ++i) {
    p->round.generator.onBoardExtras = extras;
    p->round.generator.extraOnScreen = onScreen;
    p->round.generator.lastExtraTime = -10000;
    ++d.byKind[p->round.getFicha(col)];
  }
  return d;
}

void unlockEverything(Game& g) {
  g.root->playerData->maxMultiplier(10);
  g.root->playerData->petardoActive(true);
  g.root->playerData->bolsaActiva(true);
}

// A stored multiplier that is none of the rewards' values places no coin; the board never holds a
// kind without an icon, a skull without the item or a bag while it is locked.
TEST(Generator, AMultiplierOutOfRangePlacesNoCoin) {
  for (std::uint32_t m : {1u, 3u, 5u, 7u, 9u, 11u, 12u, 14u, 16u, 100u, 4000000000u}) {
    Game g;
    g.root->playerData->maxMultiplier(m);
    Panel* p = g.board();
    for (unsigned k : draw(p, 3, 3000).kinds()) EXPECT_LE(k, 4u) << "maxMultiplier " << m << " gave kind " << k;
  }
}

TEST(Generator, EdgeColumnsOnlyEverReceiveJewels) {
  Game g;
  unlockEverything(g);
  Panel* p = g.board(false, true, false, true, true);
  for (int col : {0, 7})
    for (unsigned k : draw(p, col, 5000).kinds()) EXPECT_TRUE(k >= 1 && k <= 4) << "column " << col << " kind " << k;
  EXPECT_GT(draw(p, 3, 5000).kinds().size(), 4u);  // inner columns do get extras
}

TEST(Generator, CoinsFollowTheBiggestUnlockedMultiplier) {
  Game g;
  g.root->playerData->maxMultiplier(2);
  Panel* p = g.board();
  for (unsigned k : draw(p, 3, 5000).kinds()) EXPECT_TRUE(k <= 4 || k == kCoins2) << k;
  g.root->playerData->maxMultiplier(10);
  Draws d = draw(p, 3, 40000);
  for (unsigned k = kCoins2; k <= kCoins10; ++k) {
    // 14 % extras × 49 % coins ÷ 5 values ≈ 550 each
    EXPECT_GT(d.byKind[k], 400) << k;
    EXPECT_LT(d.byKind[k], 720) << k;
  }
  g.root->playerData->maxMultiplier(0);
  for (unsigned k : draw(p, 3, 5000).kinds()) EXPECT_LE(k, 4u);
}

TEST(Generator, TheCapAndTheSpacingOfExtras) {
  Game g;
  unlockEverything(g);
  Panel* p = g.board(false, false, false, true, true);
  for (unsigned k : draw(p, 3, 3000, /*extras=*/4).kinds()) EXPECT_LE(k, 4u);
  // With a spaced extra on the board, coins and bags still come, the others do not.
  std::set<unsigned> kinds = draw(p, 3, 8000, 0, /*onScreen=*/true).kinds();
  for (unsigned k : kinds) EXPECT_TRUE(k <= 4 || k == kBag || (k >= kCoins2 && k <= kCoins10)) << k;
  EXPECT_TRUE(kinds.count(kBag));
  // Spaced extras keep 5000 ms apart.
  p->round.generator.extraOnScreen = false;
  p->round.generator.onBoardExtras = 0;
  std::vector<double> spacedAt;
  for (int step = 0; step < 2000; ++step) {
    g.wait(50);
    p->round.generator.extraOnScreen = false;
    p->round.generator.onBoardExtras = 0;
    unsigned k = p->round.getFicha(3);
    if (k == kDynamite || k == kClock || k == kSkull || k == kCannonball) spacedAt.push_back(g.scheduler.now());
  }
  ASSERT_GT(spacedAt.size(), 5u);
  for (std::size_t i = 1; i < spacedAt.size(); ++i) EXPECT_GT(spacedAt[i] - spacedAt[i - 1], 5000);
}

TEST(Generator, CannonballsInTheRoundMeanNoDynamite) {
  Game g;
  unlockEverything(g);
  Panel* p = g.board(false, /*bomba=*/true);
  Draws d = draw(p, 4, 20000);
  EXPECT_EQ(d.byKind.count(kDynamite), 0u);
  EXPECT_GT(d.byKind[kCannonball], 0);
  Game h;
  unlockEverything(h);
  Panel* q = h.board();
  EXPECT_GT(draw(q, 4, 20000).byKind[kDynamite], 0);
}

TEST(Generator, TheBonusBoardAndAFreshBoardWithNothingUnlockedHoldOnlyPlainJewels) {
  Game g;
  unlockEverything(g);
  Panel* combo = g.board(true, false, false, false, false, 6000);  // no items, as the game makes it
  for (unsigned k : draw(combo, 3, 5000).kinds()) EXPECT_TRUE(k >= 1 && k <= 4) << k;
  Game h;
  Panel* plain = h.board();
  for (auto& row : plain->round.matriz)
    for (unsigned k : row) EXPECT_TRUE(k >= 1 && k <= 4);
  EXPECT_EQ(draw(plain, 3, 5000).kinds(), (std::set<unsigned>{1, 2, 3, 4}));
}

TEST(Generator, PearlsAreAFifthJewelOnlyInAPearlRound) {
  Game g;
  Panel* p = g.board(false, false, /*pearl=*/true);
  EXPECT_EQ(p->round.topeFichas, 5u);
  EXPECT_EQ(draw(p, 0, 5000).kinds(), (std::set<unsigned>{1, 2, 3, 4, 5}));
}

TEST(Generator, ExtrasBookkeepingOfAnAreaInAPearlRound) {
  Game g;
  Panel* p = g.board(false, false, /*pearl=*/true);
  p->replaceBoard(gridOf("2626 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  p->round.generator.onBoardExtras = 3;
  p->round.generator.extraOnScreen = true;
  g.touch(p, 0, 0);
  g.touch(p, 1, 2);
  EXPECT_EQ(p->round.generator.onBoardExtras, 2u);  // a clock lowers the count by one when pearls are in play
  EXPECT_FALSE(p->round.generator.extraOnScreen);
}

}  // namespace
}  // namespace gq
