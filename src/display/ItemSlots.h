#pragma once
// The five item slots of the pick before a round, shared by the main menu and the end-of-round
// panel: slot n offers item n + 1 of the purchase dialog (0 cannonballs, 1 pearls, 2 clocks,
// 3 cursed skulls; slot 4 is never filled). A filled slot shows its stock; with stock, a tick box
// takes one unit for the next round (and gives it back when unticked); without, a plus button
// opens the purchase dialog for it.

#include <array>
#include <cstdint>
#include <functional>

#include "runtime/DisplayObject.h"
#include "runtime/Lifetime.h"

namespace gq {

class Gemquad;
class PlayerData;

// A screen that opens the purchase dialog and is brought up to date when it closes.
class BuyCaller {
 public:
  virtual ~BuyCaller() = default;
  virtual void updateButtons() = 0;
  virtual LifeToken buyerLife() const = 0;
};

class ItemSlots {
 public:
  struct Item {
    bool (PlayerData::*unlocked)() const;        // the profile's flag that unlocks it
    std::uint32_t (PlayerData::*count)() const;  // the profile's stock
    unsigned iconFrame;                          // the slot icon's frame
  };
  static const std::array<Item, 4> kItems;

  // `flags` are the four "take it into the next round" flags the tick boxes set.
  ItemSlots(Gemquad* root, BuyCaller* caller, std::array<bool*, 4> flags) : padre_(root), caller_(caller), flags_(flags) {}

  // The slots live in `holder` as prize0 to prize4.
  void attach(DisplayObject* holder) { holder_ = holder; }
  DisplayObject* slot(int i) const;

  // Hides every slot's parts, resets its label and makes its tick box inactive at frame 1.
  void empty();
  // Shows an unlocked item's icon and stock and offers it (tick) or its purchase (plus). The
  // tick box's frame is left as it is, so an item already taken stays taken.
  void fill(int i);
  void fillAll() {
    for (int i = 0; i < 4; ++i) fill(i);
  }
  void show(bool visible);
  void setTexts();
  unsigned count(int i) const;

 private:
  void offerOrBuy(int i, unsigned n);
  void toggle(int i);
  void setCount(int i, unsigned v);

  Gemquad* padre_;
  BuyCaller* caller_;
  std::array<bool*, 4> flags_;
  DisplayObject* holder_ = nullptr;
};

}  // namespace gq
