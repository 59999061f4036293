#pragma once
// The dialog in which the player buys lives or game items with coins: one kind of item, a
// basket of at least one unit, its price, and Buy while the balance pays for it.

#include <array>
#include <cstdint>

#include "runtime/DisplayObject.h"

namespace gq {

class Gemquad;
class TextField;

class CompraItems : public Clip {
 public:
  // Coins per unit: lives, cannonballs, pearls, clocks, cursed skulls.
  static constexpr std::array<unsigned, 5> valueItem{20, 10, 15, 20, 25};

  CompraItems(Gemquad* owner, unsigned item = 0);
  const char* className() const override { return "CompraItems"; }

  Gemquad* const padre;
  const unsigned item;
  std::uint32_t toBuy = 1;
  Clip* art = nullptr;

  void addItems();
  void lessItems();
  void updateBasket();
  void doBuy();
  std::uint64_t total() const { return static_cast<std::uint64_t>(valueItem[item]) * toBuy; }
  bool canBuy() const;

 protected:
  void addedToStage() override;

 private:
  void setText(const char* part, const std::string& text);
  bool built_ = false;
  bool bought_ = false;
};

}  // namespace gq
