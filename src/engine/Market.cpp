#include "engine/Market.h"

#include <algorithm>

#include "data/PlayerData.h"

namespace gq {

Market::Market(std::unique_ptr<BillingService> service, const std::string& publicKey, PlayerData& profile)
    : service_(std::move(service)), profile_(profile) {
  if (!service_) service_ = std::make_unique<NoBillingService>();  // none given: as a device without billing
  if (!service_->supported()) {
    hasStore = false;
    return;
  }
  service_->onReport = [this](BillingService::Report r, const std::string& id, const std::string& order) {
    onReport(r, id, order);
  };
  service_->start(publicKey);
}

void Market::buyZoruvi(unsigned coins) {
  if (!hasStore || purchasing()) return;
  for (const Pack& p : kPacks)
    if (p.coins == coins) {
      inFlight_ = p.id;
      service_->buy(p.id);
    }
}

void Market::onReport(BillingService::Report r, const std::string& productId, const std::string& orderId) {
  using R = BillingService::Report;
  if (r == R::NotSupported) {
    hasStore = false;
    inFlight_.clear();
    return;
  }
  // An order seen before is not counted again; the store is told once more that it is done.
  const bool known = !orderId.empty() && (r == R::Purchased ? credited_ : takenBack_).count(orderId) != 0;
  if (known) {
    if (r == R::Purchased) service_->finish(orderId);
    return;
  }
  // The purchase out has its answer.
  if ((r == R::Purchased || r == R::Failed || r == R::CancelledByPlayer) && (productId == inFlight_ || productId.empty()))
    inFlight_.clear();
  if (r == R::Failed) {
    send(BUY_FAIL);
    return;
  }
  if (r != R::Purchased && r != R::Refunded && r != R::CancelledByStore) return;  // ready, cancelled by the player
  const Pack* pack = nullptr;
  for (const Pack& p : kPacks)
    if (productId == p.id) pack = &p;
  if (!pack) return;  // not one of ours
  if (!orderId.empty()) (r == R::Purchased ? credited_ : takenBack_).insert(orderId);
  PlayerData& pd = profile_;
  if (r == R::Purchased)
    pd.add(PlayerData::Count::Coins, pack->coins);
  else
    pd.take(PlayerData::Count::Coins, pack->coins);
  // Money changed hands: keep it on the device now, not at the next save. An order whose
  // coins could not be kept is left for the store to report again at a later start.
  const bool kept = pd.save(SaveMoment::CoinsChanged);
  if (kept && r == R::Purchased && !orderId.empty()) service_->finish(orderId);
  send(BUY_OK);
}

}  // namespace gq
