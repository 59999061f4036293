// Progression: the experience table, the rewards, the level rule with its level-up panels, the
// end-of-round panel's count-up, promotion and no-lives state, and buying items with coins. The
// screens run on plain parts with the names the code relies on.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Experience.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "display/CompraItems.h"
#include "display/PanelAd.h"
#include "display/PanelFin.h"
#include "engine/Levels.h"
#include "engine/LivesTimer.h"
#include "engine/RewardActions.h"
#include "engine/Social.h"
#include "runtime/TextField.h"

namespace gq {
namespace {

using nlohmann::json;

json text(const char* name, double y = 0) {
  // Every part gets a 100 × 40 box, so it has an extent to be tapped or measured even with an
  // empty text.
  return {{"type", "text"}, {"name", name}, {"text", ""}, {"y", y}, {"box", {0, 0, 100, 40}}};
}
json button(const char* name, double x, double y, json children = json::array()) {
  // The children come in by value, so the caller's array is left alone. The added "hit" text gives
  // the clip a 100 × 40 area: a button at (300, 900) has its middle at (350, 920), which is where
  // tap() presses.
  children.push_back(text("hit"));
  return {{"type", "clip"}, {"name", name}, {"x", x}, {"y", y}, {"children", children}};
}
// The n frames are empty lists: nothing changes on screen, but the clip can stand on frames 1 to n
// and a test can read currentFrame(). The "hit" part sits outside the frames, again to give the
// clip an area.
json frames(const char* name, int n, double x = 0, double y = 0) {
  json f = json::array();
  for (int i = 0; i < n; ++i) f.push_back(json::array());
  return {{"type", "clip"}, {"name", name}, {"x", x}, {"y", y}, {"children", json::array({text("hit")})}, {"frames", f}};
}
json clip(const char* name, json children) { return {{"type", "clip"}, {"name", name}, {"children", children}}; }

json endArt() {
  // The green picture and bt_play share one place, as the code addresses them as separate parts.
  // The label is a sibling of the button, not a child of it.
  json parts = json::array({text("label"), text("points", 50), button("botonVerde", 300, 900), button("bt_play", 300, 900),
                            text("labelPlay", 900)});
  // Four frames, one for each promotion that PanelFin can draw.
  json spam = frames("spam", 4, 0, 500);
  // The text lies inside "spam", yet the tests read it with label(fin, "msg"): findByName also
  // finds parts deeper down.
  spam["children"].push_back(text("msg"));
  parts.push_back(spam);
  // The slots are 120 apart and their parts 100 wide, so slot 0 covers x 0 to 100 and slot 1
  // covers 120 to 220. A tap in one slot can't land in its neighbour.
  for (int i = 0; i < 5; ++i) {
    json slot = {{"type", "clip"},
                 {"name", "prize" + std::to_string(i)},
                 {"x", 120 * i},
                 {"y", 650},
                 {"children", json::array({frames("icono", 6), text("dispo"), text("labelUse", 40), frames("check", 2, 0, 80),
                                           button("bt_mas", 0, 120)})}};
    parts.push_back(slot);
  }
  parts.push_back(clip("nolives", json::array({text("labelNoLives"), button("bt_buy", 400, 700, json::array({text("label_buy")}))})));
  return clip("", parts);
}

// The reward icon needs 18 frames because 18 is the highest icon the table test reads. OK and
// share stand well apart (x from -200 and from 100), so a tap reaches just one of them.
json levelArt() {
  return clip("", json::array({text("label", -400), frames("rewardIcon", 18, 0, -200), clip("info", json::array({text("msg")})),
                               button("bt_ok", -200, 300), text("labelOK", 300), button("bt_share", 100, 300),
                               button("botonFace", 60, 300), text("labelShare", 300)}));
}

// The minus and plus buttons share a row at x 100 and x 500, with the item count between them.
// "icono" has five frames, enough for items 0 to 4.
json buyArt() {
  return clip("", json::array({text("labelTienes", 200), button("bt_masCoins", 500, 200), frames("icono", 5, 300, 350),
                               button("bt_menos", 100, 500), text("numItems", 500), button("bt_mas", 500, 500),
                               text("numCoins", 600), button("botonVerde", 150, 750), button("bt_buy", 150, 750),
                               text("label_buy", 750), button("bt_exit", 450, 750), text("label_exit", 750)}));
}

// Kept apart from the gtest fixture so that a test can also create further games of its own (Play
// g) inside a loop, each with a fresh profile, clock and stage.
struct Play : test::Game {
  // The art has to be defined before any panel is opened, since panels are built from these names;
  // the constructor runs before the test body.
  Play() {
    clips.define("PanelFinal", endArt());
    clips.define("PanelLevel", levelArt());
    clips.define("PanelCompraItems", buyArt());
  }
  PlayerData& profile() { return *root->playerData; }
  // A null parent gives null, so nested lookups such as part(part(fin, "prize0"), "check") can be
  // written without a check at each step.
  static DisplayObject* part(DisplayObject* in, const char* name) { return in ? in->findByName(name) : nullptr; }
  static std::string label(DisplayObject* in, const char* name) {
    auto* t = dynamic_cast<TextField*>(part(in, name));
    return t ? t->text() : "<none>";
  }
  // Presses the middle of the part's bounds in stage coordinates, so the press goes through the
  // stage's own input handling rather than calling a handler directly.
  void tap(DisplayObject* o) { stage.tap(o->getBounds(&stage).center()); }
  // A round played to its end with these points; returns the board with its end panel up.
  Panel* endRound(std::int32_t points) {
    // The points are set straight on the round, then the clock is run 60 seconds to its end. The
    // count-up hasn't been waited for yet: call countUp() when the final state is wanted.
    Panel* p = board();
    p->round.puntos = points;
    wait(60000);
    return p;
  }
  // Waits the whole count-up and 50 ms more, to be past its last frame. With 100 points that is
  // 2.01 s + 50 ms = 2060 ms. panelFin must exist already.
  void countUp(Panel* p) { wait(PanelFin::countUpSeconds(p->panelFin->puntos) * 1000 + 50); }
  // The parameter hides the member of the same name, hence this->sound.
  int plays(const std::string& sound) const { return static_cast<int>(std::count(this->sound.played.begin(), this->sound.played.end(), sound)); }
};

// gtest builds a new object for each test, so each one starts with a fresh game.
struct Progression : ::testing::Test, Play {};

// ---------------------------------------------------------------- the table

TEST(Experience, RowsOfTheTable) {
  Experience e;
  struct Row {
    unsigned level, message, reward, icon;
  };
  // Levels count from 1 and rows from 0, so level 2 reads row 1. The picks cover ordinary rows,
  // repeated ones (4 and 31 are alike, as are 40 and 60 to 90) and the far end of the table around
  // level 10095.
  for (Row r : {Row{2, 100, 0, 1}, Row{4, 102, 2, 6}, Row{17, 998, 999, 17}, Row{23, 999, 999, 17}, Row{31, 102, 2, 6},
                Row{40, 140, 40, 18}, Row{60, 140, 40, 18}, Row{70, 140, 40, 18}, Row{80, 140, 40, 18}, Row{90, 140, 40, 18},
                Row{94, 998, 999, 17}, Row{95, 195, 95, 14}, Row{96, 999, 999, 17}, Row{100, 999, 999, 17},
                Row{101, 195, 95, 14}, Row{106, 195, 95, 14}, Row{10091, 195, 95, 14}, Row{10095, 999, 999, 17}}) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(e.getMessage(r.level - 1), r.message);
    EXPECT_EQ(e.getReward(r.level - 1), r.reward);
    EXPECT_EQ(e.getIcon(r.level - 1), r.icon);
  }
  // Past the last row nothing is granted.
  EXPECT_EQ(e.getReward(Experience::kRows), Experience::kNothing);
  // UINT32_MAX is also what level - 1 gives for level 0 in unsigned arithmetic, so an index that
  // wrapped round grants nothing either.
  EXPECT_EQ(e.getReward(UINT32_MAX), Experience::kNothing);
}

// ---------------------------------------------------------------- rewards

TEST_F(Progression, EachRewardSetsOrAddsAndSaves) {
  // "before" is laid over the default profile, and "after" lists just the fields to compare; other
  // fields aren't checked.
  struct Case {
    unsigned level;
    json before, after;
    bool newLives;
  };
  // Some rewards set and others add. Level 11 turns 5 bombs into 3 and level 15 turns 9 pearls
  // into 3, so those are set; level 7 adds 100 coins (15 to 115), levels 4 and 31 add 2 lives, and
  // level 60 adds 3 to each of three items, leaving the coins at 40. Levels 17 and 101 leave the
  // listed fields as they were.
  const Case cases[] = {
      {2, {{"maxMultiplier", 0}}, {{"maxMultiplier", 2}}, false},
      {4, {{"lives", 3}, {"nextLiveTime", 210000}}, {{"lives", 5}, {"nextLiveTime", 230000}}, true},
      {7, {{"kestoCoins", 15}}, {{"kestoCoins", 115}}, false},
      {11, {{"bombas", 5}, {"bombaActive", false}}, {{"bombas", 3}, {"bombaActive", true}, {"nextLiveTime", 300000}}, false},
      {15, {{"perlas", 9}}, {{"perlas", 3}, {"perlaActive", true}}, false},
      {31, {{"lives", 1}, {"nextLiveTime", 450000}}, {{"lives", 3}, {"nextLiveTime", 230000}}, true},
      {50, {{"cursedSkulls", 0}}, {{"cursedSkulls", 3}, {"cursedActive", true}, {"nextLiveTime", 600000}}, false},
      {60,
       {{"maxTimeAdder", 1}, {"perlas", 2}, {"bombas", 3}, {"kestoCoins", 40}},
       {{"maxTimeAdder", 4}, {"perlas", 5}, {"bombas", 6}, {"kestoCoins", 40}},
       false},
      {101, {{"bonus", 20}}, {{"bonus", 20}}, false},
      {17, {{"bonus", 10}, {"lives", 2}}, {{"bonus", 10}, {"lives", 2}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    PlayerData& p = profile();
    // Back to the defaults first, as all cases share one profile and the previous reward would
    // otherwise carry over.
    p.setData(PlayerData::defaults().dump());
    for (auto& [k, v] : c.before.items()) {
      // Works on a copy of the record and hands the whole of it back through setData, so fields
      // laid down in earlier turns of this loop are kept.
      json rec = p.record();
      rec[k] = v;
      p.setData(rec.dump());
    }
    // Set after the data, since loading the defaults again would overwrite it. upgradeLevel()
    // takes the level from the profile.
    p.level(c.level);
    int sent = 0;
    root->rewards->listen(GameEvents::NEW_LIVES, this, [&](const std::string&, GameEvents&) { ++sent; });
    // Read after the set-up, so that saves made while preparing the case don't count as the
    // reward's own.
    int flushes = store.flushes;
    root->rewards->upgradeLevel();
    // The listener holds a reference to "sent", which ends with this turn of the loop, so it must
    // be removed before then.
    root->rewards->stopListening(GameEvents::NEW_LIVES, this);
    // Reads the stored record rather than the accessors, so the names and values checked are those
    // that get saved.
    for (auto& [k, v] : c.after.items()) EXPECT_EQ(p.record()[k], v) << k;
    EXPECT_EQ(sent, c.newLives ? 1 : 0);
    EXPECT_GT(store.flushes, flushes) << "the profile is saved";
  }
}

// ---------------------------------------------------------------- the level rule

TEST_F(Progression, LevelSizeAndTheStrictlyGreaterRule) {
  EXPECT_EQ(Levels::getLevelPowerUpByLevel(1), 3547u);  // 3500 + 3500/75, rounded up
  // The step grows by 3500/75 for each level: 3500 + 75 × 3500/75 = 7000.
  EXPECT_EQ(Levels::getLevelPowerUpByLevel(75), 7000u);
  // Reaching the limit exactly isn't enough: 3547 points stay at level 1, and 3548 give level 2.
  for (auto [points, level] : {std::pair{3547u, 1u}, std::pair{3548u, 2u}}) {
    Play g;
    g.profile().experience(0);
    g.profile().level(1);
    Panel* p = g.board();
    p->updateExperience(points);
    EXPECT_EQ(g.profile().experience(), points);
    EXPECT_EQ(g.profile().level(), level) << points;
  }
}

// The level bar's fill is drawn full-width in the score bar's art: 137 units of the rule are the
// whole of it, so the fill's scale is the share of the level done, and 100 % fills the bar.
TEST_F(Progression, TheLevelBarIsFullAtOneHundredPercent) {
  struct Case {
    std::uint32_t level, experience;
    double fill;
    const char* percent;
  };
  // A level's size is its number times its step: level 1 takes 1 × 3547 and level 2 takes 2 × 3594
  // = 7188, so level 2 ends at 10735 experience in total.
  const std::uint32_t l1 = Levels::getLevelPowerUpByLevel(1);             // level 1: 3547
  const std::uint32_t l2 = 2 * Levels::getLevelPowerUpByLevel(2);         // level 2's size
  // Half of level 1 is 1773 in whole numbers, and 1773 / 3547 = 0.4999, shown as 49% because the
  // percentage is rounded down. In level 2 the bar counts only what lies past level 1: 7188 / 4 =
  // 1797 gives 25%.
  for (Case c : {Case{1, 0, 0, "0%"}, Case{1, l1 / 2, double(l1 / 2) / l1, "49%"}, Case{1, l1, 1.0, "100%"},
                 Case{2, l1 + l2, 1.0, "100%"}, Case{2, l1 + l2 / 4, 0.25, "25%"}}) {
    Play g;
    // The profile is filled in before the board is created, because the bar is read as the new
    // board draws it, with no update in between.
    g.profile().level(c.level);
    g.profile().experience(c.experience);
    Panel* p = g.board();
    auto* fill = p->scoreBar()->findByName("progressBar");
    ASSERT_NE(fill, nullptr);
    EXPECT_NEAR(fill->scaleX, c.fill, 1e-9) << c.level << " " << c.experience;
    EXPECT_EQ(label(p->scoreBar(), "percent"), c.percent) << c.level << " " << c.experience;
  }
}

TEST_F(Progression, ARoundThatCrossesTwoLevelsShowsTwoPanelsEachWithItsReward) {
  profile().experience(0);
  profile().level(1);
  // Level 1 ends past 3547, level 2 past 3547 + 2 × 3594.
  const std::uint32_t points = 3547 + 2 * 3594 + 300;
  Panel* p = board();
  p->round.puntos = static_cast<std::int32_t>(points);
  wait(60000);
  ASSERT_NE(p->panelFin, nullptr);
  // Still inside the count-up, which takes 2 + 11035/10000 = 3.1 s for these points.
  wait(2000);
  // One level at most during the count-up; the bar runs past full.
  EXPECT_EQ(profile().level(), 2u);
  EXPECT_TRUE(p->levels.changedLevel);
  countUp(p);
  EXPECT_EQ(profile().experience(), points);
  ASSERT_NE(p->levelView.levelUp, nullptr);
  // The end panel is hidden while a level-up panel is up, and returns once the last of these is
  // closed.
  EXPECT_FALSE(p->panelFin->visible);
  EXPECT_EQ(label(p->levelView.levelUp, "label"), "Level 2");
  EXPECT_EQ(dynamic_cast<Clip*>(part(p->levelView.levelUp, "rewardIcon"))->currentFrame(), 1);
  EXPECT_EQ(profile().maxMultiplier(), 2u);  // level 2's reward
  EXPECT_FALSE(part(p->levelView.levelUp, "bt_share")->visible) << "no share without a social log-in";
  EXPECT_EQ(plays("LevelUp"), 1);

  // Closing the panel applies the level rule again. The experience, 11035, is also past 10735, so
  // level 3 is granted and its panel opens at once in place of the first.
  tap(part(p->levelView.levelUp, "bt_ok"));
  ASSERT_NE(p->levelView.levelUp, nullptr);
  EXPECT_EQ(profile().level(), 3u);
  EXPECT_EQ(label(p->levelView.levelUp, "label"), "Level 3");
  EXPECT_EQ(profile().bonus(), 5u);  // level 3's reward
  EXPECT_EQ(label(p->scoreBar(), "percent"), "2%");  // 300 of 3 × 3640 into level 3, rounded down

  // Level 3 needs 3 × 3640 = 10920 and only 300 are there, so this time no further panel follows.
  tap(part(p->levelView.levelUp, "bt_ok"));
  EXPECT_EQ(p->levelView.levelUp, nullptr);
  EXPECT_FALSE(p->levels.changedLevel);
  EXPECT_TRUE(p->panelFin->visible);
  EXPECT_EQ(profile().level(), 3u);
}

TEST_F(Progression, TheShareButtonPostsTheLevelAndClosesThePanel) {
  // The sandbox setting has to be in place before remakeSocial(), so that the new social object is
  // built with a log-in that succeeds.
  settings.sandbox = {{"social", {{"login", "succeed"}}}};
  remakeSocial();
  profile().FBId("1234");
  profile().level(1);
  // 3600 points pass the 3547 of level 1 but are far from the end of level 2, so there is a single
  // level-up panel and sharing leaves none open.
  Panel* p = endRound(3600);
  countUp(p);
  ASSERT_NE(p->levelView.levelUp, nullptr);
  ASSERT_TRUE(part(p->levelView.levelUp, "bt_share")->visible);
  tap(part(p->levelView.levelUp, "bt_share"));
  EXPECT_EQ(p->levelView.levelUp, nullptr);
  const auto& calls = root->social->bridge().calls;
  ASSERT_EQ(calls.back().what, "graph");
  EXPECT_EQ(calls.back().path, "me/feed");
  EXPECT_EQ(calls.back().method, "POST");
  EXPECT_EQ(calls.back().params.at("message"), root->text(TextId::kReachedLevel) + "2");
}

TEST_F(Progression, TheCountUpTakesTwoSecondsAndOneMorePer10000Points) {
  EXPECT_DOUBLE_EQ(PanelFin::countUpSeconds(0), 2.0);
  // 2 s + 30000/10000 s = 5 s.
  EXPECT_DOUBLE_EQ(PanelFin::countUpSeconds(30000), 5.0);
  profile().experience(1000);
  profile().level(1);
  Panel* p = endRound(30000);
  PanelFin* fin = p->panelFin;
  ASSERT_NE(fin, nullptr);
  // The shown score and the experience rise together, frame by frame.
  std::uint32_t last = 0;
  int steps = 0;
  double t = 0;
  // One frame per turn. The 6000 ms limit ends the loop if the count-up never finishes, and the
  // check on t below then fails.
  while (fin->countingUp() && t < 6000) {
    wait(1000.0 / 60);
    t += 1000.0 / 60;
    EXPECT_GE(fin->sumaPuntos, last);
    // The experience is written during the count-up, not at its end: the 1000 from before plus
    // whatever the panel shows at that moment.
    EXPECT_EQ(profile().experience(), 1000 + fin->sumaPuntos);
    last = fin->sumaPuntos;
    ++steps;
  }
  // The tolerance of 40 ms is a little over two frames of 16.7 ms.
  EXPECT_NEAR(t, 5000, 40);
  EXPECT_EQ(fin->sumaPuntos, 30000u);
  EXPECT_EQ(label(fin, "points"), "30000");
  EXPECT_EQ(profile().experience(), 31000u);
  // A star every fifth update of the bar, a pulse every tenth.
  EXPECT_EQ(static_cast<int>(p->levelView.starsCounter), steps);
  EXPECT_EQ(plays("Ding"), steps / 5);
}

TEST_F(Progression, AZeroScoreCountsUpInTwoSeconds) {
  Panel* p = endRound(0);
  // 1900 ms and then 2100 ms lie on either side of the 2 s minimum. The play button stays hidden
  // until the count is over, even with nothing to count.
  wait(1900);
  EXPECT_TRUE(p->panelFin->countingUp());
  EXPECT_FALSE(part(p->panelFin, "bt_play")->visible);
  wait(200);
  EXPECT_FALSE(p->panelFin->countingUp());
  EXPECT_EQ(label(p->panelFin, "points"), "0");
  EXPECT_TRUE(part(p->panelFin, "bt_play")->visible);
  EXPECT_EQ(label(p->panelFin, "labelPlay"), "Play Again");
}

// ---------------------------------------------------------------- the end panel

TEST_F(Progression, TheTitleCarriesTheBonus) {
  // The bonus must be in the profile before the round ends, when the panel's title is written.
  profile().bonus(5);
  Panel* p = endRound(100);
  EXPECT_EQ(label(p->panelFin, "label"), "Your Score\n+ 5% Bonus");
  Play plain;
  Panel* q = plain.endRound(100);
  EXPECT_EQ(label(q->panelFin, "label"), "Your Score");
}

TEST_F(Progression, ThePromotionFollowsHowThePlayerIsKnown) {
  struct Case {
    const char* fbId;
    const char* email;
    std::set<int> frames;
  };
  // With nothing known, only promotion 1 is drawn; an e-mail address gives 3 or 4; a social id
  // adds 2 to those.
  for (const Case& c : {Case{"", "", {1}}, Case{"", "a@b.c", {3, 4}}, Case{"42", "", {2, 3, 4}}}) {
    Play g;
    g.profile().FBId(c.fbId);
    g.profile().email(c.email);
    Panel* p = g.board();
    // The panel is put on the board directly, without playing a round, as only its texts matter
    // here.
    PanelFin* fin = p->addChild(std::make_unique<PanelFin>(p, 10));
    std::set<int> seen;
    // Every setting of the texts (a change of language) draws a promotion again.
    for (int i = 0; i < 40; ++i) {
      // Forty draws make it very unlikely that one of at most three promotions never comes up, so
      // the set seen can be compared for equality: none missing and none extra.
      fin->setTexts();
      int f = fin->promotion();
      seen.insert(f);
      EXPECT_EQ(dynamic_cast<Clip*>(part(fin, "spam"))->currentFrame(), f);
      // Promotions count from 1, like the frames, while the array of texts starts at 0.
      EXPECT_EQ(label(fin, "msg"), g.root->text(PanelFin::kPromotionText[f - 1]));
    }
    EXPECT_EQ(seen, c.frames) << c.fbId << " " << c.email;
  }
}

TEST_F(Progression, WithNoLivesTheCountdownRunsUntilALifeArrives) {
  profile().lives(1);  // the round spends it
  Panel* p = endRound(10);
  ASSERT_EQ(profile().lives(), 0u);
  PanelFin* fin = p->panelFin;
  // The promotion and the no-lives notice exclude each other: at 0 lives the notice takes over.
  EXPECT_FALSE(part(fin, "spam")->visible);
  EXPECT_TRUE(part(fin, "nolives")->visible);
  countUp(p);
  EXPECT_FALSE(part(fin, "bt_play")->visible);
  EXPECT_TRUE(fin->countdownRunning());
  // rfind(prefix, 0) == 0 tests that the label begins with the text; the time after it changes as
  // the countdown runs, so it isn't compared.
  EXPECT_EQ(label(fin, "labelPlay").rfind(root->text(TextId::kNewLifeIn), 0), 0u) << label(fin, "labelPlay");
  // A life comes from the lives timer.
  wait(root->livesTimer->nextIn() + 1000);
  EXPECT_GE(profile().lives(), 1u);
  EXPECT_FALSE(fin->countdownRunning());
  EXPECT_TRUE(part(fin, "bt_play")->visible);
  EXPECT_EQ(label(fin, "labelPlay"), "Play Again");
  EXPECT_FALSE(part(fin, "nolives")->visible);
  EXPECT_FALSE(part(fin, "spam")->visible) << "the promotion stays away once the panel opened without lives";
}

TEST_F(Progression, ItemsTickedOnTheEndPanelGoIntoTheNextRound) {
  profile().bombaActive(true);
  profile().bombas(2);
  Panel* p = endRound(10);
  countUp(p);
  PanelFin* fin = p->panelFin;
  EXPECT_FALSE(part(fin, "spam")->visible);
  EXPECT_TRUE(part(fin, "prize0")->visible);
  // The check is looked up inside its own slot, because all five slots have a part with that name.
  tap(part(part(fin, "prize0"), "check"));
  EXPECT_TRUE(p->round.items.inGameBomba);
  // Ticking takes the item from the stock at once: 2 become 1.
  EXPECT_EQ(profile().bombas(), 1u);
  // A purchase for another slot leaves the tick where it was.
  profile().kestoCoins(100);
  // The end panel is passed as the caller, so it is told of the purchase and refreshes its slots;
  // slot 0 must still show frame 2, the ticked one, and a stock of 1.
  root->openBuy(2, fin);
  root->panelCompraItems->doBuy();
  EXPECT_EQ(profile().perlas(), 1u);
  EXPECT_EQ(dynamic_cast<Clip*>(part(part(fin, "prize0"), "check"))->currentFrame(), 2);
  EXPECT_EQ(label(part(fin, "prize0"), "dispo"), "1");
  tap(part(fin, "bt_play"));
  // Play leads to an ad first. The next round begins, and the end panel goes, once the ad is
  // closed.
  wait(10100);
  root->killAd(root->panelAd);
  EXPECT_EQ(p->panelFin, nullptr);
  EXPECT_TRUE(p->round.items.inGameBomba) << "the next round takes the cannonball";
}

// ---------------------------------------------------------------- buying items

TEST_F(Progression, BuyingItemsChecksTheBalance) {
  // An item of this kind costs 10, so 15 coins pay for one but not for two.
  profile().kestoCoins(15);
  root->openBuy(1);
  CompraItems* buy = root->panelCompraItems;
  ASSERT_NE(buy, nullptr);
  wait(600);
  EXPECT_EQ(label(buy, "numCoins"), "10");
  EXPECT_TRUE(buy->canBuy());
  EXPECT_FALSE(part(buy, "bt_menos")->visible);
  tap(part(buy, "bt_mas"));
  EXPECT_EQ(label(buy, "numItems"), "2");
  EXPECT_EQ(label(buy, "numCoins"), "20");
  EXPECT_FALSE(buy->canBuy());
  // The faded picture shows that the basket can't be paid; the buy button itself can still be
  // pressed, and the tap below must do nothing.
  EXPECT_DOUBLE_EQ(part(buy, "botonVerde")->alpha, 0.3);
  tap(part(buy, "bt_buy"));
  EXPECT_EQ(root->panelCompraItems, buy) << "a basket the balance cannot pay stays";
  tap(part(buy, "bt_menos"));
  EXPECT_EQ(buy->toBuy, 1u);
  EXPECT_FALSE(part(buy, "bt_menos")->visible);
  // A press where the hidden minus button stands must not bring the count below 1.
  tap(part(buy, "bt_menos"));
  EXPECT_EQ(buy->toBuy, 1u);
  EXPECT_DOUBLE_EQ(part(buy, "botonVerde")->alpha, 1.0);
  tap(part(buy, "bt_buy"));
  EXPECT_EQ(root->panelCompraItems, nullptr);
  EXPECT_EQ(profile().kestoCoins(), 5u);
  EXPECT_EQ(profile().bombas(), 1u);
}

TEST_F(Progression, PurchaseCases) {
  struct Case {
    unsigned item, coins, lives, plus;
    unsigned coinsAfter, livesAfter;
  };
  // An exact balance buys; 10 lives at 95 leave 99, all paid for; no item given buys lives.
  for (Case c : {Case{0, 20, 3, 0, 0, 4}, Case{0, 200, 95, 9, 0, 99}, Case{4, 25, 3, 0, 0, 3}}) {
    Play g;
    g.profile().kestoCoins(c.coins);
    g.profile().lives(c.lives);
    g.root->openBuy(c.item);
    CompraItems* buy = g.root->panelCompraItems;
    // The basket opens with one item, so "plus" is the number beyond the first.
    for (unsigned i = 0; i < c.plus; ++i) buy->addItems();
    EXPECT_TRUE(buy->canBuy());
    buy->doBuy();
    buy->doBuy();  // one reaction however often
    EXPECT_EQ(g.profile().kestoCoins(), c.coinsAfter);
    EXPECT_EQ(g.profile().lives(), c.livesAfter);
    if (c.item == 4) {
      EXPECT_EQ(g.profile().cursedSkulls(), 1u);
    }
  }
}

TEST_F(Progression, ClosingThePurchaseUpdatesTheCallerAndLeavesNoVeil) {
  profile().lives(0);
  // Exactly the price of one life.
  profile().kestoCoins(20);
  Panel* p = endRound(10);
  countUp(p);
  // Counted with the end panel already up, so the difference is the purchase dialog's alone.
  std::size_t before = root->numChildren();
  tap(part(part(p->panelFin, "nolives"), "bt_buy"));
  ASSERT_NE(root->panelCompraItems, nullptr);
  EXPECT_EQ(root->numChildren(), before + 2);  // veil and dialog
  tap(part(root->panelCompraItems, "bt_buy"));
  // Just over one frame of 16.7 ms, in which the closed dialog and its veil leave the root.
  wait(20);
  EXPECT_EQ(root->numChildren(), before);
  EXPECT_EQ(profile().lives(), 1u);
  // Without a caller, the countdown notices the life at the next frame.
  wait(20);
  EXPECT_TRUE(part(p->panelFin, "bt_play")->visible);
}

}  // namespace
}  // namespace gq
