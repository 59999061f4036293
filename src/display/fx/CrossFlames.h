#pragma once
// The dynamite's fire: four flames turned a quarter apart about the blast's centre, growing
// out along the row and the column. It says when the last flame has grown.

#include <functional>

#include "runtime/ClipLibrary.h"
#include "runtime/DisplayObject.h"
#include "runtime/Tween.h"

namespace gq {

class CrossFlames : public Clip {
 public:
  // `speed`: how long the flames take to grow, in seconds.
  CrossFlames(const ClipLibrary& clips, Tweens& tweens, double speed);
  const char* className() const override { return "CrossFlames"; }

  std::function<void()> completion;

 private:
  int grown_ = 0;
};

}  // namespace gq
