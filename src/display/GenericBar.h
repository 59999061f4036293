#pragma once
// The top bar: the coin count, the network state and the language's flag, and the buttons that
// open the scores, the account, the coin store, the languages, the network message and the
// credits, and switch the music.

#include "runtime/DisplayObject.h"

namespace gq {

class Gemquad;

class GenericBar : public Clip {
 public:
  explicit GenericBar(Gemquad* owner);
  const char* className() const override { return "GenericBar"; }

  Gemquad* const padre;
  Clip* art = nullptr;
  bool hasNet = false;

  void show();
  void hide();
  void updateCoins();
  void updateWireless(bool online);
  void updateLanguage();
  // The bar's height in the stage's units.
  double barHeight() const;

  static unsigned flagFrame(const std::string& code);

 protected:
  void addedToStage() override;

 private:
  void button(const char* name, std::function<void(Clip&)> action);
  bool built_ = false;
  static constexpr double kMargin = 12;     // design units on either side of the strip
  static constexpr double kCoinsRoom = 0.96;  // the share of the pill's box a count may fill
  double coinsScale_ = 0;  // the count's own scale and place, before any narrowing
  double coinsX_ = 0, coinsY_ = 0;
};

}  // namespace gq
