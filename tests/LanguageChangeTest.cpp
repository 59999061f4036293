// A change of language reaches every screen that is there, on the game's own art: the main menu
// with its mini menu's ticks and counts as they were, the end-of-round panel and a level-up
// panel over it.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Experience.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "display/LevelView.h"
#include "display/MainMenu.h"
#include "display/PanelFin.h"
#include "display/PanelLanguage.h"
#include "runtime/TextField.h"

namespace gq {
namespace {

// Drives a started game as a player would: changes language through the real panel, taps by
// position on the stage and reads back the texts shown. Expected texts come straight from the
// language table, so each check compares the screen with the table.
struct Lang : test::Game {
  Lang() {
    root->start();
    wait(3000);  // the splash has gone
  }
  PlayerData& profile() { return *root->playerData; }
  // Opens the language panel as the top bar does and picks a language on it.
  void choose(const char* code) {
    // No break in the loop below, so the last matching child wins if root holds more than one
    // language panel.
    root->setUpLanguage();
    PanelLanguage* panel = nullptr;
    for (std::size_t i = 0; i < root->numChildren(); ++i)
      if (auto* p = dynamic_cast<PanelLanguage*>(root->childAt(i))) panel = p;
    // A failed ASSERT here leaves only choose(); the calling test goes on in the old language, and
    // its text checks then fail.
    ASSERT_NE(panel, nullptr);
    wait(600);
    panel->choose(code);
    wait(20);
  }
  static std::string text(DisplayObject* in, const std::string& path) {
    DisplayObject* at = in;
    std::size_t s = 0;
    while (at && s <= path.size()) {
      std::size_t d = path.find('.', s);
      at = at->findByName(path.substr(s, d == std::string::npos ? std::string::npos : d - s));
      if (d == std::string::npos) break;
      s = d + 1;
    }
    auto* t = dynamic_cast<TextField*>(at);
    return t ? t->text() : "<none: " + path + ">";
  }
  // Null when the slot or its tick is missing, or when the tick is not a Clip.
  static Clip* check(DisplayObject* in, int slot) {
    DisplayObject* s = in->findByName("prize" + std::to_string(slot));
    return dynamic_cast<Clip*>(s ? s->findByName("check") : nullptr);
  }
  void tap(DisplayObject* o) { stage.tap(o->getBounds(&stage).center()); }
  // Uses a Language of its own, so the expected text does not depend on what the game has
  // currently set.
  static std::string in(const char* code, unsigned id) { return Language(code).getString(id); }
};

// Neighbouring codes differ, so every step after the first is a real change.
const char* const kCodes[] = {"ru", "th", "cn", "es", "en"};

TEST(LanguageChange, TheMainMenuFollowsWithItsTicksAndCountsUnchanged) {
  Lang g;
  PlayerData& p = g.profile();
  p.experience(100);
  p.bombaActive(true);
  p.bombas(2);
  p.timeAdderActive(true);
  p.maxTimeAdder(1);
  MainMenu* menu = g.root->menu;
  ASSERT_NE(menu, nullptr);
  menu->play();
  g.wait(1000);  // the mini menu has grown
  // Ticking spends an item at once: slot 0 takes the bombs from 2 to 1, slot 2 the time adder from
  // 1 to 0. A language change that ticked again, or gave items back, would show in these counts.
  g.tap(Lang::check(menu->menu, 0));
  g.tap(Lang::check(menu->menu, 2));
  ASSERT_EQ(p.bombas(), 1u);
  ASSERT_EQ(p.maxTimeAdder(), 0u);
  for (const char* code : kCodes) {
    g.choose(code);
    EXPECT_EQ(Lang::text(menu->menu, "menuOp.jugar"), Lang::in(code, TextId::kPlay)) << code;
    EXPECT_EQ(Lang::text(menu->menu, "menuOp.como"), Lang::in(code, TextId::kHowToPlay)) << code;
    EXPECT_EQ(Lang::text(menu->menu, "miniMenu.labelPlay"), Lang::in(code, TextId::kPlay)) << code;
    EXPECT_EQ(Lang::text(menu->menu, "miniMenu.labelNoLives"), Lang::in(code, TextId::kNoLives)) << code;
    EXPECT_EQ(Lang::text(menu->menu, "miniMenu.label_buy"), Lang::in(code, TextId::kBuy)) << code;
    EXPECT_EQ(Lang::text(menu->menu, "prize0.labelUse"), Lang::in(code, TextId::kUse)) << code;
    // Ticks, counts and flags as they were; the mini menu stays open.
    EXPECT_EQ(Lang::check(menu->menu, 0)->currentFrame(), 2u) << code;
    // Slot 1 was never tapped, so it stays on frame 1, while the ticked slots stay on frame 2.
    EXPECT_EQ(Lang::check(menu->menu, 1)->currentFrame(), 1u) << code;
    EXPECT_EQ(Lang::check(menu->menu, 2)->currentFrame(), 2u) << code;
    EXPECT_EQ(Lang::text(menu->menu, "prize0.dispo"), "1") << code;
    EXPECT_EQ(Lang::text(menu->menu, "prize2.dispo"), "0") << code;
    EXPECT_EQ(p.bombas(), 1u) << code;
    EXPECT_EQ(p.maxTimeAdder(), 0u) << code;
    EXPECT_TRUE(menu->inGameBomba && menu->inGameTime && !menu->inGamePerla && !menu->inGameSkull) << code;
    EXPECT_TRUE(menu->menu->findByName("miniMenu")->visible) << code;
  }
}

TEST(LanguageChange, TheEndPanelAndALevelUpPanelFollow) {
  Lang g;
  PlayerData& p = g.profile();
  p.experience(1);
  p.level(1);
  p.bombaActive(true);
  p.bombas(2);
  Panel* board = g.board();
  board->round.puntos = 5000;  // enough for level 2
  g.wait(60000);
  ASSERT_NE(board->panelFin, nullptr);
  // The count-up length is in seconds and wait() takes milliseconds; the extra 50 carries the game
  // just past its end, when the level-up panel is expected.
  g.wait(PanelFin::countUpSeconds(board->panelFin->puntos) * 1000 + 50);
  // Fetched once and read after every change, so the panel must be retranslated in place;
  // replacing it would leave this pointer stale.
  Clip* levelUp = board->levelView.levelUp;
  ASSERT_NE(levelUp, nullptr);
  for (const char* code : kCodes) {
    g.choose(code);
    EXPECT_EQ(Lang::text(levelUp, "label"), Lang::in(code, TextId::kLevel) + " 2") << code;
    EXPECT_EQ(Lang::text(levelUp, "labelOK"), Lang::in(code, TextId::kOk)) << code;
    EXPECT_EQ(Lang::text(levelUp, "labelShare"), Lang::in(code, TextId::kShare)) << code;
    // The experience table gives a text id, not a text, so the same id is looked up in each
    // language.
    EXPECT_EQ(Lang::text(levelUp, "info.msg"), Lang::in(code, g.root->experience->getMessage(1))) << code;
    EXPECT_EQ(Lang::text(board->panelFin, "label"), Lang::in(code, TextId::kYourScore)) << code;
  }
  // The message keeps its place, centred on the info box, whatever its language.
  g.choose("en");
  // Going to Russian and back must give the same y. Centring that shifted the message from its
  // current place, instead of working from the box, could drift with each change.
  const double y = levelUp->findByName("info")->findByName("msg")->y;
  g.choose("ru");
  g.choose("en");
  EXPECT_DOUBLE_EQ(levelUp->findByName("info")->findByName("msg")->y, y);

  board->clearLevelUp();
  g.wait(100);
  ASSERT_TRUE(board->panelFin->visible);
  // The tick on the end panel also spends a bomb, 2 to 1, but its flag is kept in the board's
  // round items, not on the menu.
  g.tap(Lang::check(board->panelFin, 0));
  ASSERT_EQ(p.bombas(), 1u);
  for (const char* code : kCodes) {
    g.choose(code);
    EXPECT_EQ(Lang::text(board->panelFin, "label"), Lang::in(code, TextId::kYourScore)) << code;
    EXPECT_EQ(Lang::text(board->panelFin, "labelPlay"), Lang::in(code, TextId::kPlayAgain)) << code;
    EXPECT_EQ(Lang::text(board->panelFin, "prize0.labelUse"), Lang::in(code, TextId::kUse)) << code;
    EXPECT_EQ(Lang::check(board->panelFin, 0)->currentFrame(), 2u) << code;
    EXPECT_EQ(Lang::text(board->panelFin, "prize0.dispo"), "1") << code;
    EXPECT_EQ(p.bombas(), 1u) << code;
    EXPECT_TRUE(board->round.items.inGameBomba) << code;
  }
}

}  // namespace
}  // namespace gq
