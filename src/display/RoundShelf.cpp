/*
 * Puts a strip of art on the board's background and fills its texts and item slots from the
 * player's data and the round. lay() creates the art once and then calls setTexts() and update(),
 * which both rely on it being there. On the bonus board a frame handler takes over two of the
 * fields to follow the main round.
 */
#include "display/RoundShelf.h"

#include <string>
#include <vector>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/Panel.h"
#include "runtime/TextField.h"

namespace gq {

void RoundShelf::lay() {
  // Taken before the early returns, so that a board which gets no shelf still has its best score
  // recorded.
  bestAtStart = board_.padre->playerData->maxPoints();
  if (art || board_.tutorialMode || !board_.background()) return;
  auto made = board_.padre->platform.clips.create("RoundShelf");
  if (!made || made->getBounds().w <= 0) return;  // art without a shelf: nothing to show
  made->name = "roundShelf";
  made->x = kX;
  made->y = kY;
  made->mouseEnabled = made->mouseChildren = false;
  art = board_.background()->addChild(std::move(made));
  setTexts();
  update();
  // On the bonus board the shelf keeps the main round in sight: its score, and the multiplier
  // the next clear will earn.
  if (board_.round.comboMode) {
    // The handler follows the main score from frame to frame. The direct call after it replaces at
    // once the best score that update() has just written into the same field.
    art->enterFrame = [this] { showBonusState(); };
    showBonusState();
  }
}

void RoundShelf::showBonusState() {
  Gemquad& root = *board_.padre;
  // If the root has no panel, or its panel is this very board, there is no main round to read and
  // the score shows as 0.
  const Panel* main = root.panel && root.panel != &board_ ? root.panel : nullptr;
  if (auto* t = dynamic_cast<TextField*>(art->findByName("best")))
    t->setText(Panel::formatPoints(main ? main->round.score() : 0));
  if (auto* t = dynamic_cast<TextField*>(art->findByName("none"))) t->setText("x" + std::to_string(board_.round.comboBonus));
}

void RoundShelf::setTexts() {
  if (!art) return;
  Gemquad& root = *board_.padre;
  const bool bonus = board_.round.comboMode;
  if (auto* t = dynamic_cast<TextField*>(art->findByName("labelBest")))
    root.textManager->setText(*t, root.text(bonus ? TextId::kYourScore : TextId::kBestScore));
  if (auto* t = dynamic_cast<TextField*>(art->findByName("labelItems")))
    root.textManager->setText(*t, root.text(bonus ? TextId::kMultiplier : TextId::kItems));
}

// Can be called again for a new round: the best score is read afresh even without art, and the old
// icons are cleared before new ones go in.
void RoundShelf::update() {
  Gemquad& root = *board_.padre;
  bestAtStart = root.playerData->maxPoints();
  if (!art) return;
  if (auto* t = dynamic_cast<TextField*>(art->findByName("best"))) t->setText(std::to_string(root.playerData->maxPoints()));
  const RoundItems& items = board_.round.items;
  // Icons are packed from the left in the order of the tests below, so a round with only the pearl
  // and the skull fills slot0 and slot1 and hides the other two.
  std::vector<const char*> icons;  // the bonus board takes none: its right half tells the multiplier
  if (!board_.round.comboMode) {
    if (items.inGameBomba) icons.push_back("Bomba");
    if (items.inGamePearl) icons.push_back("FichaPerla");
    if (items.inGameTime) icons.push_back("Reloj");
    if (items.inGameSkull) icons.push_back("Skull");
  }
  for (unsigned i = 0; i < 4; ++i) {
    DisplayObject* slot = art->findByName("slot" + std::to_string(i));
    if (!slot) continue;
    // Icons were added last, so they are taken from the end until a child with another name, part
    // of the slot's own art, is met. This runs before the slot is skipped as unused, so no icon
    // from an earlier round stays behind.
    while (slot->numChildren() > 0 && slot->childAt(slot->numChildren() - 1)->name == "icon")
      root.platform.scheduler.deleteLater(slot->removeChild(slot->childAt(slot->numChildren() - 1)));
    slot->visible = i < icons.size();
    if (i >= icons.size()) continue;
    auto icon = root.platform.clips.create(icons[i]);
    icon->name = "icon";
    icon->scaleX = icon->scaleY = kIconScale;
    for (const char* part : {"seleccion", "shine"})
      if (auto* o = icon->findByName(part)) o->visible = false;
    icon->cacheAsBitmap = true;
    slot->addChild(std::move(icon));
  }
  if (auto* none = art->findByName("none")) {
    // The bonus board collects no icons, so this field is visible there and carries the
    // multiplier; the dash is held back so as not to overwrite it.
    none->visible = icons.empty();
    if (auto* t = dynamic_cast<TextField*>(none); t && !board_.round.comboMode) t->setText("–");
  }
}

}  // namespace gq
