#pragma once
// The tutorial's four fixed boards and, on each, the only cells that take touches: the four
// corners of one red rectangle from (0, 0) to (r, c).

#include "data/TextIds.h"
#include "engine/BoardRules.h"

namespace gq {

class TutorialBloques {
 public:
  static constexpr unsigned kSteps = 4;
  struct Target {
    int r, c;
    unsigned text;  // what the bubble says while no corner is taken
  };
  static constexpr Target kTargets[kSteps] = {{1, 1, TextId::kTutorialFindCorners},
                                                {2, 3, TextId::kTutorialAnySize},
                                                {2, 7, TextId::kTutorialAnyShape},
                                                {3, 1, TextId::kTutorialLastTry}};

  // A fresh grid for the step (a step past the last gives the last).
  Grid getStep(unsigned step) const;
  // 1 for a touchable cell of the step, 0 for every other.
  int getEnabled(unsigned step, int row, int col) const;
};

}  // namespace gq
