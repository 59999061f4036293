#pragma once
// Tweens: numeric properties animated over a duration in seconds, on the game clock. A tween
// of a display object dies with it; a tween can be stopped from inside its own callbacks.

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Ease.h"
#include "runtime/Scheduler.h"

namespace gq {

enum class Prop { X, Y, ScaleX, ScaleY, Rotation, Alpha };

struct TweenOptions {
  double delay = 0;  // seconds
  Ease ease = Ease::quadOut();
  unsigned repeat = 0;  // extra runs after the first
  bool yoyo = false;    // every extra run goes back the other way
  // Steps per second for slow decorative motion (0: every frame). Between steps the values
  // hold, so nothing is drawn again; the tween still ends at its due time.
  double fps = 0;
  std::function<void()> onStart;
  std::function<void()> onStep;
  std::function<void()> onComplete;
};

class Tween;
using TweenPtr = std::shared_ptr<Tween>;

class Tween {
 public:
  bool finished() const { return done_; }
  void stop() { done_ = true; }

 private:
  friend class Tweens;
  struct Channel {
    Prop prop;
    double from, to;
  };
  DisplayObject* target = nullptr;
  LifeToken targetLife;
  bool hasTarget = false;
  std::vector<Channel> channels;
  // A value tween (no display object): its value goes to `setter`.
  double vFrom = 0, vTo = 0;
  std::function<void(double)> setter;
  Binding owner;

  double duration = 0;  // ms
  double runStart = 0;  // the game time the current run's motion starts at, ms
  TweenOptions opt;
  bool started = false;
  bool done_ = false;
  unsigned run = 0;
};

class Tweens {
 public:
  explicit Tweens(Scheduler& s);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Animates properties of `target` to the given values; the start values are read when the
  // tween starts (after its delay).
  TweenPtr to(DisplayObject& target, std::initializer_list<std::pair<Prop, double>> props, double seconds,
              TweenOptions opt = {});
  // Animates a number from `from` to `to`, handing each value to `step`.
  TweenPtr value(double from, double to, double seconds, std::function<void(double)> step, TweenOptions opt = {},
                 Binding owner = {});

  // Stops every tween of a target (completion callbacks do not run).
  void killTweensOf(const DisplayObject& target);
  bool busy() const;
  std::size_t count() const;

  static double get(const DisplayObject& o, Prop p);
  static void set(DisplayObject& o, Prop p, double v);

 private:
  void step();
  void add(TweenPtr t);

  Scheduler& s_;
  std::vector<TweenPtr> list_;
  Scheduler::Id frame_ = 0;
};

}  // namespace gq
