#pragma once
// The shelf under a round's board: the player's best score to beat, and the items the round was
// given, so that the screen's lower part tells the player something while the round runs.

#include <cstdint>

#include "runtime/DisplayObject.h"

namespace gq {

class Panel;

class RoundShelf {
 public:
  static constexpr double kX = 112, kY = 1190;  // in the board's background units, under the time bar
  static constexpr double kIconScale = 0.62;    // a tile's icon in one of the shelf's round slots

  explicit RoundShelf(Panel& board) : board_(board) {}

  // Lays the shelf on the board's background; a tutorial board has none. The bonus board's
  // shelf shows the main round's score and the multiplier of the next clear instead.
  void lay();
  // Shows the best score and the items the round took in, at the start of each round.
  void update();
  void setTexts();

  Clip* art = nullptr;
  // The player's best score as the round began: what the round's score is measured against.
  std::uint32_t bestAtStart = 0;

 private:
  void showBonusState();
  Panel& board_;
};

}  // namespace gq
