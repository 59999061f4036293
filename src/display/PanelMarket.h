#pragma once
// The coin store's screen: three packs, one chosen (the 500-coin pack at first), Buy and Close.
// After Buy it waits for the store's answer: a purchase closes it with a thank-you notice, a
// failure leaves it open with a notice.

#include "runtime/DisplayObject.h"

namespace gq {

class Gemquad;

class PanelMarket : public Clip {
 public:

  explicit PanelMarket(Gemquad* owner);
  ~PanelMarket() override;
  const char* className() const override { return "PanelMarket"; }

  Gemquad* const padre;
  Clip* art = nullptr;
  int itemActivo = 1;  // the chosen pack: 0, 1 or 2

  void swapItem(int item);
  void doBuy();
  void compraOK();
  void compraFail();
  void doClose();
  bool waiting() const { return listening_; }

 protected:
  void addedToStage() override;

 private:
  Clip* check(int item) const;
  LifeToken rootLife_;  // a screen let go of late may outlive the root
  bool built_ = false;
  bool listening_ = false;
  bool closed_ = false;
};

}  // namespace gq
