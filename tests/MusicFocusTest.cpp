// The music against the player's switch and the game's comings and goings: the stored switch at
// start-up, and the crossings of Cursed Time cut short by a pause, a focus change or the switch.
// Never two tracks at once, and "music off" silences both.

#include <gtest/gtest.h>

#include <functional>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "display/GenericBar.h"

namespace gq {
namespace {

using test::gridOf;

int playing(const Gemquad& root) {
  int n = 0;
  for (const MusicTrack& t : root.gameMusic) n += t.playing() ? 1 : 0;
  return n;
}

bool heard(const Gemquad& root, std::size_t track) {
  const ChannelPtr& ch = root.gameMusicChannel(track);
  return ch && ch->playing() && ch->volume() > 0;
}

TEST(MusicSwitch, TheStoredSwitchIsHonouredAtStartUp) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "music on" : "music off");
    test::Services s;
    {
      PlayerData stored(s.store);
      stored.music(on);
      stored.saveData(false);
    }
    auto root = std::make_unique<Gemquad>(*s.platform);
    Gemquad* r = s.stage.addChild(std::move(root));
    r->start();
    s.scheduler.advance(3600);  // the top bar is in
    EXPECT_EQ(r->musicIsOn, on);
    EXPECT_EQ(heard(*r, 0), on);
    EXPECT_EQ(playing(*r), on ? 1 : 0);
    ASSERT_NE(r->genericBar, nullptr);
    auto* button = dynamic_cast<Clip*>(r->genericBar->findByName("bt_music"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentFrame(), on ? 1u : 2u);
    // The button's next touch switches it the other way.
    s.stage.tap(button->getBounds(&s.stage).center());
    EXPECT_EQ(r->musicIsOn, !on);
    EXPECT_EQ(r->playerData->music(), !on);
    EXPECT_EQ(heard(*r, 0), !on);
    s.stage.removeChildren();
  }
}

// A round whose bonus board has just ended: the main track is back and the bonus track is on
// its half-second way out.
struct Crossing : test::Game {
  Panel* p = nullptr;
  Crossing() {
    root->playerData->experience(1);
    root->start();
    root->handleActivate();  // the start-up activation
    wait(3000);
    root->goGameArcade();
    p = root->panel;
  }
  void openBonus() {
    p->replaceBoard(gridOf("2f26 6666  2226 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666  6666 6666"));
    touch(p, 0, 0);
    touch(p, 1, 2);
  }
  void bonusEnding() {
    openBonus();
    wait(1000 + 6000 + 100);
    ASSERT_TRUE(root->panelGhost && root->panelGhost->isEnd);
    ASSERT_TRUE(root->gameMusic[1].playing()) << "the bonus track is fading out";
  }
};

// What cuts a crossing short, and what brings the music back afterwards.
struct Cut {
  const char* what;
  std::function<void(Gemquad&)> cut, restore;
};

const Cut kCuts[] = {
    {"a focus change", [](Gemquad& r) { r.handleDeactivate(); }, [](Gemquad& r) { r.handleActivate(); }},
    {"the back key", [](Gemquad& r) { r.handleKeys(); },
     [](Gemquad& r) {
       r.handleDeactivate();
       r.handleActivate();
     }},
    {"the music switch", [](Gemquad& r) { r.switchMusic(false); }, [](Gemquad& r) { r.switchMusic(true); }},
};

TEST(MusicSwitch, ABonusTrackWhoseWayOutIsCutShortIsDoneWith) {
  for (const Cut& c : kCuts) {
    SCOPED_TRACE(c.what);
    Crossing g;
    g.bonusEnding();
    c.cut(*g.root);
    EXPECT_FALSE(g.root->ghostMusic);
    EXPECT_EQ(playing(*g.root), 0) << "nothing is heard";
    g.wait(2000);
    EXPECT_EQ(playing(*g.root), 0);
    c.restore(*g.root);
    EXPECT_FALSE(g.root->ghostMusic);
    EXPECT_TRUE(heard(*g.root, 0));
    EXPECT_FALSE(g.root->gameMusic[1].playing());
    g.wait(1000);
    EXPECT_EQ(playing(*g.root), 1);
  }
}

TEST(MusicSwitch, AnEntryCrossingCutShortSilencesBothAndBringsBackTheBonusTrackAlone) {
  for (const Cut& c : kCuts) {
    SCOPED_TRACE(c.what);
    Crossing g;
    g.openBonus();
    g.wait(100);  // the main track on its way out, the bonus track on its way in
    ASSERT_EQ(playing(*g.root), 2);
    c.cut(*g.root);
    EXPECT_EQ(playing(*g.root), 0) << "at once, not at the end of the fade";
    EXPECT_TRUE(g.root->ghostMusic);
    c.restore(*g.root);
    EXPECT_TRUE(heard(*g.root, 1));
    EXPECT_EQ(playing(*g.root), 1);
    g.wait(1000);
    EXPECT_EQ(playing(*g.root), 1);
  }
}

TEST(MusicSwitch, CursedTimeAwayFromTheFrontPlaysNothingUntilTheGameComesBack) {
  // The back key leaves the window in front where the platform does not minimise it: the board
  // still takes touches, and a skull can be taken.
  Crossing g;
  g.root->handleKeys();
  g.openBonus();
  g.wait(100);
  EXPECT_EQ(playing(*g.root), 0);
  g.root->handleDeactivate();
  g.root->handleActivate();
  EXPECT_TRUE(heard(*g.root, 1));
  EXPECT_EQ(playing(*g.root), 1);
}

}  // namespace
}  // namespace gq
