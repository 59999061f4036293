// The timed round: the time bar, the end and its bonus, pause and replay, lives; and the
// explosives.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "display/BarraTiempo.h"
#include "display/PanelAd.h"
#include "display/PanelFin.h"
#include "nlohmann/json.hpp"
#include "display/CompraItems.h"
#include "engine/LivesTimer.h"
#include "engine/RewardActions.h"

namespace gq {
namespace {

using test::Game;
using test::gridOf;
using nlohmann::json;

// Runs timed rounds on a fake clock and checks time, points, lives and explosions as they change.
// A board's round lasts 60000 ms in ticks of 100; a test lays a known grid with replaceBoard,
// touches cells by row and column, and moves the clock on with wait. The end of the time adds the
// bonus, saves the score and opens the end panel, from which a replay resets the same board. The
// lives part sets the clock and the stored moment first and then calls checkForLives, which turns
// the time away into lives.
TEST(TimeBar, ShowsMinutesAndSecondsAndEndsAfter600Ticks) {
  EXPECT_EQ(BarraTiempo::formateaTiempo(60000), "01:00");
  // Seconds are rounded down, so one tick into the round already shows 00:59.
  EXPECT_EQ(BarraTiempo::formateaTiempo(59900), "00:59");
  EXPECT_EQ(BarraTiempo::formateaTiempo(6000), "00:06");
  // Minutes don't roll over into hours.
  EXPECT_EQ(BarraTiempo::formateaTiempo(6000000), "100:00");
  Game g;
  Panel* p = g.board();
  auto* text = dynamic_cast<TextField*>(p->barraTiempo->findByName("tiempo"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "01:00");
  g.wait(100);
  EXPECT_EQ(text->text(), "00:59");
  // Together with the first 100 ms this makes 599 ticks and leaves one.
  g.wait(59800);
  EXPECT_FALSE(p->isEnd);
  g.wait(100);  // the 600th tick
  EXPECT_TRUE(p->isEnd);
  EXPECT_EQ(p->barraTiempo->tiempo, 0);
  EXPECT_EQ(text->text(), "00:00");
  ASSERT_NE(p->panelFin, nullptr);
}

TEST(TimeBar, AddedTimeNeverPassesTheFullTime) {
  Game g;
  Panel* p = g.board();
  g.wait(5000);
  EXPECT_EQ(p->barraTiempo->tiempo, 55000);
  // 55 s plus 10 would be 65, so the bar stops at the full 60.
  p->pushTime(10);
  EXPECT_EQ(p->barraTiempo->tiempo, 60000);
  g.wait(100);
  auto* text = dynamic_cast<TextField*>(p->barraTiempo->findByName("tiempo"));
  EXPECT_EQ(text->text(), "00:59");
  p->pushTime(20);
  EXPECT_EQ(p->barraTiempo->tiempo, 60000);
}

TEST(Round, TheBonusIsAddedAtTheEndWithTheFractionDropped) {
  for (auto [bonus, points, final] : {std::tuple{5u, 150, 157}, std::tuple{0u, 150, 150}, std::tuple{20u, 999, 1198}}) {
    Game g;
    g.root->playerData->bonus(bonus);
    Panel* p = g.board();
    p->round.puntos = points;
    g.wait(60000);
    ASSERT_TRUE(p->isEnd);
    EXPECT_EQ(p->round.puntos, final) << bonus;
    EXPECT_EQ(g.root->playerData->lastPoints(), static_cast<unsigned>(final));
    EXPECT_EQ(g.root->playerData->localScore().front(), static_cast<unsigned>(final));
  }
}

TEST(Round, AtTheEndTilesTakeNoTouchAndTheReplayStartsAfresh) {
  Game g;
  Panel* p = g.board();
  p->replaceBoard(gridOf("2266 6666  2266 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  p->round.puntos = 500;
  g.wait(60000);
  ASSERT_TRUE(p->isEnd);
  g.touch(p, 0, 0);
  EXPECT_EQ(p->activo, nullptr);
  unsigned lives = g.root->playerData->lives();
  g.wait(PanelFin::countUpSeconds(500) * 1000 + 100);
  g.stage.tap(p->panelFin->findByName("bt_play")->getBounds(&g.stage).center());
  // Every replay passes through the ad screen; its close answers after 10 s.
  ASSERT_NE(g.root->panelAd, nullptr);
  g.wait(10000);
  g.root->killAd(g.root->panelAd);
  EXPECT_EQ(p->panelFin, nullptr);
  EXPECT_FALSE(p->isEnd);
  EXPECT_EQ(p->round.puntos, 0);
  EXPECT_EQ(p->round.sumaPoints, 0u);
  EXPECT_EQ(p->round.comboBonus, 1u);
  EXPECT_EQ(p->barraTiempo->tiempo, 60000);
  EXPECT_EQ(g.root->playerData->lives(), lives - 1);
  EXPECT_EQ(dynamic_cast<TextField*>(p->scoreBar()->findByName("points"))->text(), "000000000");
  EXPECT_TRUE(p->animating);  // a whole new board falls in
  g.wait(3000);
  EXPECT_LT(p->barraTiempo->tiempo, 60000);
  g.touch(p, 0, 0);
  EXPECT_NE(p->activo, nullptr);  // tiles take touches again
}

TEST(Round, PauseStopsTheClockAndOnlyWhileTheRoundRuns) {
  Game g;
  Panel* p = g.board();
  auto* velo = p->background()->getChildByName("velo");
  p->pausarJuego();
  EXPECT_TRUE(p->gameInPause);
  EXPECT_TRUE(velo->visible);
  auto* bt = dynamic_cast<Clip*>(p->scoreBar()->findByName("bt_pause"));
  EXPECT_EQ(bt->currentFrame(), 2u);
  ASSERT_NE(p->panelPausa, nullptr);
  std::int32_t t = p->barraTiempo->tiempo;
  g.wait(5000);
  EXPECT_EQ(p->barraTiempo->tiempo, t);
  EXPECT_TRUE(g.sound.played.empty() || g.root->gameMusicChannel(0) == nullptr ||
              g.root->gameMusicChannel(0)->playing());  // the pause panel leaves the music alone
  p->resumirJuego();  // the pause panel's Resume
  EXPECT_EQ(p->panelPausa, nullptr);
  EXPECT_FALSE(p->gameInPause);
  EXPECT_FALSE(velo->visible);
  EXPECT_EQ(bt->currentFrame(), 1u);
  EXPECT_FALSE(p->tileLayer()->dropShadow.has_value());
  g.wait(1000);
  EXPECT_EQ(p->barraTiempo->tiempo, t - 1000);
  g.wait(60000);
  ASSERT_TRUE(p->isEnd);
  p->pausarJuego();  // after the end: nothing
  EXPECT_FALSE(p->gameInPause);
  EXPECT_EQ(bt->currentFrame(), 1u);
}

// The pause panel hides the whole board: its top lies over the frame, above the first row, and
// it leaves with a fade, taking no touch while it fades.
TEST(Round, ThePausePanelCoversTheTopRowAndFadesOutOnResume) {
  Game g;
  Panel* p = g.board();
  p->pausarJuego();
  g.wait(1200);
  ASSERT_NE(p->panelPausa, nullptr);
  const Rect board = p->boardOnStage();
  const Rect panel = p->panelPausa->getBounds(&g.stage);
  EXPECT_LT(panel.y, board.y) << "the first row peeks above the panel";
  EXPECT_GT(panel.y + panel.h, board.y + board.h);
  const std::size_t onStage = g.stage.numChildren();
  p->resumirJuego();
  EXPECT_EQ(p->panelPausa, nullptr);
  EXPECT_GT(g.stage.numChildren(), onStage);
  g.touch(p, 0, 0);
  EXPECT_NE(p->activo, nullptr) << "the fading panel took the touch";
  g.wait(400);
  EXPECT_EQ(g.stage.numChildren(), onStage);
}

TEST(Lives, ARoundSpendsOneAndAtZeroTheRegenerationClockStartsFromNow) {
  Game g;
  g.root->playerData->lives(1);
  // Set before the board opens, so that the moment the life is spent can be compared exactly.
  g.scheduler.clock().setWallEpoch(1'800'000'000'000.0);
  g.board();
  EXPECT_EQ(g.root->playerData->lives(), 0u);
  EXPECT_DOUBLE_EQ(g.root->playerData->lastLiveTime(), 1'800'000'000'000.0);
  EXPECT_TRUE(g.root->livesTimer->running());
  // The bonus board spends none.
  Game h;
  h.board(true, false, false, false, false, 6000);
  EXPECT_EQ(h.root->playerData->lives(), 5u);
}

TEST(Lives, HeartsShowFiveAndABadgeTheRestWithinZeroTo99) {
  Game g;
  g.root->playerData->lives(8);
  Panel* p = g.board();  // spends one: 7
  auto* badge = p->scoreBar()->findByName("corazonesExtra");
  EXPECT_TRUE(badge->visible);
  // Seven lives are five hearts and 2 on the badge.
  EXPECT_EQ(dynamic_cast<TextField*>(badge->findByName("num"))->text(), "2");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(p->scoreBar()->findByName("v" + std::to_string(i))->visible);
  // 7 + 500 is cut to 99, and then 99 - 1000 to 0.
  p->updateVidas(500);
  EXPECT_EQ(g.root->playerData->lives(), 99u);
  p->updateVidas(-1000);
  EXPECT_EQ(g.root->playerData->lives(), 0u);
  EXPECT_FALSE(badge->visible);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(p->scoreBar()->findByName("v" + std::to_string(i))->visible);
  EXPECT_EQ(json::parse(g.store.flushed.at("userPref"))["lives"], 0);  // saved
}

// ---------------------------------------------------------------- explosives

const char* kJewels =
    "1111 1111"
    "1111 1111"
    "1111 1111"
    "1111 1111"
    "1111 1111"
    "1111 1111"
    "1111 1111"
    "1111 1111";

TEST(Explosives, DynamiteInsideTheAreaRunsItsCrossOutward) {
  Game g;
  Panel* p = g.board();
  // Rows 0-2, columns 0-2 of reds with dynamite at (1,1); blues elsewhere.
  Grid grid = gridOf(kJewels);
  for (int f = 0; f < 3; ++f)
    for (int c = 0; c < 3; ++c) grid[f][c] = kRed;
  grid[1][1] = kDynamite;
  p->replaceBoard(grid);
  g.touch(p, 0, 0);
  g.touch(p, 2, 2);
  EXPECT_EQ(p->round.puntos, 690);
  // The area takes 7 tiles itself (the cross took the other two first), the cross 12.
  EXPECT_EQ(p->toClear, 7u + 12u);
  EXPECT_EQ(p->round.boomCenter, (Cell{1, 1}));
  EXPECT_NE(p->background()->findByName("llamas"), nullptr);
  // The cross spreads: the far end of the row (6 cells out, 0.4 s) still shows at 0.3 s.
  g.wait(300);
  EXPECT_TRUE(p->bloques[1][7]->getVisible());
  EXPECT_FALSE(p->bloques[1][7]->active);
  g.wait(150);
  EXPECT_FALSE(p->bloques[1][7]->getVisible());
  g.wait(1000);
  EXPECT_EQ(p->background()->findByName("llamas"), nullptr);
}

TEST(Explosives, ATouchedCannonballTakesItsDiscAndScoresIt) {
  struct Case {
    int fila, col;
    unsigned cells;
    unsigned coin;  // a ×2 coin in the disc
    std::int32_t points;
  } cases[] = {{3, 3, 37, 0, 10 * 37 + 1000}, {0, 0, 13, 0, 10 * 13 + 1000}, {3, 3, 37, kCoins2, 2 * (10 * 37 + 1000)}};
  for (const Case& c : cases) {
    Game g;
    Panel* p = g.board(false, /*bomba=*/true);
    Grid grid = gridOf(kJewels);
    grid[c.fila][c.col] = kCannonball;
    if (c.coin) grid[c.fila + 1][c.col + 1] = c.coin;
    p->replaceBoard(grid);
    p->round.generator.onBoardExtras = 2;
    p->round.generator.extraOnScreen = true;
    g.touch(p, c.fila, c.col);
    EXPECT_EQ(p->toClear, c.cells) << c.fila << "," << c.col;
    EXPECT_EQ(p->round.puntos, c.points) << c.fila << "," << c.col;
    EXPECT_FALSE(p->round.generator.extraOnScreen);
    EXPECT_TRUE(p->animating);
    EXPECT_NE(p->background()->findByName("explosionBomba"), nullptr);
    g.wait(2500);
    EXPECT_EQ(p->background()->findByName("explosionBomba"), nullptr);
  }
}

TEST(Explosives, WhatABlastTakesCountsButASkullInItOpensNothing) {
  Game g;
  Panel* p = g.board(false, true);
  g.wait(10000);  // 50 s left
  Grid grid = gridOf(kJewels);
  grid[3][3] = kCannonball;
  grid[2][2] = kClock;
  grid[4][4] = kBag;
  grid[3][5] = kSkull;
  p->replaceBoard(grid);
  g.touch(p, 3, 3);
  EXPECT_EQ(p->round.puntos, 10 * 37 + 1000 + 10000);  // the bag's points are not multiplied
  EXPECT_EQ(p->barraTiempo->tiempo, 60000);       // the clock's 10 s
  EXPECT_FALSE(p->gameInPause);                   // the skull opened no bonus board
  g.wait(160);
  EXPECT_NE(p->x, 0);  // the board shakes
  g.wait(1000);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 0);
}

TEST(Explosives, ACannonballInAnAreaBurstsTheWholeArea) {
  Game g;
  Panel* p = g.board(false, true);
  Grid grid = gridOf(kJewels);
  grid[0][0] = grid[0][1] = grid[1][0] = kRed;
  grid[1][1] = kRed;
  grid[0][1] = kCannonball;  // inside, not a corner: corners (0,0),(0,2),(1,0),(1,2)
  grid[0][2] = grid[1][2] = kRed;
  p->replaceBoard(grid);
  g.touch(p, 0, 0);
  g.touch(p, 1, 2);
  // The clear takes (0,0) first; the disc from (0,1) then takes 16 cells, the rest of the area
  // among them.
  EXPECT_EQ(p->round.puntos, 10 + 10 * 16 + 1500);
  EXPECT_NE(p->background()->findByName("explosionBomba"), nullptr);
  EXPECT_EQ(p->background()->findByName("llamas"), nullptr);
}

// ---------------------------------------------------------------- the lives timer

struct LivesGame : Game {
  // Recreates a player coming back after awayMs away. A negative awayMs stores 0 as the last
  // moment, in place of a real one.
  explicit LivesGame(std::uint32_t lives, double awayMs, std::int32_t interval = 210000) {
    scheduler.clock().setWallEpoch(2'000'000'000'000.0);
    PlayerData& p = *root->playerData;
    p.lives(lives);
    p.nextLiveTime(interval);
    p.lastLiveTime(awayMs < 0 ? 0 : 2'000'000'000'000.0 - awayMs);
    // A clock left from setting up the game would hide whether checkForLives starts one itself.
    root->livesTimer->stopClock();
    root->livesTimer->checkForLives();
  }
  PlayerData& profile() { return *root->playerData; }
};

TEST(LivesTimer, ANewProfileGetsNothingAndRunsNoClock) {
  LivesGame g(5, -1);
  EXPECT_EQ(g.profile().lives(), 5u);
  EXPECT_FALSE(g.root->livesTimer->running());
  EXPECT_EQ(g.root->livesTimer->nextIn(), 0u);
}

TEST(LivesTimer, TimeAwayBecomesLivesAndTheRestCountsTowardTheNext) {
  // 2.5 intervals are 525000 ms: two lives, 1 to 3, and 105000 ms that count towards the next,
  // which leaves 105000 to go.
  LivesGame g(1, 2.5 * 210000);
  EXPECT_EQ(g.profile().lives(), 3u);
  // The stored moment moves to now, so time already paid out can't count twice.
  EXPECT_DOUBLE_EQ(g.profile().lastLiveTime(), 2'000'000'000'000.0);
  EXPECT_TRUE(g.root->livesTimer->running());
  EXPECT_EQ(g.root->livesTimer->nextIn(), 105000u);
  int signals = 0;
  g.root->livesTimer->listen(GameEvents::NEW_LIVES, &signals, [&](const std::string&, GameEvents&) { ++signals; });
  g.wait(105000);
  EXPECT_EQ(g.profile().lives(), 3u);  // the first tick after the half interval
  g.wait(1000);
  EXPECT_EQ(g.profile().lives(), 4u);
  EXPECT_EQ(signals, 1);
  EXPECT_EQ(g.root->livesTimer->timeLapse, 0);
}

TEST(LivesTimer, CapsAtFiveAndStopsAndLeavesExtraLivesAlone) {
  // Ten intervals would make 12 lives; the timer stops at 5.
  LivesGame g(2, 10 * 210000.0);
  EXPECT_EQ(g.profile().lives(), 5u);
  EXPECT_FALSE(g.root->livesTimer->running());
  LivesGame h(7, 10 * 210000.0);
  EXPECT_EQ(h.profile().lives(), 7u);
  LivesGame back(1, -60000);  // a reference moment in the future: the clock was set back
  EXPECT_EQ(back.profile().lives(), 1u);
}

TEST(LivesTimer, TheFifthLifeStopsTheClockAndOneCheckLeavesOneClock) {
  // One second away earns nothing, so the player stays at four lives and the clock runs.
  LivesGame g(4, 1000);
  ASSERT_TRUE(g.root->livesTimer->running());
  g.root->livesTimer->checkForLives();
  EXPECT_TRUE(g.root->livesTimer->running());
  int signals = 0;
  g.root->livesTimer->listen(GameEvents::NEW_LIVES, &signals, [&](const std::string&, GameEvents&) { ++signals; });
  g.wait(211000);  // the second check started the count again
  EXPECT_EQ(g.profile().lives(), 5u);
  EXPECT_EQ(signals, 1);  // one clock, one life
  EXPECT_FALSE(g.root->livesTimer->running());
  // More than two intervals later the count is still 5.
  g.wait(500000);
  EXPECT_EQ(g.profile().lives(), 5u);
  EXPECT_EQ(g.root->livesTimer->nextIn(), 0u);
}

// Lives that come from elsewhere while the clock runs (bought, a level's reward, a share, or any
// other write of the profile): the clock stops as soon as there are five, and never adds a sixth.
TEST(LivesTimer, LivesGainedWhileTheClockRunsStopItAtFive) {
  struct Case {
    const char* how;
    std::uint32_t before;
    std::uint32_t after;
  };
  for (Case c : {Case{"bought", 4, 5}, Case{"bought", 3, 6}, Case{"reward", 3, 5}, Case{"reward", 4, 6},
                 Case{"written", 4, 5}, Case{"written", 2, 9}}) {
    LivesGame g(c.before, 1000);
    ASSERT_TRUE(g.root->livesTimer->running()) << c.how;
    const std::string how = c.how;
    if (how == "bought") {
      g.profile().kestoCoins(1000);
      g.root->openBuy(0);
      for (std::uint32_t n = c.before + 1; n < c.after; ++n) g.root->panelCompraItems->addItems();
      g.root->panelCompraItems->doBuy();
    } else if (how == "reward") {
      g.profile().level(4);  // level 4 grants two lives
      g.root->rewards->upgradeLevel();
    } else {
      g.profile().lives(c.after);
    }
    ASSERT_EQ(g.profile().lives(), c.after) << c.how;
    EXPECT_FALSE(g.root->livesTimer->running()) << c.how << " " << c.before << " -> " << c.after;
    g.wait(3 * 210000);
    EXPECT_EQ(g.profile().lives(), c.after) << c.how << " " << c.before << " -> " << c.after;
  }
}

// A profile taken over with lives at five or more while the clock runs: the check stops it.
TEST(LivesTimer, ACheckWithFiveLivesStopsARunningClock) {
  LivesGame g(3, 1000);
  ASSERT_TRUE(g.root->livesTimer->running());
  json r = PlayerData::defaults();
  r["lives"] = 7;
  g.profile().replaceMode = true;
  g.profile().setServerData(json{{"success", true}, {"data", r}}.dump());
  EXPECT_FALSE(g.root->livesTimer->running());
  g.wait(3 * 210000);
  EXPECT_EQ(g.profile().lives(), 7u);
}

// No lives and no clock (a stored or restored profile with no reference moment): a clock starts,
// from now, instead of a countdown stuck at 00:00. (The main menu's countdown: MenuTest.)
TEST(LivesTimer, NoLivesAndNoClockStartsOne) {
  for (const char* how : {"stored", "restored"}) {
    test::Services s;
    s.scheduler.clock().setWallEpoch(2'000'000'000'000.0);
    json r = PlayerData::defaults();
    r["experience"] = 10;
    r["lives"] = 0;
    const std::string way = how;
    if (way == "stored") {
      s.store.set("userPref", r.dump());
      s.store.flush();
    }
    Gemquad root(*s.platform);
    PlayerData& p = *root.playerData;
    if (way == "restored") {
      p.replaceMode = true;
      p.setServerData(json{{"success", true}, {"data", r}}.dump());
    }
    ASSERT_EQ(p.lives(), 0u) << how;
    EXPECT_TRUE(root.livesTimer->running()) << how;
    EXPECT_EQ(root.livesTimer->nextIn(), 210000u) << how;
    EXPECT_DOUBLE_EQ(p.lastLiveTime(), 2'000'000'000'000.0) << how;
    s.scheduler.advance(211000);
    EXPECT_EQ(p.lives(), 1u) << how;
  }
}

}  // namespace
}  // namespace gq
