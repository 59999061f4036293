#pragma once
// The ad banner between two rounds, through the platform's ad service. A banner that could not
// be had is asked for again, a moment later each time (from 1 s, doubling up to 30 s), so that
// a network with nothing to show is not flooded.

#include <memory>
#include <string>

#include "runtime/AdService.h"
#include "runtime/Scheduler.h"

namespace gq {

class AdMobEngine {
 public:
  static constexpr double kWidth = 300, kHeight = 250;  // the IAB medium rectangle
  static constexpr double kFirstRetryMs = 1000, kMaxRetryMs = 30000;

  // Starts the ad service with the studio's publisher id, where the device has ads; the
  // scheduler spaces the retries.
  AdMobEngine(std::unique_ptr<AdService> service, const std::string& publisherId, Scheduler& scheduler);
  ~AdMobEngine();

  bool hasAd = false;

  void showAd();
  void hideAd();
  AdService& service() { return *service_; }
  double nextRetryMs() const { return retryMs_; }

 private:
  void onReport(AdService::Report r);
  std::unique_ptr<AdService> service_;
  Scheduler& scheduler_;
  bool wanted_ = false;  // a banner is to be on screen
  double retryMs_ = kFirstRetryMs;
  Scheduler::Id retry_ = 0;
};

}  // namespace gq
