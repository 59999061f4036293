#pragma once
// The screen between one round and the next: the ad banner in the middle and a close button
// that answers only once ten seconds have been counted down.

#include "runtime/DisplayObject.h"
#include "runtime/Scheduler.h"

namespace gq {

class Gemquad;

class PanelAd : public Clip {
 public:
  static constexpr double kArtW = 768;
  static constexpr int kSeconds = 10;

  explicit PanelAd(Gemquad* owner);
  const char* className() const override { return "PanelAd"; }

  Gemquad* const padre;
  int counter = kSeconds;
  Timer bannerTime;
  Clip* shelf = nullptr;  // the screen's art, but for its close button
  Clip* art = nullptr;    // the close button and its label: dimmed while the close is locked
  bool closable() const { return closable_; }

 protected:
  void addedToStage() override;

 private:
  void tick();
  void setLabel(const std::string& text);
  bool built_ = false;
  bool closable_ = false;
};

}  // namespace gq
