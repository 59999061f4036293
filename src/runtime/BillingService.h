#pragma once
// The platform's in-app billing: started with the game's public key, it buys products by id
// and reports on the game clock. Where there is none (the desktop) `supported()` is false. The
// sandbox, enabled by the settings' "sandbox": {"billing": OUTCOME} (OUTCOME "succeed", "fail",
// "cancel", "refund", "replay", or a list of them used in turn, the last one for every purchase
// after), answers a moment later, as stores' own test products do. A purchase's reports name
// its order; stores report an order again until they are told it was credited ("replay": the
// sandbox reports a purchase twice, as a store does after a crash).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gq {

class Scheduler;
struct Settings;

class BillingService {
 public:
  enum class Report { Ready, NotSupported, Purchased, Refunded, CancelledByStore, CancelledByPlayer, Failed };
  virtual ~BillingService() = default;
  virtual bool supported() const = 0;
  virtual void start(const std::string& publicKey) = 0;
  virtual void buy(const std::string& productId) = 0;
  // Tells the store that an order has been credited, so that it is not reported again.
  virtual void finish(const std::string& orderId) { finished.push_back(orderId); }
  // A report names the product and, for a purchase, its refund or its cancellation by the
  // store, the order ("" when the store names none).
  std::function<void(Report, const std::string& productId, const std::string& orderId)> onReport;
  std::vector<std::string> asked;     // the products asked for, for the harness and the tests
  std::vector<std::string> finished;  // the orders told credited
};

class NoBillingService : public BillingService {
 public:
  bool supported() const override { return false; }
  void start(const std::string&) override {}
  void buy(const std::string&) override {}
};

class SandboxBillingService : public BillingService {
 public:
  static constexpr double kAnswerMs = 300, kRefundMs = 1500;
  SandboxBillingService(Scheduler& s, std::vector<std::string> outcomes);
  ~SandboxBillingService() override;
  bool supported() const override { return true; }
  void start(const std::string& publicKey) override;
  void buy(const std::string& productId) override;

 private:
  void report(Report r, const std::string& id, const std::string& order = "");
  Scheduler& s_;
  unsigned orders_ = 0;
  std::vector<std::string> outcomes_;
  std::size_t next_ = 0;
  std::vector<std::uint64_t> pending_;
};

std::unique_ptr<BillingService> makeBillingService(const Settings& settings, Scheduler& s);

}  // namespace gq
