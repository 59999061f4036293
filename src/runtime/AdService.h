#pragma once
// The platform's ad banner service: started with the publisher id, it shows one banner of a
// given size centred on the screen, hides it, and reports what happens on the game clock.
// Where there is no such service (the desktop) `supported()` is false. The sandbox, enabled by
// the settings' "sandbox": {"ads": "fill" | "nofill"}, answers a moment later as a network
// would and draws a plain, clearly labelled test banner.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gq {

class Scheduler;
class Stage;
class DisplayObject;
struct Settings;

class AdService {
 public:
  enum class Report { NoAd, AdReceived, Presented, LeftApplication };
  virtual ~AdService() = default;
  virtual bool supported() const = 0;
  virtual void init(const std::string& publisherId) = 0;
  virtual void show(double width, double height) = 0;
  virtual void hide() = 0;
  virtual bool showing() const = 0;
  std::function<void(Report)> onReport;
  // Calls that reached the service, for the harness and the tests.
  unsigned shows = 0, hides = 0;
};

class NoAdService : public AdService {
 public:
  bool supported() const override { return false; }
  void init(const std::string&) override {}
  void show(double, double) override {}
  void hide() override {}
  bool showing() const override { return false; }
};

class SandboxAdService : public AdService {
 public:
  static constexpr double kAnswerMs = 400;
  SandboxAdService(Scheduler& s, Stage& stage, bool fill);
  ~SandboxAdService() override;
  bool supported() const override { return true; }
  void init(const std::string& publisherId) override { publisher_ = publisherId; }
  void show(double width, double height) override;
  void hide() override;
  bool showing() const override { return banner_ != nullptr; }
  DisplayObject* banner() const { return banner_; }

 private:
  Scheduler& s_;
  Stage& stage_;
  bool fill_;
  std::string publisher_;
  DisplayObject* banner_ = nullptr;
  std::uint64_t pending_ = 0;  // the answer on its way
};

// The service the settings ask for.
std::unique_ptr<AdService> makeAdService(const Settings& settings, Scheduler& s, Stage& stage);

}  // namespace gq
