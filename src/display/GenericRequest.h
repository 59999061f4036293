#pragma once
// The generic message dialog: a text with an OK button, on its own veil; a text taller than its
// window scrolls by itself.

#include <string>

#include "runtime/DisplayObject.h"
#include "runtime/TextField.h"
#include "runtime/Tween.h"

namespace gq {

class Gemquad;

class GenericRequest : public Clip {
 public:
  GenericRequest(Gemquad* owner, std::string mensaje);
  const char* className() const override { return "GenericRequest"; }

  Gemquad* const padre;
  const std::string mensaje;
  Clip* art = nullptr;
  double textOriY = 0;

 protected:
  void addedToStage() override;

 private:
  void scroll();
  TextField* text_ = nullptr;
  DisplayObject* window_ = nullptr;
  bool built_ = false;
};

// The art of a dialog scaled to the stage's width, half a screen below its resting place (the
// stage's middle); returns the resting y.
double placeDialog(Clip& art, double stageW, double stageH);
// The dialog comes up to its resting place with an elastic ease in half a second.
void slideDialogIn(Tweens& tweens, DisplayObject& art, double restY);

}  // namespace gq
