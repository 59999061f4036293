#include "engine/LivesTimer.h"

#include <algorithm>
#include <cmath>

#include "data/PlayerData.h"

namespace gq {

LivesTimer::LivesTimer(PlayerData& profile, Scheduler& scheduler) : profile_(profile), scheduler_(scheduler) {
  checkForLives();
}

void LivesTimer::checkForLives() {
  PlayerData& p = profile_;
  const double now = scheduler_.clock().wallMs();
  if (p.lives() >= kCap) {
    stopClock();
    return;
  }
  if (p.lastLiveTime() == 0 && p.lives() == 0) {
    // Nothing to count from, and no round can start to set a clock going: wait from now.
    p.lastLiveTime(now);
    timeLapse = 0;
    runClock();
    return;
  }
  if (p.lastLiveTime() == 0) return;
  const double interval = std::max<double>(1, p.nextLiveTime());
  double elapsed = std::max(0.0, now - p.lastLiveTime());
  double gained = std::floor(elapsed / interval);
  p.add(PlayerData::Count::Lives, static_cast<std::uint64_t>(std::min<double>(kCap - p.lives(), gained)));
  p.lastLiveTime(now);
  timeLapse = elapsed - gained * interval;
  if (p.lives() < kCap) runClock();
}

void LivesTimer::runClock() {
  stopClock();
  pastTime = scheduler_.now();
  clock_ = std::make_unique<Timer>(scheduler_, kTickMs);
  clock_->onTimer = [this] { tick(); };
  clock_->start();
  everRan_ = true;
}

void LivesTimer::stopClock() {
  if (!clock_) return;
  clock_->stop();
  // Stopping may come from inside the clock's own tick (a listener of NEW_LIVES): the timer
  // goes once the tick is over.
  scheduler_.deleteLater(std::move(clock_));
}

bool LivesTimer::running() const { return clock_ && clock_->running() && profile_.lives() < kCap; }

void LivesTimer::keepCounting() {
  if (profile_.lives() == 0 && !running()) checkForLives();
}

void LivesTimer::tick() {
  PlayerData& p = profile_;
  if (p.lives() >= kCap) {
    // Lives came from elsewhere: the clock never takes them further.
    stopClock();
    return;
  }
  const double now = scheduler_.now();
  if (now - pastTime > p.nextLiveTime() - timeLapse) {
    timeLapse = 0;
    p.add(PlayerData::Count::Lives, 1);
    p.lastLiveTime(scheduler_.clock().wallMs());
    pastTime = now;
    send(GameEvents::NEW_LIVES);
    if (p.lives() >= kCap) stopClock();  // a listener may have stopped it already
  }
}

std::uint32_t LivesTimer::nextIn() const {
  if (!everRan_) return 0;
  double left = profile_.nextLiveTime() - timeLapse - (scheduler_.now() - pastTime);
  return left > 0 ? static_cast<std::uint32_t>(left) : 0;
}

}  // namespace gq
