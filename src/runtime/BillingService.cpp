/*
 * Plays a store on the game clock: a call schedules its answer, and the delayed callback passes it
 * to onReport. Purchases take their outcomes from a list in turn, and some schedule a second
 * report from within the first. The factory at the end chooses between this and a service that
 * does nothing.
 */
#include "runtime/BillingService.h"

#include <algorithm>

#include "runtime/Scheduler.h"
#include "runtime/Settings.h"

namespace gq {

SandboxBillingService::SandboxBillingService(Scheduler& s, std::vector<std::string> outcomes)
    : s_(s), outcomes_(std::move(outcomes)) {
  if (outcomes_.empty()) outcomes_.push_back("succeed");
}

SandboxBillingService::~SandboxBillingService() {
  // The callbacks hold `this`, so none may run once the object is gone.
  for (auto id : pending_) s_.cancel(id);
}

void SandboxBillingService::report(Report r, const std::string& id, const std::string& order) {
  if (onReport) onReport(r, id, order);
}

void SandboxBillingService::start(const std::string&) {
  pending_.push_back(s_.after(kAnswerMs, [this] { report(Report::Ready, ""); }));
}

void SandboxBillingService::buy(const std::string& productId) {
  asked.push_back(productId);
  // With {"fail", "succeed"} the first purchase fails and the later ones succeed. The constructor
  // leaves at least one outcome, so size() - 1 cannot wrap.
  const std::string outcome = outcomes_[std::min(next_, outcomes_.size() - 1)];
  ++next_;
  const std::string order = "sandbox-order-" + std::to_string(++orders_);
  pending_.push_back(s_.after(kAnswerMs, [this, outcome, productId, order] {
    if (outcome == "fail")
      report(Report::Failed, productId);
    else if (outcome == "cancel")
      report(Report::CancelledByPlayer, productId);
    else
      report(Report::Purchased, productId, order);
    // A refunded purchase is first reported as Purchased at 300 ms, then as Refunded 1500 ms later
    // under the same order.
    if (outcome == "refund")
      pending_.push_back(s_.after(kRefundMs, [this, productId, order] { report(Report::Refunded, productId, order); }));
    if (outcome == "replay")
      pending_.push_back(s_.after(kAnswerMs, [this, productId, order] { report(Report::Purchased, productId, order); }));
  }));
}

std::unique_ptr<BillingService> makeBillingService(const Settings& settings, Scheduler& s) {
  const auto& sb = settings.sandbox;
  if (!sb.contains("billing")) return std::make_unique<NoBillingService>();
  static const char* const known[] = {"succeed", "fail", "cancel", "refund", "replay"};
  auto valid = [](const nlohmann::json& v) {
    return v.is_string() && std::any_of(std::begin(known), std::end(known), [&](const char* k) { return v.get<std::string>() == k; });
  };
  std::vector<std::string> outcomes;
  const auto& b = sb["billing"];
  if (valid(b)) outcomes.push_back(b.get<std::string>());
  if (b.is_array())
    for (const auto& v : b)
      if (valid(v)) outcomes.push_back(v.get<std::string>());
  if (outcomes.empty()) return std::make_unique<NoBillingService>();
  return std::make_unique<SandboxBillingService>(s, std::move(outcomes));
}

}  // namespace gq
