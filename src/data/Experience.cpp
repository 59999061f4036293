#include "data/Experience.h"

namespace gq {

namespace {

constexpr unsigned kNoIcon = 17;

struct Grant {
  unsigned level, message, reward, icon;
};

// The levels up to 95 that grant something. The message is 100 plus the code, except where a
// row repeats another level's (31 repeats 4; 60, 70, 80 and 90 repeat 40).
constexpr Grant kGrants[] = {
    {2, 100, 0, 1},    {3, 101, 1, 14},   {4, 102, 2, 6},    {5, 103, 3, 2},    {6, 104, 4, 14},
    {7, 105, 5, 15},   {8, 106, 6, 7},    {9, 107, 7, 3},    {10, 108, 8, 14},  {11, 109, 9, 8},
    {12, 110, 10, 14}, {13, 111, 11, 4},  {14, 112, 12, 14}, {15, 113, 13, 9},  {16, 114, 14, 14},
    {18, 116, 16, 16}, {20, 118, 18, 14}, {22, 120, 20, 5},  {25, 123, 23, 14}, {28, 126, 26, 12},
    {31, 102, 2, 6},   {34, 134, 34, 14}, {37, 137, 37, 10}, {40, 140, 40, 18}, {43, 143, 43, 14},
    {46, 146, 46, 14}, {50, 150, 50, 11}, {55, 155, 55, 14}, {60, 140, 40, 18}, {65, 165, 65, 14},
    {70, 140, 40, 18}, {75, 175, 75, 14}, {80, 140, 40, 18}, {85, 185, 85, 14}, {90, 140, 40, 18},
    {95, 195, 95, 14},
};

}  // namespace

Experience::Experience() {
  // Every level starts as one that grants nothing; "998" announces that the next one will.
  for (auto& r : fixed_) r = {999, kNothing, kNoIcon};
  for (const Grant& g : kGrants) {
    fixed_[g.level - 1] = {g.message, g.reward, g.icon};
    if (g.level >= 3 && fixed_[g.level - 2].reward == kNothing) fixed_[g.level - 2].message = 998;
  }
  fixed_[0] = {999, kNothing, kNoIcon};  // level 1 is where everyone starts: never reached
}

Experience::Row Experience::row(unsigned index) const {
  if (index < kFixedRows) return fixed_[index];
  if (index >= kRows) return {999, kNothing, kNoIcon};
  const unsigned k = index + 1 - 96;  // levels 96 on
  if (k != 0 && k % 5 == 0) return {195, 95, 14};
  return {999, kNothing, kNoIcon};
}

}  // namespace gq
