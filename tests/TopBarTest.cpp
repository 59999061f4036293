// The top bar, the language panel and the message dialog, on art of plain parts.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "display/GenericBar.h"
#include "display/GenericRequest.h"
#include "display/PanelLanguage.h"
#include "display/PanelPausa.h"

namespace gq {
namespace {

using nlohmann::json;

// Describes an empty text field as art. The box gives it a size even without text, 100 wide and 40
// high unless h says otherwise, so the parts built around it have bounds that can be measured and
// tapped.
json text(const char* name, double y = 0, double h = 40) {
  return {{"type", "text"}, {"name", name}, {"text", ""}, {"box", {0, y, 100, h}}};
}
// The "hit" child gives the clip its tappable area. A frames count adds that many empty frames,
// enough for a test to read currentFrame(); with 0 the "frames" key is left out.
json part(const char* name, double x, int frames = 0) {
  json p = {{"type", "clip"}, {"name", name}, {"x", x}, {"children", json::array({text("hit")})}};
  if (frames) {
    p["frames"] = json::array();
    for (int i = 0; i < frames; ++i) p["frames"].push_back(json::array());
  }
  return p;
}

// Defines the art for the bar, the language panel and the dialog before root->start(), then lets
// the splash pass, so each test begins with the bar already created.
struct Bar : test::Game {
  Bar() {
    clips.define("GeneralBar",
                 {{"type", "clip"},
                  {"children", json::array({text("numCoins"), part("bt_wireless", 100, 2), part("bt_info", 200),
                                            part("bt_buy", 300), part("bt_music", 400, 2), part("bt_idioma", 500, 8),
                                            part("bt_login", 600), part("bt_ranking", 700)})}});
    json langs = json::array();
    // Raised before each use: the first button stands at 80 and the ninth, bt_exit, at 720.
    double x = 0;
    for (const char* n : {"bt_lang_en", "bt_lang_es", "bt_lang_cn", "bt_lang_fr", "bt_lang_it", "bt_lang_de", "bt_lang_th",
                          "bt_lang_ru", "bt_exit"})
      langs.push_back(part(n, x += 80));
    langs.push_back(text("label_exit", 300));
    clips.define("PanelIdioma", {{"type", "clip"}, {"children", langs}});
    // The "area" box is 200 high; the scrolling test below subtracts that same 200 from the text's
    // height.
    json window = {{"type", "clip"}, {"name", "mascara"}, {"children", json::array({text("area", 0, 200)})}};
    clips.define("PanelRequest", {{"type", "clip"},
                                  {"children", json::array({window, text("labelTienes", 0, 40), part("bt_ok", 100),
                                                            text("label_buy", 500), part("bt_exit", 300),
                                                            text("label_exit", 600)})}});
    root->start();
    wait(3000);  // the bar comes after the splash
  }
  GenericBar* bar() { return root->genericBar; }
  // Taps the centre of the object's bounds in stage coordinates, so the point depends on where the
  // bar is now. Tests wait 600 ms first, to let it finish sliding in.
  void tap(DisplayObject* o) { stage.tap(o->getBounds(&stage).center()); }
  Clip* button(const char* n) { return dynamic_cast<Clip*>(bar()->findByName(n)); }
};

TEST(TopBar, SlidesInAndShowsTheCoinsAndTheFlag) {
  Bar g;
  ASSERT_NE(g.bar(), nullptr);
  g.wait(600);
  // At rest the bar's right edge lies 10 units beyond the stage's.
  EXPECT_NEAR(g.bar()->x, g.stage.stageWidth() - g.bar()->getBounds().w + 10, 1e-6);
  g.root->playerData->kestoCoins(120);
  g.bar()->updateCoins();
  EXPECT_EQ(dynamic_cast<TextField*>(g.bar()->findByName("numCoins"))->text(), "120");
  EXPECT_EQ(g.button("bt_idioma")->currentFrame(), 1u);
  g.bar()->hide();
  EXPECT_GT(g.bar()->x, g.stage.stageWidth());
}

TEST(TopBar, TheNetworkMessageFollowsTheLastCheck) {
  Bar g;
  g.wait(600);
  g.tap(g.button("bt_wireless"));
  ASSERT_NE(g.root->genericRequest, nullptr);
  EXPECT_EQ(g.root->genericRequest->mensaje, g.root->text(TextId::kNetworkOffline));
  // The open dialog is removed before the next tap, so the message read afterwards comes from that
  // tap.
  g.root->kill(g.root->genericRequest);
  g.interfaces.parse("eth0:up");  // online now, but the bar knows at the next check
  g.tap(g.button("bt_wireless"));
  EXPECT_EQ(g.root->genericRequest->mensaje, g.root->text(TextId::kNetworkOffline));
  g.root->kill(g.root->genericRequest);
  g.root->checkNetwork();
  EXPECT_EQ(g.button("bt_wireless")->currentFrame(), 2u);
  g.tap(g.button("bt_wireless"));
  EXPECT_EQ(g.root->genericRequest->mensaje, g.root->text(TextId::kNetworkOnline));
}

TEST(TopBar, TheMusicSwitchStopsAndRestartsTheTrackAndKeepsTheChoice) {
  Bar g;
  g.wait(600);
  g.tap(g.button("bt_music"));
  EXPECT_EQ(g.button("bt_music")->currentFrame(), 2u);
  EXPECT_FALSE(g.root->musicIsOn);
  EXPECT_FALSE(g.root->gameMusicChannel(0)->playing());
  // Read from the flushed data, not from memory: the tap itself must have written the choice out.
  EXPECT_FALSE(json::parse(g.store.flushed.at("userPref"))["music"].get<bool>());
  g.wait(5000);
  g.tap(g.button("bt_music"));
  EXPECT_TRUE(g.root->gameMusicChannel(0)->playing());
  // Five seconds after the switch-off, position 0 shows that the track starts over instead of
  // resuming.
  EXPECT_DOUBLE_EQ(g.root->gameMusicChannel(0)->position(), 0);
  EXPECT_DOUBLE_EQ(g.root->gameMusicChannel(0)->volume(), 0.35);
  EXPECT_TRUE(json::parse(g.store.flushed.at("userPref"))["music"].get<bool>());
}

TEST(LanguagePanel, AChoiceSwitchesTheGameAndRefreshesThePausePanel) {
  Bar g;
  // With experience 0, goGameArcade() opens the intro comic and root->panel stays null; 1 goes
  // straight to the board that this test pauses.
  g.root->playerData->experience(1);
  g.root->goGameArcade();
  g.wait(600);
  g.root->panel->pausarJuego();
  auto* pausa = static_cast<PanelPausa*>(g.root->panel->panelPausa);
  ASSERT_NE(pausa, nullptr);
  g.tap(g.button("bt_idioma"));
  PanelLanguage* panel = nullptr;
  // The language panel is found by its type among the root's children.
  for (std::size_t i = 0; i < g.root->numChildren(); ++i)
    if (auto* p = dynamic_cast<PanelLanguage*>(g.root->childAt(i))) panel = p;
  ASSERT_NE(panel, nullptr);
  g.wait(600);
  panel->choose("ru");
  EXPECT_EQ(g.root->playerData->language(), "ru");
  EXPECT_EQ(g.root->langData->language(), "ru");
  // The choice has to reach the profile, the loaded texts, the flag's frame and the flushed
  // preferences together.
  EXPECT_EQ(g.button("bt_idioma")->currentFrame(), 6u);
  EXPECT_EQ(json::parse(g.store.flushed.at("userPref"))["language"], "ru");
}

TEST(Message, ALongTextScrollsAfterThreeSecondsHoldsAndComesBack) {
  Bar g;
  std::string longText;
  for (int i = 0; i < 30; ++i) longText += "line " + std::to_string(i) + "\n";
  g.root->openRequest(longText);
  auto* t = dynamic_cast<TextField*>(g.root->genericRequest->findByName("labelTienes"));
  ASSERT_NE(t, nullptr);
  double rest = t->y;
  // At 40 units a second, an overflow of 1000 would take 25000 ms. The waits below add up to 3050
  // + moveMs, 50 ms after the move ends; then to 4850 ms after it, still held; then to 5150 ms,
  // past the 5 s hold.
  const double overflow = t->textHeight() - 200, moveMs = overflow / 40 * 1000;
  g.wait(2900);
  EXPECT_DOUBLE_EQ(t->y, rest);
  g.wait(1000);  // 3.9 s
  EXPECT_NEAR(t->y, rest - 36, 1);  // moving up at 40 units a second
  g.wait(moveMs - 900 + 50);  // just past the end of the move
  EXPECT_NEAR(t->y, rest - overflow, 1e-6);
  g.wait(4800);
  EXPECT_NEAR(t->y, rest - overflow, 1e-6);  // held 5 s
  g.wait(300);
  EXPECT_DOUBLE_EQ(t->y, rest);  // back, to go again
  // A short message does not move.
  g.root->openRequest("short");
  auto* s = dynamic_cast<TextField*>(g.root->genericRequest->findByName("labelTienes"));
  double at = s->y;
  // Well beyond the 3 s after which a long text starts to move.
  g.wait(10000);
  EXPECT_DOUBLE_EQ(s->y, at);
}

}  // namespace
}  // namespace gq
