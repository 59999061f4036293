#pragma once
// The language panel: eight flags; choosing one switches the whole game to that language.

#include "runtime/DisplayObject.h"

namespace gq {

class Gemquad;

class PanelLanguage : public Clip {
 public:
  explicit PanelLanguage(Gemquad* owner);
  const char* className() const override { return "PanelLanguage"; }

  Gemquad* const padre;
  Clip* art = nullptr;
  static constexpr double kOtherFlagAlpha = 0.6;  // the flags of the languages not in use

  void choose(const std::string& code);

 protected:
  void addedToStage() override;

 private:
  bool built_ = false;
};

}  // namespace gq
