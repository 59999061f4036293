#pragma once
// Grants what a newly reached level brings (coin multipliers, the end-of-round bonus, lives,
// coins, special tiles with a first stock, a longer wait between lives) and saves the profile.
// Sends NEW_LIVES when a reward adds lives.

#include "events/GameEvents.h"

namespace gq {

class Gemquad;

class RewardActions : public GameEvents {
 public:
  explicit RewardActions(Gemquad* owner) : padre(owner) {}
  Gemquad* const padre;

  // The reward of the profile's current level, then a save. The caller raises the level first
  // and calls once per level gained.
  void upgradeLevel();
};

}  // namespace gq
