// A paused game stays paused: the game coming back to the front resumes only what nothing else
// holds, a veil that a panel needs stays, and a clock that something starts while the round or
// the application is paused waits until the game resumes.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "display/BarraTiempo.h"
#include "display/PanelFin.h"
#include "engine/TutorialBloques.h"
#include "runtime/Stage.h"

namespace gq {
namespace {

using test::gridOf;

// A skull between the corners (0, 0) and (1, 2).
const char* kSkullBoard = "2f26 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666";

struct Held : test::Game {
  Panel* p = nullptr;
  // A round launched from the menu, or the tutorial's board.
  explicit Held(bool tutorial = false) {
    root->playerData->experience(1);  // a player who has played before: no comic
    root->start();
    root->handleActivate();  // the start-up activation
    wait(3000);
    if (tutorial) {
      root->panel = root->addChild(std::make_unique<Panel>(root, 60000, 5000, 86, false, false, false, false, false, true));
    } else {
      root->goGameArcade();
    }
    p = root->panel;
  }
  Panel* ghost() { return root->panelGhost; }
  DisplayObject* veil(Panel* b) { return b->background()->getChildByName("velo"); }
  // Whether the board's clock moves over the next second.
  bool ticks(Panel* b) {
    std::int32_t t = b->barraTiempo->tiempo;
    wait(1000);
    return b->barraTiempo->tiempo != t;
  }
  void away() { root->handleDeactivate(); }
  void back() { root->handleActivate(); }
  // A skull taken: the bonus board opens, its banner runs for a second.
  Panel* openBonus() {
    p->replaceBoard(gridOf(kSkullBoard));
    touch(p, 0, 0);
    touch(p, 1, 2);
    return ghost();
  }
  // The bonus board's clock has run out: the main board is on its way back (half a second).
  void bonusOver() {
    openBonus();
    wait(1000 + 6000 + 100);
    ASSERT_TRUE(ghost() && ghost()->isEnd);
  }
};

// ---------------------------------------------------------------- a pause panel, an end panel

TEST(StaysPaused, AFocusChangeLeavesABoardWhosePausePanelIsUpPausedUntilResume) {
  // The round's own board, and the bonus board with the main board under it.
  for (bool bonus : {false, true}) {
    SCOPED_TRACE(bonus ? "bonus board" : "round");
    Held g;
    Panel* b = g.p;
    if (bonus) {
      b = g.openBonus();
      ASSERT_NE(b, nullptr);
      g.wait(2000);  // its clock runs
    }
    b->pausarJuego();
    g.away();
    g.wait(500);
    g.back();
    EXPECT_TRUE(b->gameInPause);
    EXPECT_NE(b->panelPausa, nullptr);
    EXPECT_TRUE(g.veil(b)->visible);
    EXPECT_FALSE(g.ticks(b)) << "no clock behind \"Game is Paused\"";
    // The player's Resume, and only it, lets the clock run again.
    b->resumirJuego();
    EXPECT_FALSE(b->gameInPause);
    EXPECT_FALSE(g.veil(b)->visible);
    EXPECT_TRUE(g.ticks(b));
    if (bonus) {
      EXPECT_TRUE(g.p->gameInPause) << "the main board stays paused under the bonus board";
    }
  }
}

TEST(StaysPaused, TheResumeButtonAwayFromTheFrontLeavesTheClockForTheGamesReturn) {
  // Away from the front, the pause panel's Resume closes the panel but the round waits for the
  // game to come back; after the back key alone, with the game still in front, it plays on.
  for (bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "after the back key" : "away from the front");
    Held g;
    g.p->pausarJuego();
    if (backKey)
      g.root->handleKeys();
    else
      g.away();
    g.p->resumirJuego();
    EXPECT_EQ(g.p->panelPausa, nullptr);
    EXPECT_FALSE(g.veil(g.p)->visible);
    EXPECT_EQ(g.root->appPaused, !backKey);
    EXPECT_EQ(g.p->gameInPause, !backKey);
    EXPECT_EQ(g.ticks(g.p), backKey);
    EXPECT_EQ(g.root->gameMusic[0].playing(), backKey) << "music only in front";
    if (!backKey) {
      g.back();
      EXPECT_FALSE(g.p->gameInPause);
      EXPECT_TRUE(g.ticks(g.p));
      EXPECT_TRUE(g.root->gameMusic[0].playing());
    }
  }
}

TEST(StaysPaused, TheEndPanelsVeilOutlivesAFocusChangeAndCoversThePauseButton) {
  Held g;
  g.wait(61000);
  ASSERT_TRUE(g.p->isEnd);
  ASSERT_NE(g.p->panelFin, nullptr);
  g.away();
  g.back();
  EXPECT_TRUE(g.veil(g.p)->visible);
  // The veil lies over the score bar, so its pause button is out of reach.
  DisplayObject* pause = g.p->scoreBar()->findByName("bt_pause");
  Point at = pause->getBounds(&g.stage).center();
  EXPECT_GT(g.p->background()->childIndex(g.veil(g.p)), g.p->background()->childIndex(g.p->scoreBar()));
  for (DisplayObject* o = g.stage.hitTest(at); o; o = o->parent()) EXPECT_NE(o, pause);
}

// ---------------------------------------------------------------- what starts a clock

// Each moment that starts a clock, reached while something holds the board; the clock waits for
// the game to resume.
struct ClockStart {
  const char* moment;
  std::function<Panel*(Held&)> reach;   // leaves the board held, the moment passed; the board
  std::function<void(Held&, Panel*)> release;  // the game resumes
};

const ClockStart kClockStarts[] = {
    {"the bonus banner's end, away from the front",
     [](Held& g) {
       Panel* b = g.openBonus();
       g.away();
       g.wait(1500);
       return b;
     },
     [](Held& g, Panel*) { g.back(); }},
    {"the bonus banner's end, under the bonus board's pause panel",
     [](Held& g) {
       Panel* b = g.openBonus();
       g.wait(300);
       b->pausarJuego();
       g.wait(1500);
       return b;
     },
     [](Held&, Panel* b) { b->resumirJuego(); }},
    {"the bonus board's closing, away from the front",
     [](Held& g) {
       g.bonusOver();
       g.away();
       g.wait(1000);
       EXPECT_EQ(g.ghost(), nullptr);
       return g.p;
     },
     [](Held& g, Panel*) { g.back(); }},
    {"the bonus board's closing, under the main board's pause panel",
     [](Held& g) {
       g.bonusOver();
       g.p->pausarJuego();  // the main board takes touches during its return
       g.wait(1000);
       EXPECT_EQ(g.ghost(), nullptr);
       EXPECT_TRUE(g.veil(g.p)->visible);
       return g.p;
     },
     [](Held&, Panel* b) { b->resumirJuego(); }},
    {"the ad screen's closing, after the back key",
     [](Held& g) {
       g.wait(61000);
       g.root->openAd();
       g.root->handleKeys();
       g.root->killAd();
       return g.p;
     },
     [](Held& g, Panel*) {
       g.away();  // the back key sends the game to the background; then it comes back
       g.back();
     }},
};

TEST(StaysPaused, AClockStartedWhileTheGameIsPausedWaitsForItToResume) {
  for (const ClockStart& c : kClockStarts) {
    SCOPED_TRACE(c.moment);
    Held g;
    Panel* b = c.reach(g);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->gameInPause);
    EXPECT_FALSE(g.ticks(b));
    EXPECT_FALSE(b->barraTiempo->ticking());
    c.release(g, b);
    EXPECT_FALSE(b->gameInPause);
    EXPECT_TRUE(g.ticks(b));
  }
}

TEST(StaysPaused, TheTutorialsLastFallAwayFromTheFrontStartsNoClock) {
  Held g(true);
  Panel* p = g.p;
  for (unsigned step = 0; step < TutorialBloques::kSteps; ++step) {
    for (int i = 0; i < 100 && p->animating; ++i) g.wait(100);
    const auto& target = TutorialBloques::kTargets[step];
    g.touch(p, 0, 0);
    g.touch(p, target.r, target.c);
    if (step + 1 < TutorialBloques::kSteps)
      for (int i = 0; i < 100 && p->tutorial.tutorialStep == step; ++i) g.wait(50);
  }
  g.away();  // before the last clear's fall has ended
  g.wait(5000);
  ASSERT_FALSE(p->tutorialMode);
  EXPECT_TRUE(p->gameInPause);
  EXPECT_EQ(p->barraTiempo->tiempo, 60000);
  EXPECT_FALSE(g.ticks(p));
  g.back();
  EXPECT_TRUE(g.ticks(p));
}

}  // namespace
}  // namespace gq
