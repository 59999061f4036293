#pragma once
// The one clock of the game. Frames (60 a second), timers, one-shot delays and deferred calls
// all run inside advance(), one after another, in time order. The desktop loop feeds it real
// elapsed time; tests and headless runs feed it virtual time.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/Lifetime.h"

namespace gq {

class Scheduler {
 public:
  using Callback = std::function<void()>;
  using Id = std::uint64_t;
  static constexpr double kFrameMs = 1000.0 / 60.0;

  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  double now() const { return clock_.now(); }

  // A timer that fires every periodMs, `repeat` times (0: until cancelled). The first firing
  // comes one period from now.
  Id every(double periodMs, unsigned repeat, Callback fn, Binding owner = {});
  // A call once, delayMs from now.
  Id after(double delayMs, Callback fn, Binding owner = {});
  // A call at the current time, right after the event being handled.
  Id post(Callback fn, Binding owner = {});
  // A call at every frame. `busy` tells the desktop loop whether this callback has work, so
  // that an idle screen costs nothing; without it the callback always counts as busy.
  Id onFrame(Callback fn, Binding owner = {}, std::function<bool()> busy = {});

  // Cancelling an unknown or finished id does nothing. Safe from inside the callback itself.
  void cancel(Id id);
  bool pending(Id id) const;

  // Runs everything due within the next `ms` milliseconds, frame by frame.
  void advance(double ms);

  // Keeps an object alive until the event being handled has returned, so that a screen can
  // remove itself from inside its own callback.
  template <class T>
  void deleteLater(std::unique_ptr<T> p) {
    if (p) graveyard_.push_back(std::shared_ptr<T>(std::move(p)));
  }

  // For the desktop loop: whether any frame callback has work, and when the next timer is due
  // (absolute ms, or a negative number when none is).
  bool framesBusy() const;
  double nextTimerDue() const;
  double nextFrameDue() const { return nextFrame_; }

  // How many frames have run since start.
  std::uint64_t frameCount() const { return frames_; }

 private:
  struct Timer {
    Id id;
    double due;
    double period;
    unsigned remaining;  // 0: forever
    bool repeating;
    std::uint64_t seq;
    Callback fn;
    Binding owner;
  };
  struct Frame {
    Id id;
    Callback fn;
    Binding owner;
    std::function<bool()> busy;
    bool dead = false;
  };

  void runFrame();
  void runTimer(std::size_t index);
  void flush();
  std::size_t earliestTimer() const;

  Clock clock_;
  std::vector<Timer> timers_;
  std::vector<Frame> frameCbs_;
  std::vector<std::shared_ptr<void>> graveyard_;
  double nextFrame_ = kFrameMs;
  Id nextId_ = 1;
  std::uint64_t seq_ = 0;
  std::uint64_t frames_ = 0;
  bool inFrame_ = false;
};

// A Flash-style timer object on the scheduler: a period, a repeat count, start and stop.
// Destroying it stops it.
class Timer {
 public:
  Timer(Scheduler& s, double periodMs, unsigned repeat = 0) : s_(&s), period_(periodMs), repeat_(repeat) {}
  ~Timer() { stop(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  std::function<void()> onTimer;     // every tick
  std::function<void()> onComplete;  // after the last tick of a counted timer

  void start();
  void stop();
  void reset() { stop(); count_ = 0; }
  bool running() const { return id_ != 0; }
  unsigned currentCount() const { return count_; }
  double delay() const { return period_; }

 private:
  Scheduler* s_;
  double period_;
  unsigned repeat_;
  unsigned count_ = 0;
  Scheduler::Id id_ = 0;
  Lifetime life_;
};

}  // namespace gq
