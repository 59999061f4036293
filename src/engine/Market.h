#pragma once
// The coin store: three packs of coins sold through the platform's billing. Bought coins go to
// the balance at once, and the profile is saved on the device right away: they were paid for.
// One purchase is asked for at a time, and each order is credited once, and taken back once,
// however often the store reports it.

#include <memory>
#include <set>
#include <string>

#include "events/GameEvents.h"
#include "runtime/BillingService.h"

namespace gq {

class PlayerData;

class Market : public GameEvents {
 public:
  static constexpr const char* KESTO200 = "200Kesto";
  static constexpr const char* KESTO500 = "500Kesto";
  static constexpr const char* KESTO1500 = "1500Kesto";
  struct Pack {
    const char* id;
    unsigned coins;
    const char* label;
  };
  static constexpr Pack kPacks[3] = {{KESTO200, 200, "200 Zoruvi x 0,99"},
                                     {KESTO500, 500, "500 Zoruvi x 1,99"},
                                     {KESTO1500, 1500, "1500 Zoruvi x 4,99"}};

  // Starts the billing service with the game's public key, where the device has billing;
  // bought and refunded coins go to the profile's balance.
  Market(std::unique_ptr<BillingService> service, const std::string& publicKey, PlayerData& profile);
  bool hasStore = true;

  // 200, 500 or 1500; any other number does nothing, and so does any while a purchase is out.
  void buyZoruvi(unsigned coins);
  // A purchase was asked for and the store has not yet said how it went.
  bool purchasing() const { return !inFlight_.empty(); }
  BillingService& service() { return *service_; }

 private:
  void onReport(BillingService::Report r, const std::string& productId, const std::string& orderId);
  std::unique_ptr<BillingService> service_;
  PlayerData& profile_;
  std::string inFlight_;                      // the product of the purchase out, if any
  std::set<std::string> credited_, takenBack_;  // orders already counted
};

}  // namespace gq
