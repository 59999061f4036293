/*
 * Counts a finished round's score up on the panel, hands each step to the board as experience,
 * then lets the player go on. The build runs once, on reaching the stage: it creates the art,
 * hides what must wait and starts a value tween that ends in afterCountUp. From there
 * updateButtons decides by the player's lives what shows. Without lives, a per-frame countdown
 * keeps calling it until a life is there. The parts are found by name inside panelFinal, so that
 * pointer has to be set before any text is written.
 */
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

// The count-up's callbacks use this panel, so the tween is stopped before the fields go.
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
  // part() looks inside panelFinal, so it is set while the local pointer still owns the art. The
  // setup below would find no part otherwise.
  panelFinal = art.get();
  slots.attach(panelFinal);
  // Play and its label come back in afterCountUp, the seal in showSummary, the heart in fillHeart.
  for (const char* p : {"bt_play", "labelPlay", "botonVerde", "nolives", "lifeBack", "newRecord"})
    if (auto* o = part(p)) o->visible = false;
  setTexts();

  auto wire = [](DisplayObject* b, std::function<void()> fn) { onTap(b, std::move(fn)); };
  if (auto* nl = part("nolives")) wire(nl->findByName("bt_buy"), [&root] { root.openBuy(0, nullptr); });
  wire(part("bt_play"), [this] { padre->showAd(); });

  setUpPrizes();
  RoundItems& items = padre->round.items;
  // The finished round's items are cleared, so that none carries over into the next round by
  // itself.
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
  // 25000 points take 2 + 2.5 = 4.5 seconds. The panel's life token goes along with the tween.
  countUp_ = root.platform.tweens.value(
      0, puntos, countUpSeconds(puntos),
      [this](double v) {
        // Whole points only, and the exact score at the end. The lower bound keeps a negative
        // value away from the unsigned cast.
        sumaPuntos = v >= puntos ? puntos : static_cast<std::uint32_t>(std::floor(std::max(0.0, v)));
        setText("points", std::to_string(sumaPuntos));
        // The board gets the running total, not the points added since the last step.
        padre->updateExperience(sumaPuntos);
        showSummary();
      },
      o, life());

  root.setGenericToBottom();
  if (root.genericBar) root.genericBar->show();
}

// Can run again at any moment, as when the language changes, so each text is worked out from the
// present state. A new call also draws a new promotion.
void PanelFin::setTexts() {
  setText("labelNoLives", TextId::kNoLives);
  if (auto* nl = part("nolives")) {
    if (auto* t = dynamic_cast<TextField*>(nl->findByName("label_buy")))
      padre->padre->textManager->setText(*t, padre->padre->text(TextId::kBuy));
  }
  std::string title = padre->padre->text(TextId::kYourScore);
  if (bonus > 0) title += "\n+ " + std::to_string(bonus) + padre->padre->text(TextId::kBonusSuffix);
  setText("label", title);
  // While the countdown runs, this label shows the time left, and a change of texts must not turn
  // it into Play Again.
  setText("labelPlay", countdownRunning()
                           ? padre->padre->text(TextId::kNewLifeIn) + BarraTiempo::formateaTiempo(padre->padre->livesTimer->nextIn())
                           : padre->padre->text(TextId::kPlayAgain));
  slots.setTexts();
  setText("labelRecord", TextId::kNewRecord);
  setText("labelLifeBack", TextId::kOneMoreLife);
  showSummary();
  choosePromotion();
}

// Runs at each step of the count-up as well as with the texts. A record must beat the old best,
// not equal it: with a best of 5000 and a score of 8000, the best is left out of the line and the
// seal falls at the first step above 5000.
void PanelFin::showSummary() {
  auto* t = dynamic_cast<TextField*>(part("summary"));
  if (!t) return;
  Gemquad& root = *padre->padre;
  const std::uint32_t before = padre->shelf.bestAtStart;
  const bool record = puntos > before;
  std::string line = root.text(TextId::kLevel) + " " + std::to_string(root.playerData->level()) + "   +" +
                     std::to_string(sumaPuntos) + " " + root.text(TextId::kExperience);
  if (!record) line += "   " + root.text(TextId::kBestScore) + " " + std::to_string(before);
  // One line in every language: a long one shrinks to its box, as every caption of the art does.
  root.textManager->setText(*t, line);
  // The record's seal comes down on the score box once the count has passed the old best.
  if (auto* seal = part("newRecord"); seal && record && sumaPuntos > before && !seal->visible) {
    // Being visible also marks the seal as dropped, so later steps do not start the fall again.
    seal->visible = true;
    const double rest = seal->scaleX;
    // It starts at twice its resting size and shrinks onto the box while it fades in.
    seal->scaleX = seal->scaleY = rest * 2;
    seal->alpha = 0;
    TweenOptions o;
    o.ease = Ease::cubicOut();
    root.platform.tweens.to(*seal, {{Prop::ScaleX, rest}, {Prop::ScaleY, rest}, {Prop::Alpha, 1.0}}, 0.4, o);
  }
}

// A visible box means that the heart was already filled, so a second call does nothing.
void PanelFin::fillHeart() {
  DisplayObject* box = part("lifeBack");
  DisplayObject* fill = box ? box->findByName("heartFill") : nullptr;
  if (!box || !fill || box->visible) return;
  Gemquad& root = *padre->padre;
  box->visible = true;
  // With the items shown below it, the heart stands smaller above them, without its words.
  if (root.playerData->bombaActive()) {
    // The offsets make the box shrink around the heart's centre. With 0.62, x is 384 * 0.38 =
    // 145.92, and the centre lands at 145.92 + 384 * 0.62 = 384 again; vertically it ends 34
    // higher, at 514.
    box->scaleX = box->scaleY = kHeartOverSlots;
    box->x = kHeartCentre.x * (1 - kHeartOverSlots);
    box->y = kHeartCentre.y * (1 - kHeartOverSlots) - kHeartLift;
    if (auto* l = box->findByName("labelLifeBack")) l->visible = false;
  }
  // The heart fills from the bottom, like a glass.
  const Rect heart = fill->getBounds(box);
  auto level = std::make_unique<Shape>("heartLevel");
  // The rectangle is drawn upwards from its own origin, which sits 4 below the heart. Scaling it
  // in height therefore raises its top edge while the bottom stays put.
  level->rect(heart.x - 4, -heart.h - 8, heart.w + 8, heart.h + 8, Color{0, 0, 0});
  level->x = 0;
  level->y = heart.y + heart.h + 4;
  level->scaleY = 0;
  Shape* raw = box->addChild(std::move(level));
  fill->setMask(raw);
  TweenOptions o;
  o.ease = Ease::cubicInOut();
  root.platform.tweens.to(*raw, {{Prop::ScaleY, 1.0}}, kHeartFillSeconds, o);
}

// A player with neither a social id nor an e-mail gets frame 1, the invitation to register; with
// an e-mail alone the draw starts at 2, past it. Frames count from one and the texts from zero,
// hence the minus one.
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

// Without lives, Play stays hidden and its label turns into the countdown.
void PanelFin::afterCountUp() {
  Gemquad& root = *padre->padre;
  if (auto* b = part("bt_play")) b->visible = root.playerData->lives() > 0;
  if (auto* l = part("labelPlay")) l->visible = true;
  padre->showInfoLevel();
  if (root.playerData->lives() == 0) {
    root.livesTimer->keepCounting();
    setText("labelPlay", root.text(TextId::kNewLifeIn) + BarraTiempo::formateaTiempo(root.livesTimer->nextIn()));
    // The handler doubles as the state: countdownRunning() is true for as long as it is set.
    enterFrame = [this] { countdown(); };
  }
  // Saved after the count-up, once the last step has handed over the full score.
  root.playerData->save(SaveMoment::EndPanelButtons);
  updateButtons();
}

void PanelFin::countdown() {
  Gemquad& root = *padre->padre;
  setText("labelPlay", root.text(TextId::kNewLifeIn) + BarraTiempo::formateaTiempo(root.livesTimer->nextIn()));
  updateButtons();
}

// Also the hook of BuyCaller. With no lives it just refreshes the coins; with one, it ends the
// countdown and opens the way on.
void PanelFin::updateButtons() {
  Gemquad& root = *padre->padre;
  const PlayerData& p = *root.playerData;
  if (p.lives() > 0) {
    enterFrame = nullptr;
    if (auto* b = part("bt_play")) b->visible = true;
    setText("labelPlay", TextId::kPlayAgain);
    // The no-lives box still showing means that the panel had been waiting, so the heart appears
    // on that change alone.
    if (auto* nl = part("nolives"); nl && nl->visible) {
      nl->visible = false;
      fillHeart();  // the life that came back fills the broken heart's place
    }
    if (auto* g = part("botonVerde")) g->visible = true;
    // The items take the promotion's place.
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
