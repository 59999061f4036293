#pragma once
// The generic message dialog: a text with an OK button, on its own veil; a text taller than its
// window scrolls by itself.

#include <string>

#include <functional>

#include "runtime/DisplayObject.h"
#include "runtime/Platform.h"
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

// The art of a screen drawn on the 768-wide design page, made as wide as the stage and placed
// with its top at half the stage's height, then sliding up to the top in half a second.
Clip* addSlidingArt(Clip& screen, Platform& p, const std::string& asset, Ease ease);
// A part that answers a tap as one button, whatever lies inside it.
void onTap(DisplayObject* button, std::function<void()> fn);

}  // namespace gq
