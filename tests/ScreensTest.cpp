// How the screens tell the player what happens: the top bar's fit, the shelf under the board,
// the end of a round's account, the language in use, the splash's one logo and the Cursed Time
// portal and stamp. All on the cooked art.

#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "display/GenericBar.h"
#include "display/LevelView.h"
#include "display/MainMenu.h"
#include "display/PanelFin.h"
#include "display/PanelLanguage.h"
#include "display/RoundShelf.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace gq {
namespace {

using test::Game;

std::string textOf(DisplayObject* in, const char* name) {
  auto* t = dynamic_cast<TextField*>(in ? in->findByName(name) : nullptr);
  return t ? t->text() : "<none>";
}

// Where a part shows on the stage, for what it draws (a text field: its text, not its box).
Rect onStage(Game& g, DisplayObject* o) { return o->getBounds(&g.stage); }

// The wait runs in the constructor, so tests measure the bar at rest; during the slide its
// position would depend on the moment of the check.
struct Started : Game {
  Started() {
    root->start();
    wait(3600);  // the splash, and the bar's slide in
  }
};

TEST(TopBar, TheStripFitsTheScreenWithTheSameMarginOnEitherSide) {
  Started g;
  ASSERT_NE(g.root->genericBar, nullptr);
  const Rect art = onStage(g, g.root->genericBar->art);
  const double w = g.stage.stageWidth();
  EXPECT_GT(art.x, 0) << "it starts inside the screen";
  EXPECT_LT(art.x + art.w, w) << "it ends inside the screen";
  // The left gap is compared with what remains on the right: on a stage 640 wide, art at 12 and
  // 616 wide leaves 12 on both sides. Up to 1.5 of difference passes.
  EXPECT_NEAR(art.x, w - (art.x + art.w), 1.5) << "left " << art.x << ", right " << w - art.x - art.w;
}

TEST(TopBar, ACoinCountOfAnyLengthStaysInItsPill) {
  Started g;
  auto* coins = dynamic_cast<TextField*>(g.root->genericBar->findByName("numCoins"));
  ASSERT_NE(coins, nullptr);
  // The width is taken once, before any count is set. If the field were scaled down to fit a long
  // number, a box measured afterwards would shrink with it and the comparison would prove nothing.
  const double boxW = coins->boxWidth() * coins->scaleX;
  for (std::uint32_t n : {0u, 120u, 999999u, 98765432u}) {
    g.root->playerData->kestoCoins(n);
    g.root->genericBar->updateCoins();
    SCOPED_TRACE(n);
    EXPECT_LE(coins->textWidth() * coins->scaleX, boxW + 0.5);
    // The fit may not come from shortening: every digit has to be there.
    EXPECT_EQ(coins->text(), std::to_string(n));
  }
}

TEST(RoundShelf, ShowsTheBestScoreAndTheItemsTheRoundTookIn) {
  Game g;
  g.root->playerData->maxPoints(12345);
  // The second and fourth flags bring one item each, yet slot0 and slot1 show and slot2 does not:
  // the slots fill from the left without gaps and are not tied to a flag.
  Panel* p = g.board(false, true, false, true, false);
  ASSERT_NE(p->shelf.art, nullptr);
  EXPECT_EQ(textOf(p->shelf.art, "best"), "12345");
  EXPECT_EQ(textOf(p->shelf.art, "labelBest"), "Best score");
  EXPECT_TRUE(p->shelf.art->findByName("slot0")->visible);
  EXPECT_TRUE(p->shelf.art->findByName("slot1")->visible);
  EXPECT_FALSE(p->shelf.art->findByName("slot2")->visible);
  EXPECT_FALSE(p->shelf.art->findByName("none")->visible);
  // It lies in the lower part of the screen, under the board, and takes no touch.
  EXPECT_GT(onStage(g, p->shelf.art).y, p->boardOnStage().y + p->boardOnStage().h);
  EXPECT_LT(onStage(g, p->shelf.art).y + onStage(g, p->shelf.art).h, g.stage.stageHeight());
  EXPECT_FALSE(p->shelf.art->mouseEnabled);
}

TEST(RoundShelf, WithoutItemsItSaysSoAndTheBonusBoardShowsTheMainScore) {
  Game g;
  Panel* p = g.board();
  ASSERT_NE(p->shelf.art, nullptr);
  EXPECT_TRUE(p->shelf.art->findByName("none")->visible);
  p->round.puntos = 460;
  Panel* ghost = g.board(true);
  // Both boards were built directly and not through enterGhost, so the root is told by hand which
  // is the main round and which the bonus board; the ghost's shelf must then show the main round's
  // 460, not its own score.
  g.root->panel = p;
  g.root->panelGhost = ghost;
  g.wait(100);
  ASSERT_NE(ghost->shelf.art, nullptr);
  EXPECT_EQ(textOf(ghost->shelf.art, "labelBest"), "Your Score");
  EXPECT_EQ(textOf(ghost->shelf.art, "best"), Panel::formatPoints(460));
  EXPECT_EQ(textOf(ghost->shelf.art, "none"), "x1");
  // The link set by hand is taken back before the Game is torn down.
  g.root->panelGhost = nullptr;
}

struct End : Game {
  // Sets the best score before the board exists, then puts the points straight into the round and
  // lets the whole 60 s run out. It returns at the moment of the end, while the panel is still
  // counting up, so callers that check the final account first wait countUpSeconds, turned into
  // milliseconds, plus 100 ms of margin.
  Panel* endRound(std::int32_t points, std::uint32_t best) {
    root->playerData->maxPoints(best);
    Panel* p = board();
    p->round.puntos = points;
    wait(60000);
    return p;
  }
};

TEST(EndOfRound, TellsTheLevelTheExperienceAndTheBestToBeat) {
  End g;
  Panel* p = g.endRound(300, 5000);
  ASSERT_NE(p->panelFin, nullptr);
  g.wait(PanelFin::countUpSeconds(300) * 1000 + 100);
  const std::string line = textOf(p->panelFin, "summary");
  EXPECT_NE(line.find("Level " + std::to_string(g.root->playerData->level())), std::string::npos) << line;
  EXPECT_NE(line.find("+300 Experience"), std::string::npos) << line;
  // 300 points leave the 5000 unbeaten, so it is still named as the score to beat.
  EXPECT_NE(line.find("Best score 5000"), std::string::npos) << line;
  EXPECT_FALSE(p->panelFin->findByName("newRecord")->visible);
}

TEST(EndOfRound, AScorePastTheOldBestBringsTheRecordSeal) {
  End g;
  Panel* p = g.endRound(6000, 5000);
  ASSERT_NE(p->panelFin, nullptr);
  // The final 6000 is already a record here, but the number on show has not yet passed 5000, and
  // the seal must not give the result away.
  EXPECT_FALSE(p->panelFin->findByName("newRecord")->visible) << "not before the count has passed it";
  g.wait(PanelFin::countUpSeconds(6000) * 1000 + 100);
  DisplayObject* seal = p->panelFin->findByName("newRecord");
  EXPECT_TRUE(seal->visible);
  EXPECT_EQ(textOf(p->panelFin, "labelRecord"), "New record!");
  EXPECT_EQ(textOf(p->panelFin, "summary").find("Best score"), std::string::npos);
}

TEST(EndOfRound, ALifeBackFillsAHeartWhereTheBrokenOneWas) {
  End g;
  // The board spends this one life, so the round ends with none and the panel opens with its
  // "nolives" part.
  g.root->playerData->lives(1);
  Panel* p = g.endRound(100, 0);
  ASSERT_NE(p->panelFin, nullptr);
  g.wait(PanelFin::countUpSeconds(100) * 1000 + 100);
  ASSERT_EQ(g.root->playerData->lives(), 0u);
  EXPECT_TRUE(p->panelFin->findByName("nolives")->visible);
  EXPECT_FALSE(p->panelFin->findByName("lifeBack")->visible);
  // The life is written to the profile with the panel open and nothing tells the panel directly;
  // it has to notice within the 50 ms.
  g.root->playerData->lives(1);
  g.wait(50);
  DisplayObject* back = p->panelFin->findByName("lifeBack");
  EXPECT_FALSE(p->panelFin->findByName("nolives")->visible);
  ASSERT_TRUE(back->visible);
  EXPECT_EQ(textOf(back, "labelLifeBack"), "One more life!");
  DisplayObject* level = back->findByName("heartLevel");
  ASSERT_NE(level, nullptr);
  // The level is the mask of the fill, so its vertical scale is how much of the heart shows: under
  // 1 while filling, exactly 1 when full.
  EXPECT_EQ(back->findByName("heartFill")->mask(), level);
  EXPECT_LT(level->scaleY, 1.0);
  g.wait(PanelFin::kHeartFillSeconds * 1000 + 50);
  EXPECT_DOUBLE_EQ(level->scaleY, 1.0);
}

TEST(LevelUp, OkAloneStandsInTheMiddle) {
  End g;
  // Starting from level 1 with no experience makes the 4000 points enough for a level, whatever
  // the default profile holds.
  g.root->playerData->experience(0);
  g.root->playerData->level(1);
  Panel* p = g.endRound(4000, 0);
  g.wait(PanelFin::countUpSeconds(4000) * 1000 + 100);
  ASSERT_NE(p->levelView.levelUp, nullptr);
  EXPECT_FALSE(p->levelView.levelUp->findByName("bt_share")->visible);
  const Rect ok = onStage(g, p->levelView.levelUp->findByName("bt_ok"));
  EXPECT_NEAR(ok.center().x, g.stage.stageWidth() / 2, 1.0);
}

TEST(LanguagePanel, MarksTheLanguageInUse) {
  Started g;
  // Setting the language alone is not the whole change; setUpLanguage follows, and the marks are
  // read after it. A second button is checked too, since marking all of them would tell the player
  // nothing.
  g.root->langData->language("de");
  g.root->setUpLanguage();
  DisplayObject* de = g.root->findByName("bt_lang_de");
  DisplayObject* en = g.root->findByName("bt_lang_en");
  ASSERT_TRUE(de && en);
  EXPECT_TRUE(de->glow.has_value());
  EXPECT_DOUBLE_EQ(de->alpha, 1.0);
  EXPECT_FALSE(en->glow.has_value());
  EXPECT_LT(en->alpha, 1.0);
}

TEST(Splash, ItsLogoReachesTheMenusOwnBeforeTheCrossFade) {
  Game g;
  g.root->start();
  DisplayObject* logo = g.root->menu->findByName("splashLogo");
  ASSERT_NE(logo, nullptr);
  // Taken before any time passes, as the start of the logo's path. Smaller y is higher, so two
  // seconds later it must have risen by exactly kSplashLogoDrop, with the splash still opaque; a
  // fade begun earlier would show two logos at different heights.
  const double from = logo->y;
  g.wait(2000);
  EXPECT_NEAR(logo->y, from - MainMenu::kSplashLogoDrop, 1e-6);
  EXPECT_DOUBLE_EQ(g.root->menu->findByName("splash")->alpha, 1.0) << "the fade starts only now";
}

TEST(CursedTime, TheWayInHasARimAndTheBannerLandsAsALargeStamp) {
  Game g;
  Panel* p = g.board();
  // Counted after the board is up, so the one extra child seen after enterGhost can only be what
  // the entry itself put on the stage.
  const std::size_t onStageBefore = g.stage.numChildren();
  g.root->enterGhost();
  ASSERT_NE(g.root->panelGhost, nullptr);
  EXPECT_EQ(g.stage.numChildren(), onStageBefore + 1) << "the portal's rim";
  DisplayObject* stamp = g.root->panelGhost->background()->getChildByName("stamp");
  ASSERT_NE(stamp, nullptr);
  EXPECT_EQ(textOf(stamp, "label"), "Cursed Time");
  g.wait(400);
  // Counting from the entry, the stamp is past 60% of the stage's width at 400 ms, the rim has
  // gone by 800 ms, and the stamp has been removed by 2300 ms.
  EXPECT_GT(stamp->getBounds(&g.stage).w, g.stage.stageWidth() * 0.6) << "large";
  g.wait(400);
  EXPECT_EQ(g.stage.numChildren(), onStageBefore) << "the rim goes by itself";
  g.wait(1500);
  EXPECT_EQ(g.root->panelGhost->background()->getChildByName("stamp"), nullptr);
  (void)p;
}

}  // namespace
}  // namespace gq
