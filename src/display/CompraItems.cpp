/*
 * Lets the player choose how many units of one item to buy and pays for them in coins. The art is
 * built once, when the dialog reaches the stage, and its plus and minus buttons change toBuy; each
 * change runs updateBasket, which redraws count and price and decides whether Buy can be tapped.
 * doBuy checks the balance again, moves coins and items in the player data, saves and closes.
 */
#include "display/CompraItems.h"

#include <algorithm>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/GenericRequest.h"
#include "runtime/TextField.h"

namespace gq {

// An unknown kind falls back to 0, which keeps the index into valueItem in total() within bounds.
CompraItems::CompraItems(Gemquad* owner, unsigned it) : padre(owner), item(it < valueItem.size() ? it : 0) {
  name = "panelCompraItems";
}

void CompraItems::setText(const char* part, const std::string& text) {
  if (auto* t = dynamic_cast<TextField*>(art ? art->findByName(part) : nullptr)) padre->textManager->setText(*t, text);
}

void CompraItems::addedToStage() {
  if (built_) return;
  built_ = true;
  art = addSlidingArt(*this, padre->platform, "PanelCompraItems", Ease::elasticOut());

  setText("labelTienes", padre->text(TextId::kYouHave) + std::to_string(padre->playerData->kestoCoins()));
  setText("label_buy", padre->text(TextId::kBuy));
  setText("label_exit", padre->text(TextId::kClose));
  // Frames count from 1 and items from 0, so pearls, item 2, show frame 3.
  if (auto* icon = dynamic_cast<Clip*>(art->findByName("icono"))) icon->gotoAndStop(static_cast<int>(item) + 1);

  auto button = [this](const char* part, std::function<void()> fn) { onTap(art->findByName(part), std::move(fn)); };
  button("bt_mas", [this] { addItems(); });
  button("bt_menos", [this] { lessItems(); });
  button("bt_buy", [this] { doBuy(); });
  button("bt_exit", [this] { padre->closeBuy(); });
  button("bt_masCoins", [this] { padre->openMarket(); });
  updateBasket();
}

bool CompraItems::canBuy() const { return padre->playerData->kestoCoins() >= total(); }

void CompraItems::updateBasket() {
  if (!art) return;
  setText("numItems", std::to_string(toBuy));
  setText("numCoins", std::to_string(total()));
  // Three pearls cost 3 * 15 = 45 coins; with 44 in the balance Buy takes no touch and dims to
  // 0.3.
  const bool enabled = canBuy();
  if (auto* b = art->findByName("bt_buy")) b->mouseEnabled = enabled;
  for (const char* part : {"label_buy", "botonVerde"})
    if (auto* o = art->findByName(part)) o->alpha = enabled ? 1.0 : 0.3;
  if (auto* minus = art->findByName("bt_menos")) minus->visible = toBuy > 1;
}

void CompraItems::addItems() {
  if (toBuy < UINT32_MAX) ++toBuy;
  updateBasket();
}

void CompraItems::lessItems() {
  if (toBuy > 1) --toBuy;
  updateBasket();
}

void CompraItems::doBuy() {
  if (bought_ || !canBuy()) return;
  // Set before any coins move, so a second tap on this dialog cannot charge again.
  bought_ = true;
  PlayerData& p = *padre->playerData;
  using C = PlayerData::Count;
  p.take(C::Coins, total());
  // Lives past the cap are paid for but not added.
  static constexpr C kRaises[] = {C::Lives, C::Cannonballs, C::Pearls, C::Clocks, C::Skulls};
  p.add(kRaises[item < std::size(kRaises) ? item : 0], toBuy);
  p.save(SaveMoment::ItemBought);
  padre->closeBuy();
}

}  // namespace gq
