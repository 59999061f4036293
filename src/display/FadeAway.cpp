/*
 * Moves display objects out of a screen onto a new layer on the stage, then fades that layer out
 * and deletes it. The layer takes over the place, scale, rotation and opacity of the old parent,
 * so the moved objects keep their own coordinates and look the same when the fade starts. The fade
 * runs on the layer, apart from the tweens that are killed on its contents.
 */
#include "display/FadeAway.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "runtime/Scheduler.h"
#include "runtime/Stage.h"
#include "runtime/Tween.h"
#include "display/Veil.h"

namespace gq {

namespace {

// The art keeps drawing as it was, and nothing else reaches it: no path finds it, no touch
// lands on it, and no tween or frame callback of the screen it left runs into it again.
void quieten(Tweens& tweens, DisplayObject& o) {
  o.name.clear();
  o.enterFrame = nullptr;
  o.mouseEnabled = false;
  o.mouseChildren = false;
  tweens.killTweensOf(o);
  for (std::size_t i = 0; i < o.numChildren(); ++i) quieten(tweens, *o.childAt(i));
}

// A layer on the stage that stands where `space` stood (translation, scale and rotation).
std::unique_ptr<DisplayObject> layerAt(const DisplayObject* space) {
  auto layer = std::make_unique<DisplayObject>();
  layer->mouseEnabled = layer->mouseChildren = false;
  if (!space) return layer;
  Affine m = space->worldMatrix();
  layer->x = m.tx;
  layer->y = m.ty;
  // The length of the x axis gives scaleX; the determinant divided by it gives scaleY with its
  // sign, so a mirrored space stays mirrored: a = -1, d = 1, b = c = 0 gives scales 1 and -1 at
  // 180 degrees.
  layer->scaleX = std::hypot(m.a, m.b);
  layer->scaleY = m.det() / (layer->scaleX == 0 ? 1 : layer->scaleX);
  layer->rotation = std::atan2(m.b, m.a) * 180 / std::numbers::pi;
  // On the stage the old ancestors no longer dim the art, so their opacities are multiplied in:
  // 0.5 inside 0.8 gives 0.4.
  double alpha = 1;
  for (const DisplayObject* o = space; o; o = o->parent()) alpha *= o->alpha;
  layer->alpha = alpha;
  return layer;
}

void fadeLayer(Platform& platform, std::unique_ptr<DisplayObject> layer, double seconds) {
  DisplayObject* laid = platform.stage.addChild(std::move(layer));
  TweenOptions o;
  o.ease = Ease::linear();
  LifeToken alive = laid->life();
  o.onComplete = [&platform, laid, alive] {
    if (!alive.expired() && laid->parent()) platform.scheduler.deleteLater(laid->parent()->removeChild(laid));
  };
  platform.tweens.to(*laid, {{Prop::Alpha, 0.0}}, seconds, o);
}

}  // namespace

void fadeAway(Platform& platform, DisplayObject* part, double seconds) {
  DisplayObject* from = part ? part->parent() : nullptr;
  if (!from || !part->shownOnStage()) return;
  // Built from the parent, not the part, because the part brings its own position and opacity
  // along.
  auto layer = layerAt(from);
  std::unique_ptr<DisplayObject> taken = from->removeChild(part);
  quieten(platform.tweens, *taken);
  layer->addChild(std::move(taken));
  fadeLayer(platform, std::move(layer), seconds);
}

void fadeAwayChildren(Platform& platform, DisplayObject* screen, double seconds) {
  if (!screen || !screen->parent() || screen->numChildren() == 0 || !screen->shownOnStage()) return;
  auto layer = layerAt(screen);
  while (screen->numChildren() > 0) {
    // Taking the first child each time and appending it to the layer keeps the stacking order.
    std::unique_ptr<DisplayObject> taken = screen->removeChild(screen->childAt(0));
    quieten(platform.tweens, *taken);
    layer->addChild(std::move(taken));
  }
  fadeLayer(platform, std::move(layer), seconds);
}

void fadeAwayVeil(Platform& platform, Rect onStage, double alpha, double seconds) {
  auto layer = layerAt(nullptr);
  auto veil = std::make_unique<Shape>();
  veil->rect(onStage.x, onStage.y, onStage.w, onStage.h, kVeilColor, alpha);
  veil->mouseEnabled = false;
  layer->addChild(std::move(veil));
  fadeLayer(platform, std::move(layer), seconds);
}

}  // namespace gq
