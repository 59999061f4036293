#include "server/Metrics.h"

#include <cstdio>
#include <sstream>

namespace gq::server {

void Metrics::request(const std::string& route, int status, double seconds) {
  std::lock_guard<std::mutex> l(m_);
  Route& r = routes_[route];
  ++r.byStatus[status];
  ++r.count;
  r.sum += seconds;
  for (std::size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) ++r.buckets[i];
}

void Metrics::count(const std::string& event, std::uint64_t n) {
  std::lock_guard<std::mutex> l(m_);
  events_[event] += n;
}

std::uint64_t Metrics::counter(const std::string& event) const {
  std::lock_guard<std::mutex> l(m_);
  auto it = events_.find(event);
  return it == events_.end() ? 0 : it->second;
}

std::string Metrics::text() const {
  std::lock_guard<std::mutex> l(m_);
  std::ostringstream o;
  o << "# HELP gemquad_requests_total Requests answered, by route and status.\n"
    << "# TYPE gemquad_requests_total counter\n";
  for (const auto& [route, r] : routes_)
    for (const auto& [status, n] : r.byStatus)
      o << "gemquad_requests_total{route=\"" << route << "\",status=\"" << status << "\"} " << n << "\n";
  o << "# HELP gemquad_request_duration_seconds Time from a request's routing to its answer.\n"
    << "# TYPE gemquad_request_duration_seconds histogram\n";
  for (const auto& [route, r] : routes_) {
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
      char le[32];
      std::snprintf(le, sizeof le, "%g", kBuckets[i]);
      o << "gemquad_request_duration_seconds_bucket{route=\"" << route << "\",le=\"" << le << "\"} " << r.buckets[i]
        << "\n";
    }
    o << "gemquad_request_duration_seconds_bucket{route=\"" << route << "\",le=\"+Inf\"} " << r.count << "\n";
    o << "gemquad_request_duration_seconds_sum{route=\"" << route << "\"} " << r.sum << "\n";
    o << "gemquad_request_duration_seconds_count{route=\"" << route << "\"} " << r.count << "\n";
  }
  for (const auto& [event, n] : events_) {
    o << "# TYPE gemquad_" << event << "_total counter\n";
    o << "gemquad_" << event << "_total " << n << "\n";
  }
  return o.str();
}

}  // namespace gq::server
