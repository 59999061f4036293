/*
 * Starts four flame tweens at once and counts their ends in grown_, so completion runs once, at
 * the fourth.
 */
#include "display/fx/CrossFlames.h"

namespace gq {

CrossFlames::CrossFlames(const ClipLibrary& clips, Tweens& tweens, double speed) {
  name = "llamas";
  mouseEnabled = false;
  mouseChildren = false;
  for (double angle : {0.0, 90.0, 180.0, 270.0}) {
    auto flame = clips.create("Llama");
    flame->rotation = angle;
    flame->scaleX = 0.8;
    flame->scaleY = 0.5;
    DisplayObject* f = addChild(std::move(flame));
    TweenOptions o;
    o.ease = Ease::circOut();
    o.onComplete = [this] {
      if (++grown_ == 4 && completion) {
        // The call goes through a copy, so the callback may replace completion while it runs.
        auto c = completion;
        c();
      }
    };
    tweens.to(*f, {{Prop::ScaleX, 1.0}, {Prop::ScaleY, 3.0}}, speed, o);
  }
}

}  // namespace gq
