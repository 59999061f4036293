// The one clock: timers, delays, frames and deferred deletion, all on virtual time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Scheduler.h"

namespace gq {
namespace {

TEST(Scheduler, RunsTimersInTimeOrderWithTheClockAtTheirDueTime) {
  Scheduler s;
  std::vector<std::string> log;
  s.after(30, [&] { log.push_back("b@" + std::to_string(int(s.now()))); });
  s.after(10, [&] { log.push_back("a@" + std::to_string(int(s.now()))); });
  // The repeating timer ticks at 25, 50 and 75 and then ends, so the count of 3 keeps 100 out of
  // the log. The callback due at 30 lands between its first two ticks.
  s.every(25, 3, [&] { log.push_back("t@" + std::to_string(int(s.now()))); });
  s.advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"a@10", "t@25", "b@30", "t@50", "t@75"}));
  EXPECT_DOUBLE_EQ(s.now(), 100);
}

TEST(Scheduler, TimersDueAtTheSameTimeRunInTheOrderTheyWereMade) {
  Scheduler s;
  std::string log;
  s.after(20, [&] { log += "1"; });
  s.after(20, [&] { log += "2"; });
  // This timer is made last, so its second tick, due at 20, waits for both one-shots: r at 10,
  // then 1, 2 and r at 20.
  s.every(10, 2, [&] { log += "r"; });
  s.advance(20);
  EXPECT_EQ(log, "r12r");
}

TEST(Scheduler, SixtyFramesASecond) {
  Scheduler s;
  int frames = 0;
  s.onFrame([&] { ++frames; });
  // A frame lasts 1000/60 ms, which is no whole number: steps rounded to 17 ms would give 58
  // frames here, and 16 ms would give 62.
  s.advance(1000);
  EXPECT_EQ(frames, 60);
  s.advance(500);
  EXPECT_EQ(frames, 90);
}

TEST(Scheduler, CancellingFromInsideItsOwnCallbackStopsARepeatingTimer) {
  Scheduler s;
  int n = 0;
  // Declared before the timer because the callback captures it by reference and reads it only when
  // it runs, after every() has returned the id.
  Scheduler::Id id = 0;
  id = s.every(10, 0, [&] {
    if (++n == 3) s.cancel(id);
  });
  s.advance(200);
  EXPECT_EQ(n, 3);
  EXPECT_FALSE(s.pending(id));
}

TEST(Scheduler, CallbacksBoundToAnOwnerDieWithIt) {
  Scheduler s;
  int n = 0;
  {
    Lifetime owner;
    s.after(10, [&] { ++n; }, owner.token());
    s.onFrame([&] { ++n; }, owner.token());
  }
  s.advance(100);
  EXPECT_EQ(n, 0);
}

TEST(Scheduler, ObjectsDeletedLaterOutliveTheEventThatDroppedThem) {
  Scheduler s;
  auto alive = std::make_shared<int>(1);
  std::weak_ptr<int> watch = alive;
  bool seenDuring = false;
  s.after(5, [&] {
    // The deleted object takes over the only strong reference, so watch expires exactly when the
    // scheduler destroys it, not when the callback ends.
    s.deleteLater(std::make_unique<std::shared_ptr<int>>(std::move(alive)));
    seenDuring = !watch.expired();
  });
  s.advance(10);
  EXPECT_TRUE(seenDuring);
  EXPECT_TRUE(watch.expired());
}

TEST(Scheduler, ReportsWhenItCanSleep) {
  Scheduler s;
  bool moving = false;
  s.onFrame([] {}, {}, [&] { return moving; });
  EXPECT_FALSE(s.framesBusy());
  moving = true;
  EXPECT_TRUE(s.framesBusy());
  // A negative time means no timer is waiting; the frame callback does not count as one.
  EXPECT_LT(s.nextTimerDue(), 0);
  s.after(250, [] {});
  EXPECT_DOUBLE_EQ(s.nextTimerDue(), 250);
}

TEST(Timer, CountsItsTicksAndCompletes) {
  Scheduler s;
  Timer t(s, 100, 3);
  int ticks = 0, done = 0;
  t.onTimer = [&] { ++ticks; };
  t.onComplete = [&] { ++done; };
  t.start();
  s.advance(250);
  EXPECT_EQ(ticks, 2);
  t.stop();
  s.advance(500);
  EXPECT_EQ(ticks, 2);
  // Two of the three ticks are spent, so the long wait that follows brings one more tick and the
  // completion.
  t.start();  // goes on where it stopped
  s.advance(1000);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(t.running());
}

TEST(Timer, DestroyingItStopsIt) {
  Scheduler s;
  int ticks = 0;
  {
    Timer t(s, 10);
    t.onTimer = [&] { ++ticks; };
    t.start();
    s.advance(35);
  }
  s.advance(100);
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace gq
