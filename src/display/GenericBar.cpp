#include "display/GenericBar.h"

#include "Gemquad.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "util/Text.h"

namespace gq {

GenericBar::GenericBar(Gemquad* owner) : padre(owner) { name = "genericBar"; }

// The table follows the frames of the flag clip, counted from 1: "en" gives 1, "TH" gives 8, and 0
// means there is no flag for the code.
unsigned GenericBar::flagFrame(const std::string& code) {
  static const char* const order[] = {"en", "es", "cn", "de", "fr", "ru", "it", "th"};
  std::string c = lowercase(code);
  for (unsigned i = 0; i < 8; ++i)
    if (c == order[i]) return i + 1;
  return 0;
}

void GenericBar::button(const char* part, std::function<void(Clip&)> action) {
  auto* b = dynamic_cast<Clip*>(art->findByName(part));
  if (!b) return;
  // With its children shut out, the button itself is the target of the tap, whatever part of it is
  // touched.
  b->mouseChildren = false;
  b->on(TouchType::Tap, [b, action = std::move(action)](TouchEvent&) { action(*b); });
}

void GenericBar::addedToStage() {
  if (built_) return;
  built_ = true;
  Stage& stage = padre->platform.stage;
  auto made = padre->platform.clips.create("GeneralBar");
  made->scaleX = made->scaleY = stage.stageWidth() / 768.0;
  // The strip fits the screen with the same margin on either side: the art is scaled to the
  // width between the margins, and an empty stretch beyond it, the right margin plus the 10
  // units the bar keeps beyond the edge, makes the bar's slide end with the art at the margin.
  const double margin = kMargin * stage.stageWidth() / 768.0;
  if (const Rect b = made->getBounds(); b.w > 0) {
    made->scaleX = made->scaleY = (stage.stageWidth() - 2 * margin) / b.w;
    made->x = -b.x * made->scaleX;
  }
  art = addChild(std::move(made));
  auto beyond = std::make_unique<Shape>("beyond");
  const Rect drawn = art->getBounds(this);
  beyond->rect(drawn.x + drawn.w, drawn.y, margin + 10, drawn.h, Color{0, 0, 0}, 0);
  beyond->mouseEnabled = false;
  addChild(std::move(beyond));
  Gemquad* root = padre;
  button("bt_wireless", [this, root](Clip&) {
    root->langData->language(root->playerData->language());
    root->openRequest(root->text(hasNet ? TextId::kNetworkOnline : TextId::kNetworkOffline));
  });
  button("bt_info", [root](Clip&) {
    root->langData->language(root->playerData->language());
    root->openRequest(root->text(TextId::kCredits));
  });
  button("bt_buy", [root](Clip&) { root->openMarket(); });
  button("bt_music", [root](Clip& b) {
    bool turnOff = b.currentFrame() == 1;
    b.gotoAndStop(turnOff ? 2 : 1);
    root->switchMusic(!turnOff);
  });
  // The switch as the game started: frame 1 music on, frame 2 off.
  if (auto* music = dynamic_cast<Clip*>(art->findByName("bt_music")))
    music->gotoAndStop(root->musicIsOn ? 1 : 2);
  button("bt_idioma", [root](Clip&) { root->setUpLanguage(); });
  button("bt_login", [root](Clip&) { root->openRegister(); });
  button("bt_ranking", [root](Clip&) { root->openRanking(); });
  updateCoins();
  updateLanguage();
  hide();
  show();
}

// The bounds are in the bar's own space, which counts the art's scale but not the bar's, hence the
// factor.
double GenericBar::barHeight() const { return art ? art->getBounds(this).h * scaleY : 0; }

void GenericBar::show() {
  Stage& stage = padre->platform.stage;
  double w = getBounds().w;
  TweenOptions o;
  o.ease = Ease::circOut();
  // Rests 10 units further right than flush: on a stage 768 wide, a bar of 200 stops at 578.
  padre->platform.tweens.to(*this, {{Prop::X, stage.stageWidth() - w + 10}}, 0.5, o);
}

void GenericBar::hide() {
  // A slide still under way would overwrite the x set below.
  padre->platform.tweens.killTweensOf(*this);
  x = padre->platform.stage.stageWidth() + 10;
}

void GenericBar::updateCoins() {
  auto* t = dynamic_cast<TextField*>(art ? art->findByName("numCoins") : nullptr);
  if (!t) return;
  // The pill is drawn for six digits; a longer count narrows around the pill's middle, so that
  // it never runs under the coin or the plus.
  if (coinsScale_ == 0) {
    coinsScale_ = t->scaleX;
    coinsX_ = t->x;
    coinsY_ = t->y;
  }
  t->setText(std::to_string(padre->playerData->kestoCoins()));
  const double room = t->boxWidth() * kCoinsRoom;
  const double k = t->textWidth() > room ? room / t->textWidth() : 1.0;
  t->scaleX = t->scaleY = coinsScale_ * k;
  t->x = coinsX_ + t->boxWidth() * coinsScale_ * (1 - k) / 2;
  t->y = coinsY_ + t->boxHeight() * coinsScale_ * (1 - k) / 2;
}

void GenericBar::updateWireless(bool online) {
  hasNet = online;
  if (auto* b = dynamic_cast<Clip*>(art ? art->findByName("bt_wireless") : nullptr)) b->gotoAndStop(online ? 2 : 1);
}

void GenericBar::updateLanguage() {
  unsigned f = flagFrame(padre->langData->language());
  if (!f) return;
  if (auto* b = dynamic_cast<Clip*>(art ? art->findByName("bt_idioma") : nullptr)) b->gotoAndStop(f);
}

}  // namespace gq
