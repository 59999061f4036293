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

  // Turns time away into lives. A player with no lives at all and no reference moment starts
  // waiting for the first one now; one with five or more has no clock.
  void checkForLives();
  void runClock();
  void stopClock();
  // Whether lives are coming back: a clock runs and lives are below five. Lives that reach five
  // from elsewhere (bought, a reward, a take-over) end it at once: the clock grants nothing more
  // and stops at its next tick.
  bool running() const;
  // For a screen about to show the wait for the next life: a player with no lives and no clock
  // gets one, so that the countdown moves.
  void keepCounting();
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
