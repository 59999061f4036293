#pragma once
// The pause panel a board shows over itself: "Game is Paused", Resume and Menu, and a small
// sleeping face (a breathing mouth and three rising letters Z).

#include "runtime/DisplayObject.h"
#include "runtime/TextField.h"

namespace gq {

class Panel;

class PanelPausa : public Clip {
 public:
  explicit PanelPausa(Panel* board);
  const char* className() const override { return "PanelPausa"; }
  // The sleeping face moves slowly: stepped 20 times a second, it is drawn a third as often.
  static constexpr double kFaceFps = 20;

  Panel* const padre;
  Clip* panelPausa = nullptr;  // the art
  double oriXz = 0, oriYz = 0;

  // The three texts in the current language (the language panel calls it too).
  void setTexts();

 protected:
  void addedToStage() override;

 private:
  void breathe();
  void rise(DisplayObject* z, double delay);
  void text(const char* field, unsigned id);
  bool built_ = false;
};

}  // namespace gq
