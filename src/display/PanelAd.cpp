#include "display/PanelAd.h"

#include "Gemquad.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/Veil.h"
#include "engine/AdMobEngine.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace gq {

PanelAd::PanelAd(Gemquad* owner) : padre(owner), bannerTime(owner->platform.scheduler, 1000, kSeconds) {
  name = "panelAd";
  bannerTime.onTimer = [this] { tick(); };
}

void PanelAd::setLabel(const std::string& text) {
  // Does nothing while art is still null or when the clip has no such text field.
  if (auto* t = dynamic_cast<TextField*>(art ? art->findByName("label_exit") : nullptr))
    padre->textManager->setText(*t, text, false);
}

void PanelAd::addedToStage() {
  if (built_) return;
  built_ = true;
  // A backdrop of its own, so that nothing of the round shows through the art.
  auto backdrop = std::make_unique<Shape>("backdrop");
  backdrop->rect(0, 0, padre->platform.stage.stageWidth(), padre->platform.stage.stageHeight(), kVeilColor);
  addChild(std::move(backdrop));
  auto made = padre->platform.clips.create("OtherGames");
  made->scaleX = made->scaleY = padre->platform.stage.stageWidth() / kArtW;
  // The close button and its label stand on a layer of their own, which alone looks locked
  // while the countdown runs; the rest of the screen shows in full from the start.
  auto lock = std::make_unique<Clip>("closeButton");
  lock->scaleX = made->scaleX;
  lock->scaleY = made->scaleY;
  for (const char* part : {"bt_exit", "label_exit"})
    if (DisplayObject* o = made->findByName(part); o && o->parent() == made.get()) lock->addChild(made->removeChild(o));
  shelf = addChild(std::move(made));
  art = addChild(std::move(lock));
  if (auto* bt = art->findByName("bt_exit")) {
    bt->mouseChildren = false;
    bt->on(TouchType::Tap, [this](TouchEvent&) {
      if (closable_) padre->killAd(this);
    });
  }
  if (padre->adMob) padre->adMob->showAd();
  counter = kSeconds;
  setLabel(padre->text(TextId::kClose) + " " + std::to_string(counter));
  art->alpha = 0.3;
  bannerTime.start();
}

void PanelAd::tick() {
  --counter;
  setLabel(padre->text(TextId::kClose) + " " + std::to_string(counter));
  if (counter > 0) return;
  art->alpha = 1;
  setLabel(padre->text(TextId::kClose));
  closable_ = true;
  bannerTime.stop();
  // Art without its close button must not hold the player.
  if (!art->findByName("bt_exit")) padre->killAd(this);
}

}  // namespace gq
