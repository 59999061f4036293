/*
 * Turns the wish for a banner into requests, and the ad service's reports into retries. showAd
 * asks at once, a NoAd report schedules the next request, and hideAd or the destructor cancels it.
 * Where ads are not supported, hasAd stays false and both calls do nothing.
 */
#include "engine/AdMobEngine.h"

#include <algorithm>

namespace gq {

AdMobEngine::AdMobEngine(std::unique_ptr<AdService> service, const std::string& publisherId, Scheduler& scheduler)
    : service_(std::move(service)), scheduler_(scheduler) {
  if (!service_) service_ = std::make_unique<NoAdService>();  // none given: as a device without ads
  if (!service_->supported()) return;
  service_->init(publisherId);
  hasAd = true;
  service_->onReport = [this](AdService::Report r) { onReport(r); };
}

AdMobEngine::~AdMobEngine() {
  // The waiting callback holds this object's address, so it must not run after the object has
  // gone.
  if (retry_) scheduler_.cancel(retry_);
}

void AdMobEngine::showAd() {
  if (!hasAd) return;
  wanted_ = true;
  service_->show(kWidth, kHeight);
}

void AdMobEngine::hideAd() {
  if (!hasAd) return;
  wanted_ = false;
  if (retry_) {
    scheduler_.cancel(retry_);
    retry_ = 0;
  }
  retryMs_ = kFirstRetryMs;
  service_->hide();
}

void AdMobEngine::onReport(AdService::Report r) {
  switch (r) {
    case AdService::Report::NoAd:
      // Asked again, later each time, for as long as the banner is wanted.
      if (!wanted_ || retry_) return;
      retry_ = scheduler_.after(retryMs_, [this] {
        retry_ = 0;
        if (wanted_) service_->show(kWidth, kHeight);
      });
      // Doubled after the wait has been scheduled, so the waits run 1000, 2000, 4000, 8000, 16000,
      // then 30000.
      retryMs_ = std::min(retryMs_ * 2, kMaxRetryMs);
      break;
    case AdService::Report::AdReceived:
      retryMs_ = kFirstRetryMs;
      break;
    case AdService::Report::Presented: break;
    case AdService::Report::LeftApplication: hideAd(); break;
  }
}

}  // namespace gq
