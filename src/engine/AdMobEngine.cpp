/*
 * Remembers in wanted_ whether a banner is due, from showAd until hideAd. A NoAd report books a
 * single delayed retry, a received ad resets the delay, and hideAd drops both the wish and the
 * retry.
 */
#include "engine/AdMobEngine.h"

#include <algorithm>

#include "Gemquad.h"

namespace gq {

AdMobEngine::AdMobEngine(Gemquad* owner)
    : padre(owner), service_(makeAdService(owner->platform.settings, owner->platform.scheduler, owner->platform.stage)) {
  if (!service_->supported()) return;
  service_->init(owner->platform.settings.adPublisherId);
  hasAd = true;
  service_->onReport = [this](AdService::Report r) { onReport(r); };
}

AdMobEngine::~AdMobEngine() {
  // The pending retry captures this, so it must not outlive the engine.
  if (retry_) padre->platform.scheduler.cancel(retry_);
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
    padre->platform.scheduler.cancel(retry_);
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
      retry_ = padre->platform.scheduler.after(retryMs_, [this] {
        // Cleared before asking, so that another NoAd can book the next retry.
        retry_ = 0;
        if (wanted_) service_->show(kWidth, kHeight);
      });
      // Doubled after booking: the waits run 1000, 2000, 4000, 8000, 16000, then 30000 instead of
      // 32000.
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
