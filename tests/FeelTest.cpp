// What a move draws and plays on top of the rules: the clear's flash and shards, the trace of
// the rectangle, the kick of a large clear, pop-ups dressed by their points, the first corner's
// glow, the wrong pick's red, the last seconds of the bar and the time's-up moment. None of it
// moves a rule: the counts and times the rules keep are checked alongside.

#include <gtest/gtest.h>

#include <algorithm>

#include "Fixture.h"
#include "display/BarraTiempo.h"
#include "display/PanelFin.h"
#include "display/fx/BoardFx.h"

namespace gq {
namespace {

using test::Game;
using test::gridOf;

// Columns of reds and blues with clocks between: a 2 × 3 of reds at the top left, and the
// whole board's corners red.
const char* kReds =
    "2226 6662"
    "2226 6666"
    "6666 6666"
    "6661 1666"
    "6661 1666"
    "6666 6666"
    "6666 6666"
    "2666 6662";

std::size_t named(const DisplayObject* in, const std::string& name) {
  std::size_t n = 0;
  for (std::size_t i = 0; in && i < in->numChildren(); ++i) n += in->childAt(i)->name == name;
  return n;
}

TEST(Feel, EveryTakenTileFlashesAndThrowsShardsOfItsColourWhichAreGoneBeforeTheRefill) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf(kReds));
  g.touch(p, 0, 0);
  g.touch(p, 1, 2);
  DisplayObject* fx = p->fx.layer();
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(named(fx, "clearFlash"), 6u);
  EXPECT_EQ(named(fx, "shard"), 6u * 7);
  auto* shard = dynamic_cast<Shape*>(fx->getChildByName("shard"));
  ASSERT_NE(shard, nullptr);
  Color red = BoardFx::colorOf(kRed);
  EXPECT_EQ(shard->fills[0].color.r, red.r);
  EXPECT_EQ(shard->fills[0].color.g, red.g);
  EXPECT_EQ(named(fx, "pickTrace"), 1u);
  // The rules as they were: six tiles to report, 60 points, the tiles gone after their shrink.
  EXPECT_EQ(p->toClear, 6u);
  EXPECT_EQ(p->round.puntos, 60);
  g.wait(250);
  EXPECT_EQ(p->toClear, 0u);
  g.wait(400);
  EXPECT_EQ(fx->numChildren(), 0u);
}

TEST(Feel, AWrongPickTracesNothingAndBlushesEachOfItsTilesRedForAMoment) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf(kReds));
  g.touch(p, 0, 0);
  g.touch(p, 3, 3);  // a blue corner: wrong
  EXPECT_EQ(named(p->fx.layer(), "pickTrace"), 0u);
  for (int f = 0; f <= 3; ++f)
    for (int c = 0; c <= 3; ++c) {
      DisplayObject* red = p->bloques[f][c]->getChildByName("wrongFlash");
      ASSERT_NE(red, nullptr) << f << "," << c;
      EXPECT_TRUE(red->visible);
    }
  EXPECT_EQ(p->bloques[4][4]->getChildByName("wrongFlash"), nullptr);
  g.wait(500);
  EXPECT_FALSE(p->bloques[0][0]->getChildByName("wrongFlash")->visible);
  EXPECT_DOUBLE_EQ(p->bloques[2][2]->scaleX, 1.0);
  EXPECT_EQ(p->activo, nullptr);
}

TEST(Feel, TheFirstCornerLiftsOnAPulsingGlowUntilItIsDropped) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf(kReds));
  Bloque* b = p->bloques[3][3];
  const double base = b->icon()->scaleX;
  g.touch(p, 3, 3);
  ASSERT_NE(b->halo(), nullptr);
  EXPECT_TRUE(b->halo()->visible);
  EXPECT_TRUE(b->icon()->glow.has_value());
  g.wait(400);
  EXPECT_GT(b->icon()->scaleX, base * 1.05);
  EXPECT_LT(b->icon()->y, 0);
  const double a = b->halo()->alpha;
  g.wait(200);
  EXPECT_NE(b->halo()->alpha, a);  // it pulses
  g.touch(p, 3, 3);                // dropped
  EXPECT_FALSE(b->halo()->visible);
  EXPECT_FALSE(b->icon()->glow.has_value());
  g.wait(300);
  EXPECT_DOUBLE_EQ(b->icon()->scaleX, base);
  EXPECT_DOUBLE_EQ(b->icon()->y, 0);
}

TEST(Feel, PopUpsGrowInSizeColourAndHoldWithTheirPoints) {
  // 60, a coin's 240, a 2 000 and a full board times ten: each bigger and held longer.
  const std::int64_t points[] = {60, 240, 600, 2000, 6400};
  for (std::size_t i = 1; i < std::size(points); ++i) {
    BoardFx::Look lo = BoardFx::lookFor(points[i - 1]), hi = BoardFx::lookFor(points[i]);
    EXPECT_GT(hi.textScale, lo.textScale) << points[i];
    EXPECT_GT(hi.holdSeconds, lo.holdSeconds) << points[i];
    EXPECT_FALSE(hi.color.r == lo.color.r && hi.color.g == lo.color.g && hi.color.b == lo.color.b) << points[i];
  }
  EXPECT_DOUBLE_EQ(BoardFx::lookFor(60).holdSeconds, 0);
}

TEST(Feel, ABigClearKicksTheBoardAndHoldsItsPopUpAfterThePopUpItselfHasGone) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf(kReds));
  g.touch(p, 0, 0);
  g.touch(p, 7, 7);  // the whole board: 640 points
  EXPECT_EQ(p->round.puntos, 640);
  g.wait(40);
  EXPECT_GT(p->tileLayer()->y, Panel::kBoardY);
  g.wait(200);
  EXPECT_DOUBLE_EQ(p->tileLayer()->y, Panel::kBoardY);
  g.wait(770);  // 1010 ms: the pop-up went at the end of its growth, as ever
  EXPECT_EQ(p->background()->getChildByName("showPuntos"), nullptr);
  DisplayObject* hold = p->background()->getChildByName("showPuntosHold");
  ASSERT_NE(hold, nullptr);
  EXPECT_DOUBLE_EQ(hold->scaleX, 2);
  g.wait(BoardFx::lookFor(640).holdSeconds * 1000 + 20);
  EXPECT_EQ(p->background()->getChildByName("showPuntosHold"), nullptr);

  // A small clear neither kicks nor holds.
  Game h;
  Panel* q = h.board();
  q->replaceBoard(gridOf(kReds));
  h.touch(q, 0, 0);
  h.touch(q, 1, 2);
  h.wait(40);
  EXPECT_DOUBLE_EQ(q->tileLayer()->y, Panel::kBoardY);
  h.wait(1000);
  EXPECT_EQ(q->background()->getChildByName("showPuntosHold"), nullptr);
}

struct BarCase {
  std::int32_t left;  // ms
  bool red;
};

TEST(Feel, TheBarTurnsRedBelowTenSecondsAndAClockTurnsItBack) {
  const BarCase cases[] = {{60000, false}, {10000, false}, {9900, true}, {4000, true}, {100, true}};
  for (const BarCase& k : cases) {
    Game g;
    Panel* p = g.board();
    g.wait(100);
    p->barraTiempo->tiempo = k.left + 100;
    g.wait(100);  // one tick shows it
    DisplayObject* red = p->barraTiempo->findByName("timeRed");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->alpha > 0, k.red) << k.left;
  }
  Game g;
  Panel* p = g.board();
  g.wait(100);
  p->barraTiempo->tiempo = 5000;
  g.wait(100);
  p->pushTime(10);
  g.wait(100);
  EXPECT_EQ(p->barraTiempo->findByName("timeRed")->alpha, 0);
}

TEST(Feel, TheLastFiveSecondsTickOnceEachAndTheEndShowsTimesUpOverTheEndPanelAtOnce) {
  Game g;
  Panel* p = g.board();
  g.wait(100);
  p->barraTiempo->tiempo = 7000;
  g.sound.played.clear();
  g.wait(6850);
  auto ticks = [&] { return std::count(g.sound.played.begin(), g.sound.played.end(), "Tick"); };
  EXPECT_EQ(ticks(), 5);  // at 5, 4, 3, 2 and 1 seconds
  EXPECT_FALSE(p->isEnd);
  g.wait(200);
  ASSERT_TRUE(p->isEnd);
  EXPECT_EQ(ticks(), 5);
  EXPECT_NE(p->panelFin, nullptr);  // the end panel comes when it always came
  DisplayObject* up = p->getChildByName("timesUp");
  ASSERT_NE(up, nullptr);
  EXPECT_GT(p->childIndex(up), p->childIndex(p->panelFin));
  EXPECT_FALSE(up->mouseEnabled || up->mouseChildren);  // the end panel's buttons take touches
  g.wait(1300);
  EXPECT_EQ(p->getChildByName("timesUp"), nullptr);
}

TEST(Feel, TheBonusBoardNeitherTicksNorShowsTimesUp) {
  Game g;
  Panel* main = g.board();
  g.wait(100);
  Panel* bonus = g.board(true);
  g.wait(1200);  // its banner, then its 6 s
  g.sound.played.clear();
  g.wait(6500);
  EXPECT_EQ(std::count(g.sound.played.begin(), g.sound.played.end(), "Tick"), 0);
  EXPECT_EQ(bonus->getChildByName("timesUp"), nullptr);
  (void)main;
}

}  // namespace
}  // namespace gq
