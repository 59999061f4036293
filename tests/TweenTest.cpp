// Eases and tweens on the game clock.

#include <cmath>
#include <gtest/gtest.h>

#include <string>

#include "runtime/Ease.h"
#include "runtime/Tween.h"

namespace gq {
namespace {

// Crosses the five kinds with the three directions, 15 curves, since a tween can only start and
// land on its exact values if its curve does.
TEST(Ease, EveryCurveRunsFromZeroToOne) {
  for (EaseKind k : {EaseKind::Linear, EaseKind::Quad, EaseKind::Cubic, EaseKind::Circ, EaseKind::Elastic})
    for (EaseDir d : {EaseDir::In, EaseDir::Out, EaseDir::InOut}) {
      Ease e{k, d};
      EXPECT_NEAR(e(0), 0, 1e-9);
      EXPECT_NEAR(e(1), 1, 1e-9);
    }
}

// Worked by hand: Quad Out at 0.5 is 1 - 0.5² = 0.75, Quad InOut at 0.25 is 2 × 0.25² = 0.125, and
// Circ Out at 0.5 is √(1 - 0.5²) = √0.75.
TEST(Ease, KnownValues) {
  EXPECT_DOUBLE_EQ((Ease{EaseKind::Quad, EaseDir::Out})(0.5), 0.75);
  EXPECT_DOUBLE_EQ((Ease{EaseKind::Cubic, EaseDir::In})(0.5), 0.125);
  EXPECT_DOUBLE_EQ((Ease{EaseKind::Cubic, EaseDir::Out})(0.5), 0.875);
  EXPECT_DOUBLE_EQ((Ease{EaseKind::Cubic, EaseDir::InOut})(0.5), 0.5);
  EXPECT_DOUBLE_EQ((Ease{EaseKind::Quad, EaseDir::InOut})(0.25), 0.125);
  EXPECT_NEAR((Ease{EaseKind::Circ, EaseDir::Out})(0.5), std::sqrt(0.75), 1e-12);
  EXPECT_DOUBLE_EQ(Ease::linear()(0.3), 0.3);
  // The elastic ease-out overshoots its target before it settles.
  double peak = 0;
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, Ease::elasticOut()(i / 100.0));
  EXPECT_GT(peak, 1.0);
}

// The scheduler is declared first because the tweens are built on it; members are destroyed in
// reverse, so it also outlives them.
struct TweenClock {
  Scheduler s;
  Tweens t{s};
};

TEST(Tween, ReachesItsTargetOnTimeAfterItsDelay) {
  TweenClock c;
  DisplayObject o;
  o.x = 10;
  std::string log;
  TweenOptions opt;
  opt.delay = 0.5;
  opt.ease = Ease::linear();
  opt.onStart = [&] { log += "start@" + std::to_string(int(c.s.now())) + " "; };
  opt.onComplete = [&] { log += "done@" + std::to_string(int(c.s.now())); };
  c.t.to(o, {{Prop::X, 110}, {Prop::Alpha, 0}}, 1.0, opt);
  c.s.advance(400);
  EXPECT_DOUBLE_EQ(o.x, 10);
  c.s.advance(600);  // t = 1000: half way through
  // 10 + 100 × 0.5 = 60. One 16.7 ms frame moves x by about 1.7, which the tolerance of 2 covers.
  EXPECT_NEAR(o.x, 60, 2);
  EXPECT_NEAR(o.alpha, 0.5, 0.02);
  c.s.advance(600);
  EXPECT_DOUBLE_EQ(o.x, 110);
  EXPECT_DOUBLE_EQ(o.alpha, 0);
  // Frames fall every 16.7 ms, so the start and the end land on the first frame at or after
  // their time.
  EXPECT_EQ(log, "start@500 done@1500");
}

TEST(Tween, AStepRateHoldsTheValuesBetweenStepsAndStillEndsOnTime) {
  TweenClock c;
  DisplayObject o;
  TweenOptions opt;
  opt.ease = Ease::linear();
  opt.fps = 10;  // a step every 100 ms
  int done = 0;
  opt.onComplete = [&] { ++done; };
  c.t.to(o, {{Prop::X, 100}}, 1.0, opt);
  std::vector<double> seen;
  // 59 frames are about 983 ms, just short of the one-second end, so onComplete must not have run
  // yet; the 50 ms added later cross it.
  for (int i = 0; i < 59; ++i) {
    c.s.advance(Scheduler::kFrameMs);
    if (seen.empty() || seen.back() != o.x) seen.push_back(o.x);
  }
  // About a second of frames: the value moved in tenths only, one for each step.
  ASSERT_GE(seen.size(), 9u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], 10 * std::round(seen[i] / 10), 1e-9) << i;
  EXPECT_EQ(done, 0);
  c.s.advance(50);
  EXPECT_DOUBLE_EQ(o.x, 100);
  EXPECT_EQ(done, 1);
}

TEST(Tween, RepeatWithReturnComesBack) {
  TweenClock c;
  DisplayObject o;
  TweenOptions opt;
  // One repeat with yoyo makes two legs of 0.2 s: 1 to 0.9, then back to 1. onComplete waits for
  // the second leg, so done is still 0 at 210 ms and 1 at 420 ms.
  opt.repeat = 1;
  opt.yoyo = true;
  int done = 0;
  opt.onComplete = [&] { ++done; };
  c.t.to(o, {{Prop::ScaleX, 0.9}}, 0.2, opt);
  c.s.advance(210);
  EXPECT_NEAR(o.scaleX, 0.9, 0.01);
  EXPECT_EQ(done, 0);
  c.s.advance(210);
  EXPECT_DOUBLE_EQ(o.scaleX, 1.0);
  EXPECT_EQ(done, 1);
}

TEST(Tween, StoppingFromItsOwnStepIsSafe) {
  TweenClock c;
  DisplayObject o;
  // Declared before the options because onStep captures it by reference; it is assigned before the
  // clock advances. A stopped tween leaves the list without running onComplete.
  TweenPtr tw;
  int steps = 0, done = 0;
  TweenOptions opt;
  opt.onStep = [&] {
    if (++steps == 3) tw->stop();
  };
  opt.onComplete = [&] { ++done; };
  tw = c.t.to(o, {{Prop::Y, 100}}, 1.0, opt);
  c.s.advance(2000);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(c.t.count(), 0u);
}

TEST(Tween, DiesWithItsTarget) {
  TweenClock c;
  int steps = 0;
  {
    DisplayObject o;
    TweenOptions opt;
    opt.onStep = [&] { ++steps; };
    c.t.to(o, {{Prop::Y, 100}}, 1.0, opt);
    c.s.advance(50);
  }
  // The target went out of scope about 950 ms before the tween's end, with no call to stop it.
  // From here no step may run.
  int before = steps;
  c.s.advance(2000);
  EXPECT_EQ(steps, before);
  EXPECT_FALSE(c.t.busy());
}

TEST(Tween, ValueTweenHandsOutEveryStepAndEndsExactly) {
  TweenClock c;
  // Starts below the range, so a first value of 0 passes the check that values never go down.
  double last = -1;
  int calls = 0;
  c.t.value(0, 420, 1.0, [&](double v) {
    EXPECT_GE(v, last);
    last = v;
    ++calls;
  });
  c.s.advance(1100);
  EXPECT_DOUBLE_EQ(last, 420);
  EXPECT_GE(calls, 59);
}

TEST(Tween, ACallbackMayRemoveTheObjectItAnimates) {
  TweenClock c;
  auto parent = std::make_unique<DisplayObject>();
  DisplayObject* child = parent->addChild(std::make_unique<DisplayObject>("pop"));
  TweenOptions opt;
  // This runs inside the child's own tween, so the removed child is handed to deleteLater instead
  // of being destroyed on the spot.
  opt.onComplete = [&] { c.s.deleteLater(parent->removeChild(child)); };
  c.t.to(*child, {{Prop::ScaleX, 2}}, 0.1, opt);
  c.s.advance(500);
  EXPECT_EQ(parent->numChildren(), 0u);
}

}  // namespace
}  // namespace gq
