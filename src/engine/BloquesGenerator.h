#pragma once
// Draws the kind of every new tile: plain jewels most of the time, and the extras the player
// has unlocked or taken into the round, spaced out and capped by the board's bookkeeping.

namespace gq {

class Panel;

class BloquesGenerator {
 public:
  explicit BloquesGenerator(Panel& board) : board_(board) {}

  // The extra-or-jewel draw for a column, once the plain-jewel chance has been passed by.
  unsigned getBloque(int col);

 private:
  unsigned jewel();
  void countExtra(bool spaced);

  Panel& board_;
};

}  // namespace gq
