// The application's life: losing and regaining the front, and the back key.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "display/BarraTiempo.h"
#include "display/GenericBar.h"
#include "display/MainMenu.h"
#include "engine/LivesTimer.h"

namespace gq {
namespace {

using test::gridOf;

struct Life : test::Game {
  Panel* p = nullptr;
  Life() {
    root->playerData->experience(1);  // a player who has played before: no comic
    root->start();
    root->goGameArcade();
    p = root->panel;
    wait(600);  // the music has faded in
  }
  SoundChannel* main() { return root->gameMusicChannel(0).get(); }
};

TEST(AppLife, TheFirstActivationResumesNothing) {
  Life g;
  g.root->pauseApp();
  g.root->handleActivate();
  EXPECT_FALSE(g.root->iniciando);
  EXPECT_TRUE(g.p->gameInPause);
  EXPECT_FALSE(g.main()->playing());
}

TEST(AppLife, LeavingTheFrontPausesTheRoundAndTheMusicAndComingBackCreditsLives) {
  Life g;
  g.root->handleActivate();  // the start-up one
  g.wait(5000);
  std::int32_t t = g.p->barraTiempo->tiempo;
  g.root->handleDeactivate();
  EXPECT_TRUE(g.p->gameInPause);
  EXPECT_FALSE(g.main()->playing());
  // Away for 10 minutes with 2 lives and a reference moment: lives come back.
  g.root->playerData->lives(2);
  // The reference moment is read from the scheduler's own clock, so the wait below counts as time
  // away.
  g.root->playerData->lastLiveTime(g.scheduler.clock().wallMs());
  g.wait(600000);
  EXPECT_EQ(g.p->barraTiempo->tiempo, t);
  g.root->handleActivate();
  // From 2 lives, 600000 ms must bring back at least two more, hence the lower bound of 4.
  EXPECT_GE(g.root->playerData->lives(), 4u);
  EXPECT_FALSE(g.p->gameInPause);
  EXPECT_TRUE(g.main()->playing());
  EXPECT_DOUBLE_EQ(g.main()->position(), 0);  // the main track starts again from its beginning
  EXPECT_DOUBLE_EQ(g.main()->volume(), 0.35);
}

TEST(AppLife, TheBackKeyStopsTheClockAndTheMusicWithoutThePausePanel) {
  Life g;
  std::int32_t t = g.p->barraTiempo->tiempo;
  g.root->handleKeys();
  g.wait(3000);
  EXPECT_EQ(g.p->barraTiempo->tiempo, t);
  EXPECT_FALSE(g.main()->playing());
  // The veil is a permanent child of the background that is shown or hidden, so this lookup finds
  // it even when no pause panel is open.
  EXPECT_FALSE(g.p->background()->getChildByName("velo")->visible);
  EXPECT_EQ(g.p->panelPausa, nullptr);
}

TEST(AppLife, DuringCursedTimeOnlyTheBonusBoardAndItsTrackPauseAndResume) {
  Life g;
  g.root->handleActivate();
  g.p->replaceBoard(gridOf("2f26 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  g.touch(g.p, 0, 0);
  g.touch(g.p, 1, 2);
  ASSERT_NE(g.root->panelGhost, nullptr);
  g.wait(2000);  // the banner is over; the bonus clock runs
  Panel* ghost = g.root->panelGhost;
  std::int32_t t = ghost->barraTiempo->tiempo;
  g.root->handleDeactivate();
  EXPECT_TRUE(ghost->gameInPause);
  EXPECT_FALSE(g.root->gameMusicChannel(1)->playing());
  g.wait(1000);
  EXPECT_EQ(ghost->barraTiempo->tiempo, t);
  double at = g.root->pausePosGhost();
  g.root->handleActivate();
  EXPECT_FALSE(ghost->gameInPause);
  EXPECT_TRUE(g.p->gameInPause);  // the main board stays paused under it
  EXPECT_TRUE(g.root->gameMusicChannel(1)->playing());
  EXPECT_NEAR(g.root->gameMusicChannel(1)->position(), at, 1);
}

}  // namespace
}  // namespace gq

namespace gq {
namespace {

TEST(AppLife, ADeactivationOnTheMenuOnlyPausesTheMusic) {
  test::Game g;
  g.root->start();
  g.root->handleActivate();
  g.wait(3000);
  g.root->handleDeactivate();
  EXPECT_FALSE(g.root->gameMusicChannel(0)->playing());
  EXPECT_EQ(g.root->panel, nullptr);
  g.root->handleActivate();
  EXPECT_TRUE(g.root->gameMusicChannel(0)->playing());
}

TEST(AppLife, LeavingFromTheBonusBoardsPauseRemovesBothBoardsAndBringsTheMainTrackBack) {
  test::Game g;
  g.root->playerData->experience(1);
  g.root->start();
  g.wait(3000);
  g.root->goGameArcade();
  Panel* p = g.root->panel;
  p->replaceBoard(test::gridOf("2f26 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
  g.touch(p, 0, 0);
  g.touch(p, 1, 2);
  g.wait(2000);
  ASSERT_NE(g.root->panelGhost, nullptr);
  EXPECT_TRUE(g.root->ghostMusic);
  g.root->panelGhost->pausarJuego();
  g.root->panelGhost->exitGame();
  g.wait(20);
  EXPECT_EQ(g.root->panel, nullptr);
  EXPECT_EQ(g.root->panelGhost, nullptr);
  EXPECT_FALSE(g.root->ghostMusic);
  EXPECT_TRUE(g.root->gameMusicChannel(0)->playing());
  EXPECT_TRUE(g.root->menu->visible);
  EXPECT_DOUBLE_EQ(g.root->genericBar->y, 0);
}

// What a phone's system tells before the game may be killed unseen, and the program's end.
TEST(AppLife, GoingToTheBackgroundSavesTheProfileAndPausesTheRoundAndTheMusic) {
  Life g;
  g.root->handleActivate();
  g.root->playerData->kestoCoins(4321);  // a change not saved by any other moment
  int flushes = g.store.flushes;
  g.root->handleSuspend();
  EXPECT_EQ(g.store.flushes, flushes + 1);
  EXPECT_NE(g.store.flushed[PlayerData::kStoreEntry].find("\"kestoCoins\":4321"), std::string::npos);
  EXPECT_TRUE(g.p->gameInPause);
  EXPECT_FALSE(g.main()->playing());
  EXPECT_EQ(g.p->panelPausa, nullptr);
  // Coming back resumes, as after any time away.
  g.root->handleActivate();
  EXPECT_FALSE(g.p->gameInPause);
  EXPECT_TRUE(g.main()->playing());
}

TEST(AppLife, TheProgramsEndSavesTheProfileAndSendsNothingToTheServer) {
  Life g;
  g.root->playerData->kestoCoins(987);
  int flushes = g.store.flushes;
  std::size_t requests = g.http.requests().size();
  g.root->handleEnding();
  EXPECT_EQ(g.store.flushes, flushes + 1);
  EXPECT_NE(g.store.flushed[PlayerData::kStoreEntry].find("\"kestoCoins\":987"), std::string::npos);
  EXPECT_EQ(g.http.requests().size(), requests);
}

}  // namespace
}  // namespace gq
