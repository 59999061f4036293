/*
 * Looks up what a level brings in a fixed table and writes it to the profile. upgradeLevel gets
 * the level's code from the experience table, finds its row with reward(), grants it with apply(),
 * saves, and then signals any new lives. Lives, coins and extra items are added to what the
 * profile holds, so a second call for the same level would grant them again.
 */
#include "engine/RewardActions.h"

#include "data/Experience.h"
#include "data/PlayerData.h"

namespace gq {

namespace {

using Reward = RewardActions::Reward;
using Tile = RewardActions::Tile;

// Every code that brings something. The wait for a life grows with the levels, from the new
// profile's 210000 to 600000; code 2 is also level 31's, which sets it back to 230000 until
// code 34.
constexpr Reward kRewards[] = {
    {.code = 0, .multiplier = 2},
    {.code = 1, .bonus = 5},
    {.code = 2, .lives = 2, .nextLiveTime = 230000},
    {.code = 3, .multiplier = 4},
    {.code = 4, .bonus = 6},
    {.code = 5, .coins = 100},
    {.code = 6, .unlocks = Tile::Dynamite, .nextLiveTime = 260000},
    {.code = 7, .multiplier = 6},
    {.code = 8, .bonus = 7},
    {.code = 9, .unlocks = Tile::Cannonball, .firstStock = 3, .nextLiveTime = 300000},
    {.code = 10, .bonus = 8},
    {.code = 11, .multiplier = 8},
    {.code = 12, .bonus = 9, .nextLiveTime = 350000},
    {.code = 13, .unlocks = Tile::Pearl, .firstStock = 3},
    {.code = 14, .bonus = 10},
    {.code = 16, .coins = 20, .nextLiveTime = 400000},
    {.code = 18, .bonus = 11},
    {.code = 20, .multiplier = 10},
    {.code = 23, .bonus = 12, .nextLiveTime = 450000},
    {.code = 26, .unlocks = Tile::Clock, .firstStock = 3},
    {.code = 34, .bonus = 13, .nextLiveTime = 500000},
    {.code = 37, .unlocks = Tile::Bag},
    {.code = 40, .moreItems = 3},
    {.code = 43, .bonus = 14, .nextLiveTime = 550000},
    {.code = 46, .bonus = 15},
    {.code = 50, .unlocks = Tile::Skull, .firstStock = 3, .nextLiveTime = 600000},
    {.code = 55, .bonus = 16},
    {.code = 65, .bonus = 17},
    {.code = 75, .bonus = 18},
    {.code = 85, .bonus = 19},
    {.code = 95, .bonus = 20},
};

// The tile's flag, and the stock of its items for a tile that the player can take into a round.
void unlock(Tile tile, std::uint32_t stock, PlayerData& p) {
  switch (tile) {
    // Reached by each row without a tile, since apply() calls this unconditionally.
    case Tile::None: break;
    case Tile::Dynamite: p.petardoActive(true); break;
    case Tile::Bag: p.bolsaActiva(true); break;
    case Tile::Cannonball:
      p.bombaActive(true);
      // The stock is replaced, not added to: code 9 leaves 3 whatever was there before.
      p.bombas(stock);
      break;
    case Tile::Pearl:
      p.perlaActive(true);
      p.perlas(stock);
      break;
    case Tile::Clock:
      p.timeAdderActive(true);
      p.maxTimeAdder(stock);
      break;
    case Tile::Skull:
      p.cursedActive(true);
      p.cursedSkulls(stock);
      break;
  }
}

}  // namespace

const Reward* RewardActions::reward(unsigned code) {
  // The codes have gaps (16 follows 14), so a code cannot serve as an index into the table.
  for (const Reward& r : kRewards)
    if (r.code == code) return &r;
  return nullptr;
}

void RewardActions::apply(const Reward& r, PlayerData& p) {
  // A field at 0 is passed over: code 2 adds two lives, sets the wait to 230000 and changes
  // nothing else.
  if (r.multiplier) p.maxMultiplier(r.multiplier);
  if (r.bonus) p.bonus(r.bonus);
  using C = PlayerData::Count;
  if (r.lives) p.add(C::Lives, r.lives);
  if (r.coins) p.add(C::Coins, r.coins);
  unlock(r.unlocks, r.firstStock, p);
  // Cursed skulls are not in this list, so code 40 leaves their stock as it is.
  if (r.moreItems)
    for (C item : {C::Clocks, C::Pearls, C::Cannonballs}) p.add(item, r.moreItems);
  if (r.nextLiveTime) p.nextLiveTime(r.nextLiveTime);
}

void RewardActions::upgradeLevel() {
  const unsigned level = profile_.level();
  // Level 1 asks for entry 0. The test keeps level 0 from wrapping round to a huge unsigned index.
  const Reward* r = reward(level > 0 ? experience_.getReward(level - 1) : Experience::kNothing);
  if (r) apply(*r, profile_);
  // Saves even when no row was found, so that the level raised by the caller is stored too.
  profile_.save(SaveMoment::RewardGranted);
  // Sent last, so that listeners find the lives already in the profile.
  if (r && r->lives) send(NEW_LIVES);
}

}  // namespace gq
