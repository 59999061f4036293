#pragma once
// Grants what a newly reached level brings (coin multipliers, the end-of-round bonus, lives,
// coins, special tiles with a first stock, a longer wait between lives) and saves the profile.
// Sends NEW_LIVES when a reward adds lives.

#include "events/GameEvents.h"

namespace gq {

class Experience;
class PlayerData;

class RewardActions : public GameEvents {
 public:
  // The level's reward code comes from the experience table; the reward goes to the profile.
  RewardActions(PlayerData& profile, const Experience& experience) : profile_(profile), experience_(experience) {}

  // The reward of the profile's current level, then a save. The caller raises the level first
  // and calls once per level gained.
  void upgradeLevel();

 private:
  PlayerData& profile_;
  const Experience& experience_;
};

}  // namespace gq
