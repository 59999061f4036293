#pragma once
// How experience becomes levels: the size of each level, where the current one began, and when
// the next is reached. The board's end-of-round count-up feeds it; at most one level is gained
// until that level's panel has been closed.

#include <cstdint>

namespace gq {

class PlayerData;

class Levels {
 public:
  static constexpr unsigned levelBase = 3500;

  explicit Levels(PlayerData& profile) : profile_(profile) {}

  // The experience that level l takes: l × P(l) with P(l) = ceil(base + base × l / 75).
  static unsigned getLevelPowerUpByLevel(unsigned l);
  // P of the profile's current level.
  unsigned getLevelPowerUp() const;

  unsigned prevLevelPoints = 0;  // the experience at which the current level began
  unsigned actualExp = 0;        // the profile's experience when the round began
  bool changedLevel = false;     // a level gained whose panel has not been closed yet

  // The start of the current level, from the profile's level.
  void calculatePrevExp();
  // A round begins: its experience counts from the profile's.
  void startRound(bool replay);
  // Whether the experience gained within the current level is more than the level's size.
  bool levelGained() const;
  // Passes to the next level.
  void raiseLevel();
  // The profile's experience becomes that of the round's start plus `shown`; a level is gained
  // on the way when none is waiting for its panel.
  void updateExperience(std::uint32_t shown);

  // The experience gained within the current level (never below 0) and the level's size.
  struct Progress {
    double within = 0, size = 0;
  };
  Progress progress() const;

 private:
  PlayerData& profile_;
};

}  // namespace gq
