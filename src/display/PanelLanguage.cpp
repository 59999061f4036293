#include "display/PanelLanguage.h"

#include "Gemquad.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/GenericBar.h"
#include "display/GenericRequest.h"
#include "display/MainMenu.h"
#include "display/Panel.h"
#include "display/PanelPausa.h"
#include "display/PanelRegistro.h"
#include "runtime/Stage.h"
#include "util/Text.h"

namespace gq {

PanelLanguage::PanelLanguage(Gemquad* owner) : padre(owner) { name = "panelLanguage"; }

void PanelLanguage::addedToStage() {
  if (built_) return;
  built_ = true;
  Stage& stage = padre->platform.stage;
  auto made = padre->platform.clips.create("PanelIdioma");
  double restY = placeDialog(*made, stage.stageWidth(), stage.stageHeight());
  art = addChild(std::move(made));
  // The language in use stands out with a gold glow; the others step back a little.
  const std::string current = lowercase(padre->langData->language());
  for (const char* code : {"en", "es", "cn", "fr", "it", "de", "th", "ru"}) {
    if (auto* b = art->findByName(std::string("bt_lang_") + code)) {
      if (current == code) {
        b->glow = Glow{Color{255, 210, 74}, 1.0, 14, 14, 4, 2};
      } else {
        b->alpha = kOtherFlagAlpha;
      }
      b->mouseChildren = false;
      std::string c = code;
      b->on(TouchType::Tap, [this, c](TouchEvent&) { choose(c); });
    }
  }
  if (auto* t = dynamic_cast<TextField*>(art->findByName("label_exit"))) padre->textManager->setText(*t, padre->text(TextId::kClose));
  if (auto* x = art->findByName("bt_exit")) {
    x->mouseChildren = false;
    x->on(TouchType::Tap, [this](TouchEvent&) { padre->kill(this); });
  }
  slideDialogIn(padre->platform.tweens, *art, restY);
}

void PanelLanguage::choose(const std::string& code) {
  padre->playerData->language(code);
  padre->langData->language(code);
  if (auto* t = dynamic_cast<TextField*>(art->findByName("label_exit"))) padre->textManager->setText(*t, padre->text(TextId::kClose));
  if (padre->genericBar) padre->genericBar->updateLanguage();
  padre->playerData->save(SaveMoment::SettingChanged);
  // Every screen that is there sets its texts again: the main menu (there under a round too,
  // hidden), each board's pause panel, end panel and level-up panel, the registration panel.
  if (padre->menu) padre->menu->showMainMenu();
  for (Panel* board : {padre->panel, padre->panelGhost})
    if (board) board->refreshTexts();
  if (padre->panelRegistro) padre->panelRegistro->setTexts();
  padre->kill(this);
}

}  // namespace gq
