/*
 * Keeps timers and frame callbacks in two lists and runs them one at a time inside advance(),
 * which moves the clock to each event's moment before calling it. Timers go by due time, then by
 * sequence number, so equal times run in the order they were scheduled. Callbacks may add or
 * cancel work while they run, so the running function is held in a local and a cancelled frame
 * callback is only marked until the frame ends. Objects given to deleteLater() go once the current
 * event has returned.
 */
#include "runtime/Scheduler.h"

#include <algorithm>
#include <limits>

namespace gq {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  // Drop callbacks before the objects in the graveyard, which they may refer to.
  timers_.clear();
  frameCbs_.clear();
  graveyard_.clear();
}

Scheduler::Id Scheduler::every(double periodMs, unsigned repeat, Callback fn, Binding owner) {
  periodMs = std::max(periodMs, 0.0);
  Id id = nextId_++;
  timers_.push_back({id, now() + periodMs, periodMs, repeat, true, seq_++, std::move(fn), std::move(owner)});
  return id;
}

Scheduler::Id Scheduler::after(double delayMs, Callback fn, Binding owner) {
  Id id = nextId_++;
  timers_.push_back({id, now() + std::max(delayMs, 0.0), 0, 1, false, seq_++, std::move(fn), std::move(owner)});
  return id;
}

Scheduler::Id Scheduler::post(Callback fn, Binding owner) { return after(0, std::move(fn), std::move(owner)); }

Scheduler::Id Scheduler::onFrame(Callback fn, Binding owner, std::function<bool()> busy) {
  Id id = nextId_++;
  frameCbs_.push_back({id, std::move(fn), std::move(owner), std::move(busy)});
  return id;
}

// Ids start at 1, so callers can hold 0 for none. A timer goes at once, but a frame callback is
// only marked, because runFrame() may be walking that list by index.
void Scheduler::cancel(Id id) {
  if (id == 0) return;
  auto t = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& x) { return x.id == id; });
  if (t != timers_.end()) {
    timers_.erase(t);
    return;
  }
  for (auto& f : frameCbs_)
    if (f.id == id) f.dead = true;
}

bool Scheduler::pending(Id id) const {
  if (std::any_of(timers_.begin(), timers_.end(), [id](const Timer& x) { return x.id == id; })) return true;
  return std::any_of(frameCbs_.begin(), frameCbs_.end(), [id](const Frame& f) { return f.id == id && !f.dead; });
}

std::size_t Scheduler::earliestTimer() const {
  std::size_t best = timers_.size();
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    const Timer& t = timers_[i];
    if (best == timers_.size() || t.due < timers_[best].due ||
        (t.due == timers_[best].due && t.seq < timers_[best].seq))
      best = i;
  }
  return best;
}

// From 0, advance(20) runs the frame at 16.67 and leaves the clock at 20; the frame at 33.33 waits
// for a later call. Work that a callback schedules within the span runs in the same call.
void Scheduler::advance(double ms) {
  const double end = now() + std::max(ms, 0.0);
  for (;;) {
    std::size_t ti = earliestTimer();
    double timerDue = ti < timers_.size() ? timers_[ti].due : std::numeric_limits<double>::infinity();
    // At equal times timers go first, so that the frame sees what they changed.
    if (timerDue <= end && timerDue <= nextFrame_) {
      clock_.now_ = std::max(clock_.now_, timerDue);
      runTimer(ti);
    } else if (nextFrame_ <= end) {
      clock_.now_ = nextFrame_;
      // From the frame count, so that rounding never drifts: frame n falls at n × 1000 / 60.
      nextFrame_ = static_cast<double>(frames_ + 2) * 1000.0 / 60.0;
      runFrame();
    } else {
      break;
    }
    flush();
  }
  clock_.now_ = end;
}

void Scheduler::runTimer(std::size_t index) {
  Timer& t = timers_[index];
  if (!t.owner.alive()) {
    timers_.erase(timers_.begin() + static_cast<long>(index));
    return;
  }
  // A repeat of 3 counts 3, 2, 1 and ends at 1; a 0 is not decremented, so it runs until
  // cancelled.
  bool last = !t.repeating || (t.remaining != 0 && t.remaining == 1);
  // Taken out first: the callback may add or cancel timers, which would leave t dangling.
  Callback fn = last ? std::move(t.fn) : t.fn;
  if (last) {
    timers_.erase(timers_.begin() + static_cast<long>(index));
  } else {
    if (t.remaining) --t.remaining;
    // A zero period steps by one frame, since otherwise advance() would never get past this
    // moment.
    t.due += t.period > 0 ? t.period : kFrameMs;
    t.seq = seq_++;
  }
  if (fn) fn();
}

void Scheduler::runFrame() {
  ++frames_;
  inFrame_ = true;
  // Callbacks added during this frame start at the next one.
  std::size_t n = frameCbs_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (frameCbs_[i].dead) continue;
    if (!frameCbs_[i].owner.alive()) {
      frameCbs_[i].dead = true;
      continue;
    }
    Callback fn = frameCbs_[i].fn;  // a copy: the callback may add frame callbacks
    fn();
  }
  inFrame_ = false;
  frameCbs_.erase(std::remove_if(frameCbs_.begin(), frameCbs_.end(), [](const Frame& f) { return f.dead; }),
                  frameCbs_.end());
}

void Scheduler::flush() { graveyard_.clear(); }

bool Scheduler::framesBusy() const {
  for (const auto& f : frameCbs_) {
    if (f.dead || !f.owner.alive()) continue;
    if (!f.busy || f.busy()) return true;
  }
  return false;
}

double Scheduler::nextTimerDue() const {
  std::size_t ti = earliestTimer();
  return ti < timers_.size() ? timers_[ti].due : -1.0;
}

void Timer::start() {
  if (id_) return;
  // A stopped timer resumes its count: repeat 5 with 2 ticks done asks for 3 more. A finished one
  // needs reset() first, as 0 would mean forever to every().
  unsigned left = repeat_ ? repeat_ - std::min(count_, repeat_) : 0;
  if (repeat_ && left == 0) return;
  id_ = s_->every(
      period_, left,
      [this] {
        ++count_;
        bool done = repeat_ && count_ >= repeat_;
        // Cleared before the callbacks, so that running() is already false inside them.
        if (done) id_ = 0;
        LifeToken alive = life_.token();
        if (onTimer) onTimer();
        if (alive.expired()) return;  // the tick destroyed its own timer
        if (done && onComplete) onComplete();
      },
      life_.token());
}

void Timer::stop() {
  if (id_) s_->cancel(id_);
  id_ = 0;
}

}  // namespace gq
