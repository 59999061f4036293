#pragma once
// The panel that closes a normal round: the final score counts up (and turns into experience as
// it goes), then Play Again, the items to take into the next round or a promotion, and, with no
// lives, the time to the next one and a button to buy lives. The only way on is the next round.

#include <cstdint>

#include "data/TextIds.h"
#include "display/ItemSlots.h"
#include "runtime/DisplayObject.h"
#include "runtime/Tween.h"

namespace gq {

class Panel;

class PanelFin : public Clip, public BuyCaller {
 public:
  static constexpr double kArtW = 768;
  // The promotions' texts, by the promotion box's frame.
  static constexpr unsigned kPromotionText[4] = {TextId::kRegisterPromotion, TextId::kSharePromotion,
                                                 TextId::kFanPagePromotion, TextId::kTwitterPromotion};

  PanelFin(Panel* board, std::uint32_t puntos, std::uint32_t bonus = 0);
  ~PanelFin() override;
  const char* className() const override { return "PanelFin"; }

  Panel* const padre;
  const std::uint32_t puntos;
  const std::uint32_t bonus;
  std::uint32_t sumaPuntos = 0;
  Clip* panelFinal = nullptr;

  void setTexts();
  void setUpPrizes();
  void updateButtons() override;
  LifeToken buyerLife() const override { return life(); }

  // The count-up's length: 2 s, and one more for every 10000 points.
  static constexpr double kHeartFillSeconds = 0.9;
  static constexpr double kHeartOverSlots = 0.62, kHeartLift = 34;
  static constexpr Point kHeartCentre{384, 548};
  static double countUpSeconds(std::uint32_t points) { return 2.0 + points / 10000.0; }
  bool countingUp() const { return countUp_ && !countUp_->finished(); }
  bool countdownRunning() const { return static_cast<bool>(enterFrame); }
  int promotion() const { return promotion_; }
  ItemSlots slots;

 protected:
  void addedToStage() override;

 private:
  void choosePromotion();
  // The round told in one line (level, experience gained, the best to beat), and the record's
  // seal when the score passed it.
  void showSummary();
  // A life back while the panel waited without one: a heart fills where the broken one was.
  void fillHeart();
  void afterCountUp();
  void countdown();
  void setText(const char* part, unsigned id);
  void setText(const char* part, const std::string& text);
  DisplayObject* part(const char* name) const { return panelFinal ? panelFinal->findByName(name) : nullptr; }
  bool built_ = false;
  int promotion_ = 1;
  TweenPtr countUp_;
};

}  // namespace gq
