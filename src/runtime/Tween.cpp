/*
 * Moves numbers over time on the scheduler's clock. to() and value() fill in a Tween and add()
 * queues it with its start time; the frame callback then runs step(), which works out progress
 * from the clock and writes properties or calls the setter. Stopping or killing only sets done_,
 * and step() removes such tweens at its end, so callbacks can stop tweens or add new ones while a
 * step is under way.
 */
#include "runtime/Tween.h"

#include <algorithm>
#include <cmath>

namespace gq {

Tweens::Tweens(Scheduler& s) : s_(s) {
  frame_ = s_.onFrame([this] { step(); }, {}, [this] { return busy(); });
}

Tweens::~Tweens() { s_.cancel(frame_); }

double Tweens::get(const DisplayObject& o, Prop p) {
  switch (p) {
    case Prop::X: return o.x;
    case Prop::Y: return o.y;
    case Prop::ScaleX: return o.scaleX;
    case Prop::ScaleY: return o.scaleY;
    case Prop::Rotation: return o.rotation;
    case Prop::Alpha: return o.alpha;
  }
  return 0;
}

void Tweens::set(DisplayObject& o, Prop p, double v) {
  switch (p) {
    case Prop::X: o.x = v; break;
    case Prop::Y: o.y = v; break;
    case Prop::ScaleX: o.scaleX = v; break;
    case Prop::ScaleY: o.scaleY = v; break;
    case Prop::Rotation: o.rotation = v; break;
    case Prop::Alpha: o.alpha = v; break;
  }
}

TweenPtr Tweens::to(DisplayObject& target, std::initializer_list<std::pair<Prop, double>> props, double seconds,
                    TweenOptions opt) {
  auto t = std::make_shared<Tween>();
  t->target = &target;
  t->targetLife = target.life();
  t->hasTarget = true;
  // The 0 is a placeholder: step() reads the real start value once the delay is over.
  for (auto& [p, v] : props) t->channels.push_back({p, 0, v});
  t->duration = std::max(0.0, seconds * 1000.0);
  t->opt = std::move(opt);
  add(t);
  return t;
}

TweenPtr Tweens::value(double from, double to, double seconds, std::function<void(double)> step, TweenOptions opt,
                       Binding owner) {
  auto t = std::make_shared<Tween>();
  t->vFrom = from;
  t->vTo = to;
  t->setter = std::move(step);
  t->owner = std::move(owner);
  t->duration = std::max(0.0, seconds * 1000.0);
  t->opt = std::move(opt);
  add(t);
  return t;
}

void Tweens::add(TweenPtr t) {
  t->runStart = s_.now() + std::max(0.0, t->opt.delay) * 1000.0;
  list_.push_back(std::move(t));
}

void Tweens::killTweensOf(const DisplayObject& target) {
  for (auto& t : list_)
    if (t->hasTarget && t->target == &target) t->done_ = true;
}

bool Tweens::busy() const {
  return std::any_of(list_.begin(), list_.end(), [](auto& t) { return !t->done_; });
}

std::size_t Tweens::count() const {
  return static_cast<std::size_t>(std::count_if(list_.begin(), list_.end(), [](auto& t) { return !t->done_; }));
}

void Tweens::step() {
  // Times come from the game clock, not from counting frames, so a tween ends on the first
  // frame at or after its due time.
  const double now = s_.now();
  // Tweens created by callbacks during this step begin at the next frame.
  std::vector<TweenPtr> current = list_;
  for (auto& t : current) {
    if (t->done_) continue;
    if ((t->hasTarget && t->targetLife.expired()) || !t->owner.alive()) {
      t->done_ = true;
      continue;
    }
    if (now < t->runStart) continue;  // still in its delay
    if (!t->started) {
      t->started = true;
      for (auto& c : t->channels) c.from = get(*t->target, c.prop);
      if (t->opt.onStart) t->opt.onStart();
      if (t->done_) continue;
    }
    double local = now - t->runStart;
    bool runDone = local >= t->duration;
    if (t->opt.fps > 0 && !runDone) {
      // At 10 fps a step is 100 ms, so 250 ms counts as 200. The 1e-9 keeps a time that rounding
      // left just under a boundary from falling a whole step back.
      const double stepMs = 1000.0 / t->opt.fps;
      local = std::floor(local / stepMs + 1e-9) * stepMs;
    }
    // A zero duration goes straight to the end value, without a division by zero.
    double k = t->duration > 0 ? t->opt.ease(std::min(1.0, local / t->duration)) : 1.0;
    // Runs count from 0, so the odd ones go back: at k = 0.25 a yoyo's second run stands at 0.75
    // of the way.
    bool back = t->opt.yoyo && (t->run % 2 == 1);
    double f = back ? 1.0 - k : k;
    if (t->hasTarget) {
      for (auto& c : t->channels) set(*t->target, c.prop, c.from + (c.to - c.from) * f);
    } else if (t->setter) {
      t->setter(t->vFrom + (t->vTo - t->vFrom) * f);
    }
    if (t->opt.onStep) t->opt.onStep();
    if (t->done_ || !runDone) continue;
    if (t->run < t->opt.repeat) {
      ++t->run;
      // The next run starts when this one was due, not when the frame came: a 100 ms run seen to
      // end at 116 leaves the next one 16 ms in.
      t->runStart += t->duration;
      // A plain repeat starts again from the values it started with.
      if (!t->opt.yoyo && t->hasTarget)
        for (auto& c : t->channels) set(*t->target, c.prop, c.from);
    } else {
      // Set before the callback, so that busy() and count() no longer include this tween inside
      // it.
      t->done_ = true;
      if (t->opt.onComplete) t->opt.onComplete();
    }
  }
  list_.erase(std::remove_if(list_.begin(), list_.end(), [](auto& t) { return t->done_; }), list_.end());
}

}  // namespace gq
