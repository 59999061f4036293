/*
 * Offers three coin packs, sends the chosen one to the market and reacts to its answer. The choice
 * is kept in itemActivo, which the check marks mirror. The first Buy subscribes to the market's
 * success and failure events; success closes the screen, while failure leaves it ready for another
 * try. Both closing and destruction drop the subscriptions.
 */
#include "display/PanelMarket.h"

#include "Gemquad.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/GenericBar.h"
#include "display/GenericRequest.h"
#include "engine/Market.h"
#include "runtime/TextField.h"

namespace gq {

PanelMarket::PanelMarket(Gemquad* owner) : padre(owner), rootLife_(owner->life()) { name = "panelMarket"; }

PanelMarket::~PanelMarket() {
  // Once the root is gone, padre must not be touched, not even to reach the market.
  if (rootLife_.expired()) return;
  if (padre->market) {
    padre->market->stopListening(GameEvents::BUY_OK, this);
    padre->market->stopListening(GameEvents::BUY_FAIL, this);
  }
}

// The rows are named item0 to item2. The result is null when the art, the row or its mark is
// missing.
Clip* PanelMarket::check(int item) const {
  DisplayObject* row = art ? art->findByName("item" + std::to_string(item)) : nullptr;
  return dynamic_cast<Clip*>(row ? row->findByName("check") : nullptr);
}

void PanelMarket::addedToStage() {
  if (built_) return;
  built_ = true;
  art = addSlidingArt(*this, padre->platform, "PanelBuyKesto", Ease::circOut());

  auto text = [this](DisplayObject* in, const char* part, const std::string& t) {
    if (auto* f = dynamic_cast<TextField*>(in ? in->findByName(part) : nullptr)) padre->textManager->setText(*f, t, true);
  };
  text(art, "labelMarket", padre->text(TextId::kMarket));
  text(art, "label_send", padre->text(TextId::kBuy));
  text(art, "label_exit2", padre->text(TextId::kClose));
  for (int i = 0; i < 3; ++i) {
    text(art->findByName("item" + std::to_string(i)), "label", Market::kPacks[i].label);
    if (Clip* c = check(i)) {
      // Frame 2 is the marked look, frame 1 the unmarked one.
      c->gotoAndStop(i == itemActivo ? 2 : 1);
      onTap(c, [this, i] { swapItem(i); });
    }
  }
  onTap(art->findByName("bt_exit"), [this] { doClose(); });
  onTap(art->findByName("bt_send"), [this] { doBuy(); });
}

// Refusing other numbers keeps itemActivo within 0 to 2, as doBuy uses it as an index into the
// packs.
void PanelMarket::swapItem(int item) {
  if (item < 0 || item > 2 || item == itemActivo) return;
  if (Clip* c = check(itemActivo)) c->gotoAndStop(1);
  if (Clip* c = check(item)) c->gotoAndStop(2);
  itemActivo = item;
}

void PanelMarket::doBuy() {
  Market* m = padre->market.get();
  if (!m || m->purchasing()) return;  // one purchase at a time
  if (!listening_) {
    // One reaction however often Buy is pressed.
    listening_ = true;
    m->listen(GameEvents::BUY_OK, this, [this](const std::string&, GameEvents&) { compraOK(); });
    m->listen(GameEvents::BUY_FAIL, this, [this](const std::string&, GameEvents&) { compraFail(); });
  }
  // Bought after subscribing, so that even an immediate answer is heard.
  m->buyZoruvi(Market::kPacks[itemActivo].coins);
}

void PanelMarket::compraOK() {
  padre->openRequest(padre->text(TextId::kPurchaseThanks));
  if (padre->genericBar) padre->genericBar->updateCoins();
  doClose();
}

void PanelMarket::compraFail() { padre->openRequest(padre->text(TextId::kPurchaseFailed)); }

void PanelMarket::doClose() {
  if (closed_) return;
  closed_ = true;
  if (padre->market) {
    padre->market->stopListening(GameEvents::BUY_OK, this);
    padre->market->stopListening(GameEvents::BUY_FAIL, this);
  }
  // Cleared only if it still points here, so that another panel's pointer is left alone.
  if (padre->panelMarket == this) padre->panelMarket = nullptr;
  padre->kill(this, true);
}

}  // namespace gq
