#pragma once
// The generic message dialog: a text with an OK button, on its own veil; a text taller than its
// window scrolls by itself.

#include <string>

#include "runtime/DisplayObject.h"
#include "runtime/TextField.h"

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

// The art of a dialog scaled to the stage's width and centred on it; returns the resting y.
double placeDialog(Clip& art, double stageW, double stageH);

}  // namespace gq
