#pragma once
// The rules of one board as plain state and functions: the grid of kinds, the score, what a
// clear takes and scores (a rectangle, an explosion, a touched cannonball alike), the kinds of
// the refill, the move search and the generator's draw. The board's view plays the outcomes
// these return; tests use them with no tile, no tween and no root.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/BloquesGenerator.h"
#include "engine/BoardRules.h"

namespace gq {

class Misc;
class PlayerData;

// What an explosion took: tiles, the multipliers of its coins, the seconds of its clocks and
// the points of its bags.
struct Blast {
  unsigned fichas = 0, bonus = 0, tiempo = 0, extraPoints = 0;
  Blast& operator+=(const Blast& o) {
    fichas += o.fichas;
    bonus += o.bonus;
    tiempo += o.tiempo;
    extraPoints += o.extraPoints;
    return *this;
  }
};

// One thing a clear does to the board, in the order the rules do it.
struct ClearStep {
  enum What {
    Shrink,      // the tile at `cell` shrinks away
    Burst,       // the tile at `cell` bursts once `delay` seconds have passed
    CursedTime,  // the skull at `cell` opens the bonus board
  };
  What what = Shrink;
  Cell cell;
  double delay = 0;
};

// Everything a clear decides: what goes, what it scores, what the view shows.
struct ClearOutcome {
  Area area;  // the rectangle taken; a touched cannonball's is its own cell
  std::vector<ClearStep> steps;
  std::int64_t points = 0;   // what the clear adds to the score
  unsigned multiplier = 0;   // the coins' multipliers (on the bonus board, the clear's number)
  unsigned seconds = 0;      // what the clocks add to the time bar
  unsigned extraPoints = 0;  // the bags' points, added after the multiplier
  bool explodes = false;     // the area held dynamite or a cannonball
  bool cannonball = false;   // ... and a cannonball among them
  std::string popup;         // the pop-up's text

  // How many tiles the clear takes.
  unsigned taken() const;
};

class Round {
 public:
  static constexpr int maxTiles = kMaxTiles;
  static constexpr unsigned maxExtras = BloquesGenerator::maxExtras;

  struct Setup {
    unsigned gameTime = 60000;  // ms
    double baseProbFichaBasica = 86;
    bool comboMode = false;
    RoundItems items;
  };
  Round(const Setup& setup, Misc& misc, const PlayerData& profile, std::function<double()> now);
  Round(const Round&) = delete;
  Round& operator=(const Round&) = delete;

  // ---- what the round was made with ----
  const unsigned gameTime;
  const double baseProbFichaBasica;
  const bool comboMode;
  RoundItems items;  // what the player took in; the end panel unticks them

  // ---- the grid and the score ----
  Grid matriz{};
  unsigned topeFichas = 4;  // the highest kind that is a jewel: 5 with pearls in play
  std::int32_t puntos = 0;  // never below 0
  std::uint32_t sumaPoints = 0;  // the score on display, counting up towards `puntos`
  unsigned comboBonus = 1;       // the bonus board's next multiplier
  int filaIni = 0, filaFin = 0, colIni = 0, colFin = 0;  // the last pick's rectangle
  Cell boomCenter;  // the last explosive set off
  BloquesGenerator generator;

  // ---- a round's moments ----
  // The board starts: the jewels in play, the extras' spacing from now.
  void start();
  // A replay on the same board: the score from 0, the bonus board's multiplier from 1.
  void replay();
  // After a pause or the bonus board: the extras' spacing starts again.
  void resumed();

  // ---- drawing kinds ----
  // The kind of one new tile for a column.
  unsigned getFicha(int col);
  // Draws the cells of rows fIni..fEnd-1 and columns cIni..cEnd-1, row by row; `fresh` starts
  // from an empty grid, else the cells are overwritten in place.
  void generaPanel(int fIni = 0, int fEnd = maxTiles, int cIni = 0, int cEnd = maxTiles, bool fresh = true);
  // A whole new board: no extras counted, every cell drawn again in place.
  void newPanel();
  // Lays fixed kinds (the tutorial's boards, tests); nothing is taken.
  void setGrid(const Grid& kinds);

  // ---- the pick ----
  bool validate(Cell first, Cell second) const { return validateCorners(matriz, first, second); }
  // Takes the rectangle between two corners of a valid pick and scores it.
  ClearOutcome clearArea(Cell first, Cell second);
  // Sets off a cannonball by touching it.
  ClearOutcome touchCannonball(Cell at);
  bool checkBoom(const Area& area) const;
  // Whether the clear in progress has taken a cell.
  bool isTaken(Cell c) const { return taken_[c.fila][c.col]; }

  // ---- the refill ----
  // Once every taken tile has gone: the taken cells are emptied and the columns compact, with
  // `tiles` moved alongside the kinds; returns how many cells each column lacks at its top.
  template <class Tiles>
  ColumnCounts compact(Tiles& tiles) {
    emptyTaken();
    return copiaMatriz(matriz, tiles);
  }
  // New kinds for the cells a compaction left empty at the top of each column.
  void refill(const ColumnCounts& counts);
  Move buscaJugadas() const { return gq::buscaJugadas(matriz, topeFichas); }

  // ---- the score ----
  // The bonus board's points join the score.
  void addGhostPoints(std::uint32_t points);
  // The end of the round: the profile's bonus percentage is added.
  void addBonus(std::uint32_t percent);
  std::uint32_t score() const { return static_cast<std::uint32_t>(puntos < 0 ? 0 : puntos); }

  static std::string popupText(std::int64_t P, unsigned M, unsigned T, bool combo);

 private:
  // The tiles an explosion of `shape` (0 the dynamite's cross, 1 the cannonball's disc) takes.
  Blast explode(int shape, int fila, int col, ClearOutcome& out);
  Blast explotaBloque(int fila, int col, double delaySeconds, ClearOutcome& out);
  void take(Cell c, ClearStep::What how, double delay, ClearOutcome& out);
  void addPoints(std::int64_t P);
  void emptyTaken();

  Misc& misc_;
  std::function<double()> now_;
  std::array<std::array<bool, maxTiles>, maxTiles> taken_{};
};

}  // namespace gq
