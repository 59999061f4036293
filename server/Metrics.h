#pragma once
// What the server counts, shown at /metrics in Prometheus's text format: requests by route and
// status with their latency, and the events of the operations (accounts made, backups kept and
// refused, mails, requests turned away by a rate limit).

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>

namespace gq::server {

class Metrics {
 public:
  // One finished request.
  void request(const std::string& route, int status, double seconds);
  // An event counter, by name (letters and underscores), e.g. "accounts_created".
  void count(const std::string& event, std::uint64_t n = 1);
  std::uint64_t counter(const std::string& event) const;

  // The exposition text.
  std::string text() const;

  static constexpr std::array<double, 10> kBuckets = {0.0005, 0.001, 0.002, 0.005, 0.01,
                                                      0.02,   0.05,  0.1,   0.5,   1.0};

 private:
  struct Route {
    std::map<int, std::uint64_t> byStatus;
    std::array<std::uint64_t, kBuckets.size()> buckets{};
    std::uint64_t count = 0;
    double sum = 0;
  };
  mutable std::mutex m_;
  std::map<std::string, Route> routes_;
  std::map<std::string, std::uint64_t> events_;
};

}  // namespace gq::server
