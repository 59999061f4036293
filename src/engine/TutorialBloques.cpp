/*
 * Supplies the tutorial's boards from constant tables and tells which cells of a step answer to
 * touch.
 */
#include "engine/TutorialBloques.h"

namespace gq {

namespace {

// Rows 0 to 3 of each step; rows 4 to 7 are the same in all four.
constexpr unsigned kTop[TutorialBloques::kSteps][4][kMaxTiles] = {
    {{2, 2, 1, 2, 1, 3, 4, 1}, {2, 2, 3, 1, 2, 2, 1, 3}, {3, 2, 4, 1, 3, 3, 4, 2}, {1, 3, 1, 2, 1, 3, 4, 2}},
    {{2, 1, 1, 2, 1, 3, 4, 1}, {1, 1, 3, 3, 2, 2, 1, 3}, {2, 3, 4, 2, 3, 3, 4, 2}, {1, 3, 1, 2, 1, 3, 4, 2}},
    {{2, 1, 1, 3, 1, 3, 4, 2}, {1, 1, 3, 3, 1, 4, 1, 3}, {2, 3, 4, 1, 3, 3, 4, 2}, {1, 3, 1, 2, 1, 3, 4, 2}},
    {{2, 2, 1, 2, 1, 3, 4, 1}, {3, 2, 4, 1, 3, 3, 4, 2}, {1, 3, 1, 2, 1, 3, 4, 2}, {2, 2, 3, 1, 2, 2, 1, 3}},
};
constexpr unsigned kBottom[4][kMaxTiles] = {
    {2, 3, 2, 4, 2, 3, 1, 2}, {3, 2, 4, 1, 3, 3, 4, 2}, {3, 4, 1, 2, 2, 1, 2, 1}, {1, 3, 4, 2, 1, 3, 1, 2}};

}  // namespace

Grid TutorialBloques::getStep(unsigned step) const {
  // The clamp keeps the table index in range: step 9 gives the board of step 3.
  if (step >= kSteps) step = kSteps - 1;
  Grid g{};
  for (int f = 0; f < kMaxTiles; ++f)
    for (int c = 0; c < kMaxTiles; ++c) g[f][c] = f < 4 ? kTop[step][f][c] : kBottom[f - 4][c];
  return g;
}

int TutorialBloques::getEnabled(unsigned step, int row, int col) const {
  // Here a step past the last is not clamped: it has no touchable cell.
  if (step >= kSteps) return 0;
  const Target& t = kTargets[step];
  // Step 1 has the target (2, 3), so only (0, 0), (0, 3), (2, 0) and (2, 3) give 1; all four hold
  // tile 2 in kTop.
  return (row == 0 || row == t.r) && (col == 0 || col == t.c) ? 1 : 0;
}

}  // namespace gq
