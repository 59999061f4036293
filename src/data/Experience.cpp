#include "data/Experience.h"

#include "data/TextIds.h"

namespace gq {

namespace {

constexpr unsigned kNoIcon = 17;

struct Grant {
  unsigned level, message, reward, icon;
};

// The levels up to 95 that grant something. The message is 100 plus the code, except where a
// row repeats another level's (31 repeats 4; 60, 70, 80 and 90 repeat 40).
using namespace TextId;
constexpr Grant kGrants[] = {
    {2, kLevelUpX2Coins, 0, 1},       {3, kLevelUpBonus5, 1, 14},      {4, kLevelUpTwoLives, 2, 6},
    {5, kLevelUpX4Coins, 3, 2},       {6, kLevelUpBonus6, 4, 14},      {7, kLevelUp100Coins, 5, 15},
    {8, kLevelUpDynamite, 6, 7},      {9, kLevelUpX6Coins, 7, 3},      {10, kLevelUpBonus7, 8, 14},
    {11, kLevelUpCannonballs, 9, 8},  {12, kLevelUpBonus8, 10, 14},    {13, kLevelUpX8Coins, 11, 4},
    {14, kLevelUpBonus9, 12, 14},     {15, kLevelUpPearls, 13, 9},     {16, kLevelUpBonus10, 14, 14},
    {18, kLevelUp20Coins, 16, 16},    {20, kLevelUpBonus11, 18, 14},   {22, kLevelUpX10Coins, 20, 5},
    {25, kLevelUpBonus12, 23, 14},    {28, kLevelUpClocks, 26, 12},    {31, kLevelUpTwoLives, 2, 6},
    {34, kLevelUpBonus13, 34, 14},    {37, kLevelUpBag, 37, 10},       {40, kLevelUpGift, 40, 18},
    {43, kLevelUpBonus14, 43, 14},    {46, kLevelUpBonus15, 46, 14},   {50, kLevelUpCursedTime, 50, 11},
    {55, kLevelUpBonus16, 55, 14},    {60, kLevelUpGift, 40, 18},      {65, kLevelUpBonus17, 65, 14},
    {70, kLevelUpGift, 40, 18},       {75, kLevelUpBonus18, 75, 14},   {80, kLevelUpGift, 40, 18},
    {85, kLevelUpBonus19, 85, 14},    {90, kLevelUpGift, 40, 18},      {95, kLevelUpBonus20, 95, 14},
};

}  // namespace

Experience::Experience() {
  // Every level starts as one that grants nothing; the level before one that grants something
  // says that the next one will.
  for (auto& r : fixed_) r = {TextId::kRewardNotFar, kNothing, kNoIcon};
  for (const Grant& g : kGrants) {
    fixed_[g.level - 1] = {g.message, g.reward, g.icon};
    if (g.level >= 3 && fixed_[g.level - 2].reward == kNothing)
      fixed_[g.level - 2].message = TextId::kRewardInNextLevel;
  }
  fixed_[0] = {TextId::kRewardNotFar, kNothing, kNoIcon};  // level 1 is where everyone starts: never reached
}

Experience::Row Experience::row(unsigned index) const {
  if (index < kFixedRows) return fixed_[index];
  if (index >= kRows) return {TextId::kRewardNotFar, kNothing, kNoIcon};
  const unsigned k = index + 1 - 96;  // levels 96 on
  if (k != 0 && k % 5 == 0) return {TextId::kLevelUpBonus20, 95, 14};
  return {TextId::kRewardNotFar, kNothing, kNoIcon};
}

}  // namespace gq
