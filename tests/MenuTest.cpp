// The main menu's rules on a menu of plain parts: the item pick's ticks, counts and flags, the
// direct start without items, and the no-lives countdown.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/Language.h"
#include "display/Intro.h"
#include "display/MainMenu.h"
#include "engine/LivesTimer.h"

namespace gq {
namespace {

using nlohmann::json;

json text(const char* name) {
  return {{"type", "text"}, {"name", name}, {"text", ""}, {"box", {0, 0, 100, 40}}};
}
// A part that can be touched: a text box of its own.
json button(const char* name, json children = json::array()) {
  children.push_back(text("hit"));
  return {{"type", "clip"}, {"name", name}, {"children", children}};
}
json frames(const char* name, int n) {
  json f = json::array();
  for (int i = 0; i < n; ++i) f.push_back(json::array());
  return {{"type", "clip"}, {"name", name}, {"children", json::array({text("hit")})}, {"frames", f}};
}

json menuArt() {
  json slots = json::array();
  for (int i = 0; i < 5; ++i) {
    std::string n = "prize" + std::to_string(i);
    json slot = {{"type", "clip"},
                 {"name", n},
                 {"x", 120 * i},
                 {"y", 100},
                 {"children", json::array({frames("icono", 6), text("dispo"), text("labelUse"), frames("check", 2),
                                           button("bt_mas")})}};
    slot["children"][4]["y"] = 150;  // the plus button below the tick box
    slots.push_back(slot);
  }
  json mini = {{"type", "clip"}, {"name", "miniMenu"}, {"y", 600}, {"children", slots}};
  json play = text("labelPlay");
  play["box"] = {0, 300, 100, 40};
  mini["children"].push_back(play);
  json playButton = button("bt_play");
  playButton["y"] = 200;
  mini["children"].push_back(playButton);
  mini["children"].push_back(
      {{"type", "clip"}, {"name", "nolives"}, {"children", json::array({text("labelNoLives"), button("bt_buy", json::array({text("label_buy")}))})}});
  json op = {{"type", "clip"},
             {"name", "menuOp"},
             {"children", json::array({button("bt_play", json::array({text("jugar")})), button("bt_howTo", json::array({text("como")}))})}};
  op["children"][1]["y"] = 100;
  json fondo = {{"type", "clip"}, {"name", "fondo"}, {"children", json::array({{{"type", "text"}, {"name", "bg"}, {"box", {0, 0, 768, 1280}}}})}};
  return {{"type", "clip"}, {"name", ""}, {"children", json::array({fondo, op, mini})}};
}

struct Menu : test::Game {
  MainMenu* menu = nullptr;
  Menu() {
    clips.define("MainMenu", menuArt());
    menu = root->addChild(std::make_unique<MainMenu>(root));
    root->menu = menu;
  }
  PlayerData& profile() { return *root->playerData; }
  DisplayObject* part(const std::string& path) {
    DisplayObject* at = menu;
    std::size_t s = 0;
    while (s <= path.size()) {
      std::size_t d = path.find('.', s);
      at = at->findByName(path.substr(s, d == std::string::npos ? std::string::npos : d - s));
      if (!at || d == std::string::npos) break;
      s = d + 1;
    }
    return at;
  }
  void tap(const std::string& path) { stage.tap(part(path)->getBounds(&stage).center()); }
  unsigned checkFrame(int i) { return dynamic_cast<Clip*>(part("prize" + std::to_string(i) + ".check"))->currentFrame(); }
  std::string label(const std::string& path) { return dynamic_cast<TextField*>(part(path))->text(); }
};

TEST(Menu, WithoutCannonballsPlayStartsARoundAtOnce) {
  Menu m;
  m.profile().experience(100);
  m.profile().perlaActive(true);
  m.menu->play();
  ASSERT_NE(m.root->panel, nullptr);
  EXPECT_FALSE(m.menu->visible);
  EXPECT_FALSE(m.root->panel->round.items.inGamePearl);
}

TEST(Menu, TickingSpendsAnItemAndUntickingGivesItBack) {
  Menu m;
  m.profile().experience(100);
  m.profile().bombaActive(true);
  m.profile().bombas(2);
  m.profile().timeAdderActive(true);
  m.profile().maxTimeAdder(1);
  m.menu->play();
  EXPECT_TRUE(m.part("miniMenu")->visible);
  EXPECT_FALSE(m.part("prize1.dispo")->visible);  // pearls are locked: the slot stays empty
  EXPECT_EQ(m.label("prize0.dispo"), "2");
  m.tap("prize0.check");
  EXPECT_EQ(m.profile().bombas(), 1u);
  EXPECT_TRUE(m.menu->inGameBomba);
  m.tap("prize0.check");
  EXPECT_EQ(m.profile().bombas(), 2u);
  EXPECT_FALSE(m.menu->inGameBomba);
  // A count of 1: ticked, it shows 0 and the plus button, and can no longer be unticked.
  m.tap("prize2.check");
  EXPECT_EQ(m.label("prize2.dispo"), "0");
  EXPECT_TRUE(m.part("prize2.bt_mas")->visible);
  m.tap("prize2.check");
  EXPECT_EQ(m.checkFrame(2), 2u);
  EXPECT_EQ(m.profile().maxTimeAdder(), 0u);
  // A change of language keeps the ticks, the counts and the flags.
  m.profile().language("ru");
  m.root->langData->language("ru");
  m.menu->showMainMenu();
  EXPECT_EQ(m.checkFrame(2), 2u);
  EXPECT_TRUE(m.menu->inGameTime);
  EXPECT_EQ(m.label("prize2.labelUse"), m.root->text(TextId::kUse));
  // Start: the round takes the clocks; the ticks and flags are cleared for the next time.
  m.tap("miniMenu.bt_play");
  ASSERT_NE(m.root->panel, nullptr);
  EXPECT_TRUE(m.root->panel->round.items.inGameTime);
  EXPECT_FALSE(m.root->panel->round.items.inGameBomba);
  EXPECT_EQ(m.checkFrame(2), 1u);
  EXPECT_FALSE(m.menu->inGameTime);
}

TEST(Menu, WithNoLivesTheMiniMenuCountsDownToTheNextLife) {
  Menu m;
  m.profile().experience(100);
  m.profile().lives(0);
  m.profile().lastLiveTime(m.scheduler.clock().wallMs() - (210000 - 209000));
  m.root->livesTimer->checkForLives();  // 209 s to the next life
  m.menu->play();
  EXPECT_TRUE(m.part("nolives")->visible);
  EXPECT_FALSE(m.part("miniMenu.bt_play")->visible);
  m.wait(20);
  EXPECT_EQ(m.label("labelPlay"), m.root->text(TextId::kNewLifeIn) + "03:28");
  m.profile().lives(1);  // a life arrives (bought, or from the clock)
  m.wait(20);
  EXPECT_EQ(m.label("labelPlay"), m.root->text(TextId::kPlay));
  EXPECT_TRUE(m.part("miniMenu.bt_play")->visible);
  EXPECT_FALSE(m.part("nolives")->visible);
}

// No lives and no clock at all (lives written with no reference moment): the countdown the
// mini menu shows moves, and the life comes.
TEST(Menu, WithNoLivesAndNoClockTheMiniMenuStartsOne) {
  Menu m;
  m.profile().experience(100);
  m.profile().lives(0);
  m.profile().lastLiveTime(0);
  m.root->livesTimer->stopClock();
  m.menu->play();
  EXPECT_TRUE(m.part("nolives")->visible);
  EXPECT_TRUE(m.root->livesTimer->running());
  m.wait(1020);
  EXPECT_EQ(m.label("labelPlay"), m.root->text(TextId::kNewLifeIn) + "03:28");
  m.wait(210000);
  EXPECT_EQ(m.profile().lives(), 1u);
  EXPECT_EQ(m.label("labelPlay"), m.root->text(TextId::kPlay));
}

TEST(Menu, ANewPlayerGoesThroughTheTutorialRoundAndHowToPlayAlwaysDoes) {
  Menu m;
  m.profile().lives(0);
  m.menu->howToPlay();
  ASSERT_NE(m.root->intro, nullptr);  // even with no lives
  EXPECT_EQ(m.root->panel, nullptr);
  m.root->finComic();
  ASSERT_NE(m.root->panel, nullptr);
  EXPECT_TRUE(m.root->panel->tutorialMode);
  EXPECT_FALSE(m.root->inTutorial);
}

}  // namespace
}  // namespace gq
