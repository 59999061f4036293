/*
 * Measures the profile's experience against the start and the size of its current level.
 * calculatePrevExp rebuilds that start from the level, startRound fixes the round's base, and
 * updateExperience then writes base plus gain and may raise the level.
 */
#include "engine/Levels.h"

#include <algorithm>
#include <cmath>

#include "data/PlayerData.h"

namespace gq {

unsigned Levels::getLevelPowerUpByLevel(unsigned l) {
  // Level 1 gives 3546.67, rounded up to 3547; level 75 gives 7000.
  return static_cast<unsigned>(std::ceil(levelBase + levelBase * (static_cast<double>(l) / 75.0)));
}

unsigned Levels::getLevelPowerUp() const { return getLevelPowerUpByLevel(profile_.level()); }

void Levels::calculatePrevExp() {
  prevLevelPoints = 0;
  // Level 0 adds nothing; level 3 begins at 3547 + 2 × 3594 = 10735.
  for (unsigned l = 0; l < profile_.level(); ++l) prevLevelPoints += l * getLevelPowerUpByLevel(l);
}

void Levels::startRound(bool replay) {
  actualExp = profile_.experience();
  if (replay) changedLevel = false;
}

bool Levels::levelGained() const {
  const std::uint64_t within = profile_.experience() > prevLevelPoints ? profile_.experience() - prevLevelPoints : 0;
  return within > static_cast<std::uint64_t>(profile_.level()) * getLevelPowerUp();
}

void Levels::raiseLevel() {
  // Worked out before the level changes, because getLevelPowerUp reads the profile's level.
  const std::uint64_t next = prevLevelPoints + static_cast<std::uint64_t>(profile_.level()) * getLevelPowerUp();
  prevLevelPoints = static_cast<unsigned>(std::min<std::uint64_t>(next, UINT32_MAX));
  profile_.level(profile_.level() + 1);
  changedLevel = true;
}

void Levels::updateExperience(std::uint32_t shown) {
  // `shown` is the round's total so far, not a step, so repeated calls do not add up.
  profile_.experience(
      static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(actualExp) + shown, UINT32_MAX)));
  if (levelGained() && !changedLevel) raiseLevel();
}

Levels::Progress Levels::progress() const {
  Progress p;
  // A profile whose experience lies below its level's start shows an empty bar, not a negative one.
  p.within = std::max(0.0, static_cast<double>(profile_.experience()) - prevLevelPoints);
  p.size = static_cast<double>(profile_.level()) * getLevelPowerUp();
  return p;
}

}  // namespace gq
