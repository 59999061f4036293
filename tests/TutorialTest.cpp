// A new player's way in: the intro comic's scenes and its continue button, and the tutorial's
// four guided boards that turn into a normal round.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "display/BarraTiempo.h"
#include "display/Intro.h"
#include "engine/TutorialBloques.h"
#include "runtime/TextField.h"

namespace gq {
namespace {

using nlohmann::json;

json text(const char* name) { return {{"type", "text"}, {"name", name}, {"text", ""}, {"box", {0, 0, 100, 40}}}; }
json clip(const std::string& name, json children, double x = 0, double y = 0) {
  return {{"type", "clip"}, {"name", name}, {"x", x}, {"y", y}, {"children", children}};
}

json comicArt() {
  json parts = json::array();
  for (int i = 1; i <= 6; ++i) {
    json kids = json::array({text("hit")});
    if (i == 4) kids.push_back(clip("bocadillo", json::array({text("msg")})));
    if (i == 5) kids.push_back(clip("animBack", json::array({text("rays")})));
    parts.push_back(clip("tira" + std::to_string(i), kids, 0, 100 * i));
  }
  for (int i = 1; i <= 3; ++i) parts.push_back(clip("bocadillo" + std::to_string(i), json::array({text("msg")})));
  parts.push_back(clip("cartel1", json::array({text("msg")})));
  parts.push_back(clip("cartel2", json::array({text("msg")})));
  parts.push_back(clip("bt_seguir", json::array({text("hit")}), 600, 1200));
  return clip("", parts);
}

struct Way : test::Game {
  Way() { clips.define("Comic", comicArt()); }
  Intro* intro() { return root->intro; }
  DisplayObject* part(const char* name) { return intro()->comic->findByName(name); }
  void next() { stage.tap(part("bt_seguir")->getBounds(&stage).center()); }
  // Through the comic: four touches, each as soon as the button is there.
  void throughComic() {
    for (int i = 0; i < 4; ++i) {
      for (int t = 0; t < 200 && !intro()->waitingForContinue(); ++t) wait(50);
      next();
    }
  }
  Panel* tutorial() {
    profile().experience(0);
    root->goGameArcade();
    throughComic();
    return root->panel;
  }
  PlayerData& profile() { return *root->playerData; }
};

// ---------------------------------------------------------------- the comic

TEST(Comic, FourTouchesOfTheContinueButtonAndATransparentButtonAlreadyCounts) {
  Way g;
  g.profile().experience(0);
  g.root->goGameArcade();
  ASSERT_NE(g.intro(), nullptr);
  EXPECT_EQ(g.root->panel, nullptr);
  EXPECT_FALSE(g.part("tira2")->visible);
  // The first button is in place at 6.7 s, fully visible 2.5 s later.
  g.wait(6650);
  EXPECT_FALSE(g.intro()->waitingForContinue());
  g.wait(100);
  ASSERT_TRUE(g.intro()->waitingForContinue());
  EXPECT_TRUE(g.part("bt_seguir")->visible);
  EXPECT_DOUBLE_EQ(g.part("bt_seguir")->alpha, 0.0);
  EXPECT_EQ(dynamic_cast<TextField*>(g.part("cartel1")->findByName("msg"))->text(), g.root->text(TextId::kComicCaption1));
  g.next();  // still transparent: it counts
  EXPECT_EQ(g.intro()->scene(), 2);
  EXPECT_FALSE(g.part("tira1")->visible);
  // No other way forward: touching elsewhere does nothing.
  g.wait(3000);
  g.stage.tap({100, 100});
  EXPECT_EQ(g.intro()->scene(), 2);
  g.next();
  EXPECT_EQ(g.intro()->scene(), 3);
  // The iris opens strip 4 over strip 3 and its bubble, which stay until scene 4.
  g.wait(250);
  EXPECT_TRUE(g.part("tira3")->visible);
  EXPECT_TRUE(g.part("bocadillo2")->visible);
  EXPECT_EQ(g.part("tira4")->mask(), g.intro()->dinaMask);
  EXPECT_GT(g.intro()->dinaMask->scaleX, 1.0);
  g.wait(3000);
  g.next();
  EXPECT_EQ(g.intro()->scene(), 4);
  EXPECT_FALSE(g.part("tira3")->visible);
  for (int t = 0; t < 200 && !g.intro()->waitingForContinue(); ++t) g.wait(50);
  EXPECT_FALSE(g.part("animBack")->visible) << "hidden as strip 6 slides in";
  g.next();
  EXPECT_EQ(g.intro(), nullptr);
  ASSERT_NE(g.root->panel, nullptr);
  EXPECT_TRUE(g.root->panel->tutorialMode);
}

// ---------------------------------------------------------------- the tutorial

TEST(Tutorial, TheFixedBoardsHaveRedCornersAndOnlyTheyAreEnabled) {
  TutorialBloques t;
  for (unsigned step = 0; step < TutorialBloques::kSteps; ++step) {
    Grid g = t.getStep(step);
    const auto& target = TutorialBloques::kTargets[step];
    int enabled = 0;
    for (int f = 0; f < kMaxTiles; ++f)
      for (int c = 0; c < kMaxTiles; ++c)
        if (t.getEnabled(step, f, c)) {
          ++enabled;
          EXPECT_EQ(g[f][c], kRed) << step << " " << f << "," << c;
        }
    EXPECT_EQ(enabled, 4);
    EXPECT_EQ(t.getEnabled(step, target.r, target.c), 1);
    EXPECT_EQ(g[7][7], 2u);  // rows 4 to 7 are the same in every step
  }
}

TEST(Tutorial, OnlyTheCornersTakeTouchesAndALinePickIsRefused) {
  Way g;
  Panel* p = g.tutorial();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->tutorialMode);
  g.touch(p, 0, 2);  // not a corner
  EXPECT_EQ(p->activo, nullptr);
  g.touch(p, 0, 0);
  ASSERT_NE(p->activo, nullptr);
  g.touch(p, 0, 1);  // the same row: a line, refused with the shake
  EXPECT_EQ(p->round.puntos, 0);
  ASSERT_FALSE(g.sound.played.empty());
  EXPECT_EQ(g.sound.played.back(), "ClearError");
  EXPECT_NE(p->activo, nullptr);
  g.wait(310);
  EXPECT_EQ(p->activo, nullptr);
  EXPECT_EQ(g.sound.played.back(), "ClearError");
}

TEST(Tutorial, TheHandVisitsTheCornersThenJumpsOppositeTheSelectedOne) {
  Way g;
  Panel* p = g.tutorial();
  auto at = [&] { return Point{p->tutorial.manoTutorial->x, p->tutorial.manoTutorial->y}; };
  auto cell = [](int f, int c) { return Panel::cellCenter(f, c); };
  // Step 0's target runs to (1, 1): the set-up's hint went to (0, 0); then (0, 1), (1, 0), (1, 1).
  ASSERT_NE(p->tutorial.manoTutorial, nullptr);
  EXPECT_TRUE(p->tutorial.manoTutorial->visible);
  EXPECT_EQ(at().x, cell(0, 0).x);
  EXPECT_EQ(p->tutorial.tutorialText(), g.root->text(TextId::kTutorialFindCorners));
  g.wait(800);
  EXPECT_EQ(at().x, cell(0, 1).x);
  EXPECT_EQ(at().y, cell(0, 1).y);
  g.wait(800);
  EXPECT_EQ(at().y, cell(1, 0).y);
  g.wait(800);
  EXPECT_EQ(at().x, cell(1, 1).x);
  g.wait(800);
  EXPECT_EQ(at().x, cell(0, 0).x);
  // A first corner: the touch's own hint still visits the next corner; the next one goes
  // opposite the selected corner, and the bubble asks for it.
  g.touch(p, 0, 1);
  g.wait(800);
  EXPECT_EQ(at().x, cell(1, 0).x);
  EXPECT_EQ(at().y, cell(1, 0).y);
  EXPECT_EQ(p->tutorial.manoPos, 0u);
  EXPECT_EQ(p->tutorial.tutorialText(), g.root->text(TextId::kTutorialTouchOpposite));
  g.touch(p, 1, 0);
  EXPECT_FALSE(p->tutorial.manoTutorial->visible);
  EXPECT_TRUE(p->tutorial.tutorialNext);
}

TEST(Tutorial, FourClearsScore480AndTheRoundThatFollowsKeepsThem) {
  Way g;
  g.profile().lives(5);
  Panel* p = g.tutorial();
  EXPECT_EQ(g.profile().lives(), 4u) << "the tutorial spends one life";
  EXPECT_FALSE(p->barraTiempo->visible) << "no clock during the tutorial";
  const int scores[] = {40, 160, 400, 480};
  for (unsigned step = 0; step < TutorialBloques::kSteps; ++step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(p->tutorialMode);
    ASSERT_EQ(p->tutorial.tutorialStep, step);
    // Wait for the step's board to be in place.
    for (int t = 0; t < 100 && p->animating; ++t) g.wait(100);
    const auto& target = TutorialBloques::kTargets[step];
    g.touch(p, 0, 0);
    g.touch(p, target.r, target.c);
    EXPECT_EQ(p->round.puntos, scores[step]);
    EXPECT_EQ(p->barraTiempo->tiempo, 60000);
    // The clear's fall ends the step.
    for (int t = 0; t < 100 && p->tutorial.tutorialStep == step; ++t) g.wait(50);
  }
  EXPECT_FALSE(p->tutorialMode);
  EXPECT_EQ(p->barraTiempo->tiempo, 60000) << "the clock starts when the last clear's fall has ended";
  EXPECT_EQ(p->tutorial.manoTutorial, nullptr);
  EXPECT_TRUE(p->barraTiempo->visible);
  EXPECT_EQ(p->round.puntos, 480);
  EXPECT_EQ(g.profile().lives(), 4u) << "the round after the tutorial spends none";
  g.wait(1000);
  EXPECT_EQ(p->barraTiempo->tiempo, 59000);
  g.wait(59500);
  ASSERT_TRUE(p->isEnd);
  EXPECT_EQ(p->round.puntos, 480);
}

TEST(Tutorial, ThePauseButtonDoesNothingOnTheTutorialBoard) {
  Way g;
  Panel* p = g.tutorial();
  p->pausarJuego();
  EXPECT_EQ(p->panelPausa, nullptr);
  EXPECT_FALSE(p->gameInPause);
}

}  // namespace
}  // namespace gq
