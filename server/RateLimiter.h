#pragma once
// Token buckets by key (a client address, an e-mail): `perMinute` requests a minute on average,
// up to `burst` at once. Each process keeps its own buckets; behind several processes a
// client's budget is at most their number times this. The clock is handed in, so tests and
// the benchmark decide what time it is.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gq::server {

class RateLimiter {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds, never going back

  // perMinute 0 turns the limit off.
  RateLimiter(double perMinute, double burst, Clock now = steadyMs);

  // Takes one token from the key's bucket; false when it is empty (answer 429).
  bool allow(const std::string& key);
  std::size_t keys() const;

  static std::int64_t steadyMs();

 private:
  struct Bucket {
    double tokens;
    std::int64_t at;
  };
  void forgetFull(std::int64_t now);

  double perMs_, burst_;
  Clock now_;
  mutable std::mutex m_;
  std::unordered_map<std::string, Bucket> buckets_;
  std::int64_t lastSweep_ = 0;
};

}  // namespace gq::server
