/*
 * Builds the menu under its splash, then decides what Play does from the player's lives and
 * unlocked items. It starts a round, opens the mini menu with the item slots, or opens it with a
 * countdown to the next life. The countdown runs each frame until updateButtons finds a life and
 * restores the normal mini menu. The slots write the player's picks straight into the four inGame
 * flags, which start() passes to the root and then clears.
 */
#include "display/MainMenu.h"

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/GenericRequest.h"
#include "display/BarraTiempo.h"
#include "display/GenericBar.h"
#include "engine/LivesTimer.h"
#include "runtime/Stage.h"

namespace gq {

MainMenu::MainMenu(Gemquad* owner) : padre(owner) { name = "menu"; }

void MainMenu::addedToStage() {
  if (built_) return;
  built_ = true;
  Stage& stage = padre->platform.stage;
  auto art = padre->platform.clips.create("MainMenu");
  miniMenu_ = art->findByName("miniMenu");
  // Must come before setUpMainMenu below, whose first step empties the slots through this holder.
  slots.attach(miniMenu_);
  if (miniMenu_) {
    miniMenu_->visible = false;
    miniMenu_->cacheAsBitmap = true;
  }
  // The art is drawn on a 768 × 1280 page (some of it runs past the edges); stretched to the stage.
  art->scaleX = stage.stageWidth() / kArtW;
  art->scaleY = stage.stageHeight() / kArtH;
  menu = addChild(std::move(art));
  menuOp = menu->findByName("menuOp");
  bt_play = menuOp ? menuOp->findByName("bt_play") : nullptr;
  bt_howTo = menuOp ? menuOp->findByName("bt_howTo") : nullptr;
  // The splash goes after 2 s, in 0.8 s, and the top bar comes.
  if (auto* splash = menu->findByName("splash")) {
    // While the splash is fully opaque nothing under it shows: it is not drawn either (nor its
    // art loaded), until the fade begins.
    std::vector<DisplayObject*> under;
    for (std::size_t i = 0; i < menu->numChildren(); ++i) {
      DisplayObject* c = menu->childAt(i);
      // Children that are already hidden stay out of the list, or the fade would reveal them. The
      // mini menu is left out too, as play() decides when it shows.
      if (c != splash && !c->contains(splash) && c->visible && c != miniMenu_) {
        c->visible = false;
        under.push_back(c);
      }
    }
    TweenOptions o;
    o.delay = 2;
    o.onStart = [under] {
      for (DisplayObject* c : under) c->visible = true;
    };
    o.onComplete = [this, splash] {
      padre->platform.scheduler.deleteLater(splash->parent()->removeChild(splash));
      padre->setUpGenericBar();
    };
    padre->platform.tweens.to(*splash, {{Prop::Alpha, 0.0}}, 0.8, o);
    // The splash's logo rises to where the menu draws its own before the fade, so that the
    // cross-fade shows one logo that stays, not two.
    if (auto* logo = splash->findByName("splashLogo")) {
      TweenOptions rise;
      // 2 - 0.6 = 1.4 s of delay, so the logo arrives just as the fade begins at 2 s.
      rise.delay = 2 - kLogoRiseSeconds;
      rise.ease = Ease::cubicInOut();
      padre->platform.tweens.to(*logo, {{Prop::Y, logo->y - kSplashLogoDrop}}, kLogoRiseSeconds, rise);
    }
  } else {
    // Without a splash the bar still comes at the same moment: 2 s + 0.8 s = 2800 ms.
    padre->platform.scheduler.after(2800, [this] { padre->setUpGenericBar(); }, life());
  }
  setUpMainMenu();
}

void MainMenu::setText(DisplayObject* in, const char* field, unsigned id) {
  if (auto* t = dynamic_cast<TextField*>(in ? in->findByName(field) : nullptr))
    padre->textManager->setText(*t, padre->text(id));
}

// Brings the slots to their bare state, then labels and wires the buttons. The two parts named
// bt_play differ: the one in menuOp leads to play(), the one in the mini menu to start().
void MainMenu::setUpMainMenu() {
  slots.empty();
  if (auto* nl = miniMenu_ ? miniMenu_->findByName("nolives") : nullptr) nl->visible = false;
  showMainMenu();
  auto wire = [](DisplayObject* b, std::function<void()> fn) { onTap(b, std::move(fn)); };
  wire(bt_play, [this] { play(); });
  wire(bt_howTo, [this] { howToPlay(); });
  if (miniMenu_) {
    wire(miniMenu_->getChildByName("bt_play"), [this] { start(); });
    if (auto* nl = miniMenu_->findByName("nolives"))
      if (auto* buy = nl->findByName("bt_buy")) wire(buy, [this] { padre->openBuy(0, nullptr); });
  }
}

void MainMenu::showMainMenu() {
  if (menuOp) {
    padre->platform.tweens.to(*menuOp, {{Prop::Alpha, 1.0}}, fadeTime);
    if (auto* c = dynamic_cast<Clip*>(menuOp)) c->gotoAndStop(1);
  }
  setText(miniMenu_, "labelNoLives", TextId::kNoLives);
  setText(miniMenu_, "labelPlay", TextId::kPlay);
  setText(menuOp, "jugar", TextId::kPlay);
  setText(menuOp, "como", TextId::kHowToPlay);
  setText(miniMenu_, "label_buy", TextId::kBuy);
  slots.setTexts();
}

// The cannonballs' unlock flag decides whether there is anything to pick: with lives but without
// it, the round starts at once. The same happens with lives when the art has no mini menu.
void MainMenu::play() {
  const PlayerData& p = *padre->playerData;
  auto grow = [this] {
    miniMenu_->visible = true;
    TweenOptions o;
    o.ease = Ease::elasticOut();
    padre->platform.tweens.to(*miniMenu_, {{Prop::ScaleX, 1.0}, {Prop::ScaleY, 1.0}}, 0.8, o);
  };
  if (p.lives() > 0 && p.bombaActive() && miniMenu_) {
    slots.fillAll();
    slots.show(true);
    grow();
  } else if (p.lives() > 0) {
    padre->goGameArcade();
  } else if (miniMenu_) {
    slots.show(false);
    if (auto* nl = miniMenu_->findByName("nolives")) nl->visible = true;
    // The start button is hidden while there are no lives; updateButtons brings it back.
    if (auto* b = miniMenu_->getChildByName("bt_play")) b->visible = false;
    grow();
    padre->livesTimer->keepCounting();
    enterFrame = [this] { countdown(); };
  }
}

// Set as enterFrame only where the mini menu exists, so it is used here unchecked. The time is
// written into the label of the start button, which updateButtons sets back to Play.
void MainMenu::countdown() {
  if (auto* t = dynamic_cast<TextField*>(miniMenu_->findByName("labelPlay")))
    padre->textManager->setText(*t, padre->text(TextId::kNewLifeIn) + BarraTiempo::formateaTiempo(padre->livesTimer->nextIn()));
  updateButtons();
}

// Serves both the countdown's frames and a purchase dialog opened from the slots. With no lives,
// only the coins are refreshed.
void MainMenu::updateButtons() {
  const PlayerData& p = *padre->playerData;
  if (p.lives() > 0 && miniMenu_) {
    enterFrame = nullptr;
    setText(miniMenu_, "labelPlay", TextId::kPlay);
    if (auto* b = miniMenu_->getChildByName("bt_play")) b->visible = true;
    if (auto* nl = miniMenu_->findByName("nolives")) nl->visible = false;
    if (p.bombaActive()) {
      slots.fillAll();
      slots.show(true);
    }
  }
  if (padre->genericBar) padre->genericBar->updateCoins();
}

void MainMenu::start() {
  if (miniMenu_) {
    // play() grows the mini menu from its current scale to 1, so it is put back to 0.5 for the
    // next opening.
    miniMenu_->scaleX = miniMenu_->scaleY = 0.5;
    miniMenu_->visible = false;
  }
  for (int i = 0; i < 4; ++i)
    if (auto* check = dynamic_cast<Clip*>(slot(i) ? slot(i)->getChildByName("check") : nullptr)) check->gotoAndStop(1);
  padre->goGameArcade(inGameBomba, inGamePerla, inGameTime, inGameSkull);
  // Cleared after the call has read them, so the picks do not carry over to a later round.
  inGameBomba = inGamePerla = inGameTime = inGameSkull = false;
}

// Passes four false item flags instead of the player's picks, which stay as they are.
void MainMenu::howToPlay() { padre->goGameArcade(false, false, false, false, true); }

}  // namespace gq
