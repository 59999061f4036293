#pragma once
// Game time. The monotonic clock counts milliseconds since the program started and only moves
// when the scheduler advances it; the wall clock is Unix time in milliseconds, supplied by the
// platform (the real clock on desktop, a movable fake in tests).

#include <cstdint>
#include <functional>

namespace gq {

class Clock {
 public:
  using WallSource = std::function<double()>;

  // Milliseconds since start, as set by the scheduler.
  double now() const { return now_; }

  // Unix time in milliseconds. Without a source the wall clock is a fixed epoch plus now().
  double wallMs() const { return wall_ ? wall_() : wallEpoch_ + now_; }

  void setWallSource(WallSource src) { wall_ = std::move(src); }
  void setWallEpoch(double unixMs) { wallEpoch_ = unixMs; }

 private:
  friend class Scheduler;
  double now_ = 0;
  double wallEpoch_ = 1'767'225'600'000.0;  // 2026-01-01T00:00:00Z
  WallSource wall_;
};

}  // namespace gq
