#include "display/PanelFin.h"

#include <cmath>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "data/TextManager.h"
#include "display/GenericRequest.h"
#include "display/BarraTiempo.h"
#include "display/GenericBar.h"
#include "display/Panel.h"
#include "engine/LivesTimer.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace gq {

PanelFin::PanelFin(Panel* board, std::uint32_t p, std::uint32_t b)
    : padre(board), puntos(p), bonus(b),
      slots(board->padre, this, {&board->round.items.inGameBomba, &board->round.items.inGamePearl, &board->round.items.inGameTime, &board->round.items.inGameSkull}) {
  name = "panelFin";
}

PanelFin::~PanelFin() {
  if (countUp_) countUp_->stop();
}

void PanelFin::setText(const char* p, unsigned id) { setText(p, padre->padre->text(id)); }

void PanelFin::setText(const char* p, const std::string& text) {
  auto* t = dynamic_cast<TextField*>(part(p));
  if (!t) return;
  // The Play Again label also carries the countdown, longer in some languages: like every
  // caption of fixed box, it shrinks to stay within its box.
  padre->padre->textManager->setText(*t, text);
}

void PanelFin::addedToStage() {
  if (built_) return;
  built_ = true;
  Gemquad& root = *padre->padre;
  Stage& stage = root.platform.stage;
  auto art = root.platform.clips.create("PanelFinal");
  art->scaleX = art->scaleY = stage.stageWidth() / kArtW;
  art->alpha = 0;
  panelFinal = art.get();
  slots.attach(panelFinal);
  for (const char* p : {"bt_play", "labelPlay", "botonVerde", "nolives"})
    if (auto* o = part(p)) o->visible = false;
  setTexts();

  auto wire = [](DisplayObject* b, std::function<void()> fn) { onTap(b, std::move(fn)); };
  if (auto* nl = part("nolives")) wire(nl->findByName("bt_buy"), [&root] { root.openBuy(0, nullptr); });
  wire(part("bt_play"), [this] { padre->showAd(); });

  setUpPrizes();
  RoundItems& items = padre->round.items;
  items.inGameBomba = items.inGamePearl = items.inGameTime = items.inGameSkull = false;
  // The items wait for the end of the count-up; without lives, the no-lives box stands in for
  // the promotion.
  slots.show(false);
  if (root.playerData->lives() == 0) {
    if (auto* s = part("spam")) s->visible = false;
    if (auto* nl = part("nolives")) nl->visible = true;
  }
  addChild(std::move(art));
  root.platform.tweens.to(*panelFinal, {{Prop::Alpha, 1.0}}, 1.0);

  TweenOptions o;
  o.ease = Ease::cubicOut();
  o.onComplete = [this] { afterCountUp(); };
  countUp_ = root.platform.tweens.value(
      0, puntos, countUpSeconds(puntos),
      [this](double v) {
        sumaPuntos = v >= puntos ? puntos : static_cast<std::uint32_t>(std::floor(std::max(0.0, v)));
        setText("points", std::to_string(sumaPuntos));
        padre->updateExperience(sumaPuntos);
      },
      o, life());

  root.setGenericToBottom();
  if (root.genericBar) root.genericBar->show();
}

void PanelFin::setTexts() {
  setText("labelNoLives", TextId::kNoLives);
  if (auto* nl = part("nolives")) {
    if (auto* t = dynamic_cast<TextField*>(nl->findByName("label_buy")))
      padre->padre->textManager->setText(*t, padre->padre->text(TextId::kBuy));
  }
  std::string title = padre->padre->text(TextId::kYourScore);
  if (bonus > 0) title += "\n+ " + std::to_string(bonus) + padre->padre->text(TextId::kBonusSuffix);
  setText("label", title);
  setText("labelPlay", countdownRunning()
                           ? padre->padre->text(TextId::kNewLifeIn) + BarraTiempo::formateaTiempo(padre->padre->livesTimer->nextIn())
                           : padre->padre->text(TextId::kPlayAgain));
  slots.setTexts();
  choosePromotion();
}

void PanelFin::choosePromotion() {
  const PlayerData& p = *padre->padre->playerData;
  Misc& misc = padre->padre->misc;
  if (p.FBId().empty())
    promotion_ = p.email().empty() ? 1 : 2 + static_cast<int>(misc.aleatorioEntero(0, 2));
  else
    promotion_ = 1 + static_cast<int>(misc.aleatorioEntero(0, 3));
  if (auto* spam = dynamic_cast<Clip*>(part("spam"))) {
    spam->gotoAndStop(promotion_);
    if (auto* msg = dynamic_cast<TextField*>(spam->findByName("msg")))
      padre->padre->textManager->setText(*msg, padre->padre->text(kPromotionText[promotion_ - 1]));
  }
}

void PanelFin::setUpPrizes() {
  slots.empty();
  if (padre->padre->playerData->bombaActive()) slots.fillAll();
}

void PanelFin::afterCountUp() {
  Gemquad& root = *padre->padre;
  if (auto* b = part("bt_play")) b->visible = root.playerData->lives() > 0;
  if (auto* l = part("labelPlay")) l->visible = true;
  padre->showInfoLevel();
  if (root.playerData->lives() == 0) {
    root.livesTimer->keepCounting();
    setText("labelPlay", root.text(TextId::kNewLifeIn) + BarraTiempo::formateaTiempo(root.livesTimer->nextIn()));
    enterFrame = [this] { countdown(); };
  }
  root.playerData->save(SaveMoment::EndPanelButtons);
  updateButtons();
}

void PanelFin::countdown() {
  Gemquad& root = *padre->padre;
  setText("labelPlay", root.text(TextId::kNewLifeIn) + BarraTiempo::formateaTiempo(root.livesTimer->nextIn()));
  updateButtons();
}

void PanelFin::updateButtons() {
  Gemquad& root = *padre->padre;
  const PlayerData& p = *root.playerData;
  if (p.lives() > 0) {
    enterFrame = nullptr;
    if (auto* b = part("bt_play")) b->visible = true;
    setText("labelPlay", TextId::kPlayAgain);
    if (auto* nl = part("nolives")) nl->visible = false;
    if (auto* g = part("botonVerde")) g->visible = true;
    if (p.bombaActive()) {
      if (auto* s = part("spam")) s->visible = false;
      slots.fillAll();
      slots.show(true);
      padre->updateVidas(0);
    }
  }
  if (root.genericBar) root.genericBar->updateCoins();
}

}  // namespace gq
