#pragma once
// Grants what a newly reached level brings (coin multipliers, the end-of-round bonus, lives,
// coins, special tiles with a first stock, a longer wait between lives) and saves the profile.
// Sends NEW_LIVES when a reward adds lives. What each reward code brings is one row of a table;
// the experience table says which code a level grants.

#include <cstdint>

#include "events/GameEvents.h"

namespace gq {

class Experience;
class PlayerData;

class RewardActions : public GameEvents {
 public:
  // The special tiles that a reward can unlock.
  enum class Tile { None, Dynamite, Cannonball, Pearl, Clock, Bag, Skull };

  // What one reward code brings to the profile. A field at 0 (or no tile) leaves its key alone:
  // no reward sets any of these keys to 0.
  struct Reward {
    unsigned code;
    std::uint32_t multiplier = 0;   // sets "maxMultiplier", the largest coin the board may place
    std::uint32_t bonus = 0;        // sets "bonus", the percentage added to a round's score
    std::uint32_t lives = 0;        // adds to "lives", with no cap; NEW_LIVES goes out
    std::uint32_t coins = 0;        // adds to "kestoCoins"
    Tile unlocks = Tile::None;      // sets the tile's flag and, for a tile that is an item,
    std::uint32_t firstStock = 0;   //   sets the player's stock of it to this
    std::uint32_t moreItems = 0;    // adds to each stock of clocks, pearls and cannonballs
    std::int32_t nextLiveTime = 0;  // sets "nextLiveTime", the milliseconds of one life's return
  };

  // The row of a code; nullptr for 999 and any other code that brings nothing.
  static const Reward* reward(unsigned code);
  // Grants one row to the profile. Nothing is saved or sent.
  static void apply(const Reward& reward, PlayerData& profile);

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
