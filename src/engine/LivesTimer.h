#pragma once
// Lives come back by themselves, one per interval, while the player has fewer than five: a
// clock ticking once a second grants them while the game runs, and a check turns the time
// spent away (on the wall clock) into lives when the game starts or comes back.

#include <cstdint>
#include <memory>

#include "events/GameEvents.h"
#include "runtime/Scheduler.h"

namespace gq {

class PlayerData;

class LivesTimer : public GameEvents {
 public:
  static constexpr std::uint32_t kCap = 5;
  static constexpr double kTickMs = 1000;

  // Lives are the profile's; the scheduler gives the ticks, the running time and the wall
  // clock. Runs the check once.
  LivesTimer(PlayerData& profile, Scheduler& scheduler);

  void checkForLives();
  void runClock();
  void stopClock();
  bool running() const { return clock_ && clock_->running(); }
  // Milliseconds until the next life; 0 when the clock has never run.
  std::uint32_t nextIn() const;

  double pastTime = 0;  // the running time at the clock's start or its last life
  double timeLapse = 0;  // time already served toward the next life before pastTime

 private:
  void tick();

  PlayerData& profile_;
  Scheduler& scheduler_;
  std::unique_ptr<Timer> clock_;
  bool everRan_ = false;
};

}  // namespace gq
