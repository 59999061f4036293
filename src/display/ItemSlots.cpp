/*
 * Runs the item slots from one table: an index from 0 to 3 selects the profile's unlock flag, its
 * stock, the icon frame and the caller's flag. fill dresses a slot and leaves the choice between
 * tick box and plus button to offerOrBuy. A tap on the tick box goes to toggle, which moves one
 * unit between stock and flag and calls offerOrBuy again with the new stock. Parts are found by
 * name, and missing ones are skipped.
 */
#include "display/ItemSlots.h"

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "runtime/TextField.h"

namespace gq {

// The order is shared with setCount's cases, kCounts in toggle and the caller's flags; a change
// here must be made in all of them. count() indexes this table unchecked, so it must not be given
// slot 4.
const std::array<ItemSlots::Item, 4> ItemSlots::kItems = {{
    {&PlayerData::bombaActive, &PlayerData::bombas, 2},
    {&PlayerData::perlaActive, &PlayerData::perlas, 3},
    {&PlayerData::timeAdderActive, &PlayerData::maxTimeAdder, 4},
    {&PlayerData::cursedActive, &PlayerData::cursedSkulls, 6},
}};

DisplayObject* ItemSlots::slot(int i) const {
  return holder_ ? holder_->findByName("prize" + std::to_string(i)) : nullptr;
}

unsigned ItemSlots::count(int i) const {
  const PlayerData& p = *padre_->playerData;
  return (p.*kItems[i].count)();
}

// The table holds only the getters; the writing overloads are picked here, with slot 3 as the
// default case.
void ItemSlots::setCount(int i, unsigned v) {
  PlayerData& p = *padre_->playerData;
  switch (i) {
    case 0: p.bombas(v); break;
    case 1: p.perlas(v); break;
    case 2: p.maxTimeAdder(v); break;
    default: p.cursedSkulls(v); break;
  }
}

void ItemSlots::setTexts() {
  for (int i = 0; i < 5; ++i)
    if (auto* t = dynamic_cast<TextField*>(slot(i) ? slot(i)->findByName("labelUse") : nullptr))
      padre_->textManager->setText(*t, padre_->text(TextId::kUse));
}

// fill returns early for a locked item, so the bare look set here is what such a slot keeps.
void ItemSlots::empty() {
  for (int i = 0; i < 5; ++i) {
    DisplayObject* s = slot(i);
    if (!s) continue;
    for (const char* part : {"dispo", "bt_mas", "labelUse", "check"})
      if (auto* o = s->getChildByName(part)) o->visible = false;
    if (auto* check = dynamic_cast<Clip*>(s->getChildByName("check"))) {
      check->off(TouchType::Tap);
      check->gotoAndStop(1);
    }
    if (auto* icon = dynamic_cast<Clip*>(s->getChildByName("icono"))) icon->gotoAndStop(1);
  }
  setTexts();
}

void ItemSlots::show(bool visible) {
  for (int i = 0; i < 5; ++i)
    if (auto* s = slot(i)) s->visible = visible;
}

void ItemSlots::fill(int i) {
  DisplayObject* s = slot(i);
  const PlayerData& p = *padre_->playerData;
  if (!s || !(p.*kItems[i].unlocked)()) return;
  if (auto* icon = dynamic_cast<Clip*>(s->getChildByName("icono"))) icon->gotoAndStop(kItems[i].iconFrame);
  if (auto* d = dynamic_cast<TextField*>(s->getChildByName("dispo"))) {
    d->visible = true;
    d->setText(std::to_string(count(i)));
  }
  offerOrBuy(i, count(i));
}

void ItemSlots::offerOrBuy(int i, unsigned n) {
  DisplayObject* s = slot(i);
  if (!s) return;
  auto* check = dynamic_cast<Clip*>(s->getChildByName("check"));
  DisplayObject* plus = s->getChildByName("bt_mas");
  // At a stock of 0 the tick box keeps its look (ticked, if this tick took the last unit) but
  // no longer reacts.
  if (n > 0) {
    if (auto* l = s->getChildByName("labelUse")) l->visible = true;
    if (check) {
      check->visible = true;
      check->mouseChildren = false;
      // fill may run many times on the same slot. Without this a tap would call toggle once per
      // earlier fill, and two calls would cancel each other.
      check->off(TouchType::Tap);
      check->on(TouchType::Tap, [this, i](TouchEvent&) { toggle(i); });
    }
    if (plus) {
      plus->visible = false;
      plus->off(TouchType::Tap);
    }
  } else {
    if (plus) {
      plus->visible = true;
      plus->mouseChildren = false;
      plus->off(TouchType::Tap);
      // The dialog counts items from 1, as 0 is what the main menu's button for lives passes.
      plus->on(TouchType::Tap, [this, i](TouchEvent&) { padre_->openBuy(static_cast<unsigned>(i) + 1, caller_); });
    }
    if (check) check->off(TouchType::Tap);
  }
}

// Frame 1 is unticked, frame 2 ticked. From a stock of 3, ticking stores 2 and sets the flag;
// unticking adds the unit back and clears it.
void ItemSlots::toggle(int i) {
  DisplayObject* s = slot(i);
  auto* check = dynamic_cast<Clip*>(s ? s->getChildByName("check") : nullptr);
  if (!check) return;
  unsigned n = count(i);
  if (check->currentFrame() == 1) {
    check->gotoAndStop(2);
    n = n > 0 ? n - 1 : 0;
    *flags_[i] = true;
  } else {
    check->gotoAndStop(1);
    using C = PlayerData::Count;
    static constexpr C kCounts[] = {C::Cannonballs, C::Pearls, C::Clocks, C::Skulls};
    n = padre_->playerData->add(kCounts[i], 1);  // the unit goes back
    *flags_[i] = false;
  }
  setCount(i, n);
  // Run after each change, since ticking the last unit brings up the plus button.
  offerOrBuy(i, n);
  if (auto* d = dynamic_cast<TextField*>(s->getChildByName("dispo"))) d->setText(std::to_string(n));
}

}  // namespace gq
