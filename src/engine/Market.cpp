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
  service_->onReport = [this](BillingService::Report r, const std::string& id) { onReport(r, id); };
  service_->start(publicKey);
}

void Market::buyZoruvi(unsigned coins) {
  if (!hasStore) return;
  for (const Pack& p : kPacks)
    if (p.coins == coins) service_->buy(p.id);
}

void Market::onReport(BillingService::Report r, const std::string& productId) {
  using R = BillingService::Report;
  if (r == R::NotSupported) {
    hasStore = false;
    return;
  }
  if (r == R::Failed) {
    send(BUY_FAIL);
    return;
  }
  if (r != R::Purchased && r != R::Refunded && r != R::CancelledByStore) return;  // ready, cancelled by the player
  const Pack* pack = nullptr;
  for (const Pack& p : kPacks)
    if (productId == p.id) pack = &p;
  if (!pack) return;  // not one of ours
  PlayerData& pd = profile_;
  if (r == R::Purchased)
    pd.add(PlayerData::Count::Coins, pack->coins);
  else
    pd.take(PlayerData::Count::Coins, pack->coins);
  // Money changed hands: keep it on the device now, not at the next save.
  pd.save(SaveMoment::CoinsChanged);
  send(BUY_OK);
}

}  // namespace gq
