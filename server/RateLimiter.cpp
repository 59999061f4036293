/*
 * Keeps a bucket of tokens per key under one mutex and refills it from the elapsed time when the
 * key is next asked for.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace gq::server {

// A burst below 1 is raised to 1, since a bucket that never holds a whole token would refuse every
// call.
RateLimiter::RateLimiter(double perMinute, double burst, Clock now)
    : perMs_(perMinute / 60000.0), burst_(std::max(1.0, burst)), now_(std::move(now)) {}

std::int64_t RateLimiter::steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool RateLimiter::allow(const std::string& key) {
  if (perMs_ <= 0) return true;
  const std::int64_t now = now_();
  std::lock_guard<std::mutex> l(m_);
  // The sweep visits every bucket under the lock, hence the minute between sweeps.
  if (now - lastSweep_ > 60000) forgetFull(now);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    // At 30 a minute perMs_ is 0.0005, so 2000 ms earn one token; burst_ caps what idle time can
    // save up.
    b.tokens = std::min(burst_, b.tokens + static_cast<double>(now - b.at) * perMs_);
    b.at = now;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

std::size_t RateLimiter::keys() const {
  std::lock_guard<std::mutex> l(m_);
  return buckets_.size();
}

// Buckets that have filled up again hold nothing worth keeping: memory stays bounded by the
// keys seen within about a refill's time.
void RateLimiter::forgetFull(std::int64_t now) {
  lastSweep_ = now;
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    double tokens = it->second.tokens + static_cast<double>(now - it->second.at) * perMs_;
    it = tokens >= burst_ ? buckets_.erase(it) : std::next(it);
  }
}

}  // namespace gq::server
