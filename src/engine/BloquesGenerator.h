#pragma once
// Draws the kind of every new tile: plain jewels most of the time, and the extras the player
// has unlocked or taken into the round, spaced out and capped. It keeps the count of extras it
// takes to be on the board, which the clears lower again.

#include <functional>

namespace gq {

class Misc;
class PlayerData;

// The items a player takes into a round.
struct RoundItems {
  bool inGameBomba = false;  // cannonballs
  bool inGamePearl = false;  // pearls
  bool inGameTime = false;   // clocks
  bool inGameSkull = false;  // cursed skulls
};

class BloquesGenerator {
 public:
  static constexpr unsigned maxExtras = 4;  // the most extras put on the board at once

  // Reads the profile's unlocks and the round's items at every draw; `now` is the game's
  // monotonic clock in ms.
  BloquesGenerator(Misc& misc, const PlayerData& profile, const RoundItems& items, std::function<double()> now)
      : misc_(misc), profile_(profile), items_(items), now_(std::move(now)) {}

  // ---- the extras taken to be on the board ----
  unsigned onBoardExtras = 0;   // 0 to maxExtras
  bool extraOnScreen = false;   // a spaced extra (dynamite, cannonball, clock, skull) is on
  double lastExtraTime = 0;     // when the last spaced extra came, or the spacing restarted

  // The extra-or-jewel draw for a column, once the plain-jewel chance has been passed by.
  unsigned getBloque(int col);

  // A whole new board: nothing counted on it.
  void forgetExtras() {
    onBoardExtras = 0;
    extraOnScreen = false;
  }
  // The spacing between spaced extras starts again now.
  void restartSpacing() { lastExtraTime = now_(); }
  // An extra has gone (every −1 stops at 0).
  void extraTaken() {
    if (onBoardExtras > 0) --onBoardExtras;
  }
  // A spaced extra has gone: the next may come.
  void spacedExtraTaken() {
    extraTaken();
    extraOnScreen = false;
  }

 private:
  unsigned jewel();
  void countExtra(bool spaced);

  Misc& misc_;
  const PlayerData& profile_;
  const RoundItems& items_;
  std::function<double()> now_;
};

}  // namespace gq
