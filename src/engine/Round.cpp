/*
 * Fills a board with random kinds, removes tiles from it and keeps the score. A clear, whether a
 * rectangle or a touched cannonball, marks cells in `taken_`, adds its points to `puntos` and
 * returns the steps and figures for the view to play. The kinds stay in `matriz` until `compact`
 * empties the marked cells, and `refill` then draws new ones from the counts `compact` returned.
 * Clears, compaction and refill must run in that order, because the marks refer to positions on
 * the board before anything falls.
 */
#include "engine/Round.h"

#include <algorithm>
#include <climits>

#include "util/math/Misc.h"

namespace gq {

// A skull yields a CursedTime step as well as the step that removes its tile, so counting both
// would count that tile twice.
unsigned ClearOutcome::taken() const {
  return static_cast<unsigned>(
      std::count_if(steps.begin(), steps.end(), [](const ClearStep& s) { return s.what != ClearStep::CursedTime; }));
}

// Members initialise in the order the class declares them: `items` must precede `generator`, which
// is built from it, and `now_` must follow, since it moves from the `now` that `generator` is
// given.
Round::Round(const Setup& setup, Misc& misc, const PlayerData& profile, std::function<double()> now)
    : gameTime(setup.gameTime),
      baseProbFichaBasica(setup.baseProbFichaBasica),
      comboMode(setup.comboMode),
      items(setup.items),
      generator(misc, profile, items, now),
      misc_(misc),
      now_(std::move(now)) {}

// ---------------------------------------------------------------- a round's moments

void Round::start() {
  generator.restartSpacing();
  // Set this before drawing a board, since `getFicha` passes it as the upper bound for jewels.
  topeFichas = items.inGamePearl ? 5 : 4;
}

// Leaves `matriz` as it stands; `newPanel` is what draws the board again.
void Round::replay() {
  topeFichas = items.inGamePearl ? 5 : 4;
  generator.restartSpacing();
  puntos = 0;
  sumaPoints = 0;
  comboBonus = 1;
}

void Round::resumed() { generator.restartSpacing(); }

// ---------------------------------------------------------------- drawing kinds

unsigned Round::getFicha(int col) {
  // With a base of 86, a roll of 50 gives a jewel and a roll of 90 asks the generator for an
  // extra. The bonus board gives jewels whatever the roll, and so does a board already holding
  // `maxExtras` extras.
  double r = misc_.aleatorioReal(0, 100);
  if (r < baseProbFichaBasica || comboMode) return static_cast<unsigned>(misc_.aleatorioEntero(0, topeFichas));
  if (generator.onBoardExtras < maxExtras) return generator.getBloque(col);
  return static_cast<unsigned>(misc_.aleatorioEntero(0, topeFichas));
}

void Round::generaPanel(int fIni, int fEnd, int cIni, int cEnd, bool fresh) {
  if (fresh) matriz = Grid{};
  for (int f = fIni; f < fEnd; ++f)
    for (int c = cIni; c < cEnd; ++c) matriz[f][c] = getFicha(c);
}

void Round::newPanel() {
  generator.forgetExtras();
  // Marks left from the old board would make the next compaction empty freshly drawn cells.
  taken_ = {};
  generaPanel(0, maxTiles, 0, maxTiles, false);
}

void Round::setGrid(const Grid& kinds) {
  matriz = kinds;
  taken_ = {};
}

// ---------------------------------------------------------------- the pick

bool Round::checkBoom(const Area& a) const {
  for (int f = a.filaIni; f < a.filaFin; ++f)
    for (int c = a.colIni; c < a.colFin; ++c)
      if (matriz[f][c] == kDynamite || matriz[f][c] == kCannonball) return true;
  return false;
}

void Round::take(Cell c, ClearStep::What how, double delay, ClearOutcome& out) {
  // Only the mark changes here. The kind must stay in `matriz`, because `clearArea` still reads it
  // after an explosion has taken the cell.
  taken_[c.fila][c.col] = true;
  out.steps.push_back({how, c, delay});
}

void Round::addPoints(std::int64_t P) {
  // The sum is made in 64 bits and then held between 0 and INT32_MAX, so a huge clear stops at the
  // limit instead of wrapping round.
  puntos = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(puntos) + P, 0, INT32_MAX));
}

ClearOutcome Round::clearArea(Cell first, Cell second) {
  ClearOutcome out;
  const Area area = Area::between(first, second);
  out.area = area;
  filaIni = area.filaIni;
  filaFin = area.filaFin;
  colIni = area.colIni;
  colFin = area.colFin;
  // The display starts from the score before this clear, so this must come before `addPoints`.
  sumaPoints = score();
  // Found before the loop, so that tiles visited ahead of the explosive also burst instead of
  // shrinking.
  out.explodes = checkBoom(area);

  std::int64_t P = 0;
  unsigned M = 0, T = 0, X = 0;
  // Row by row, and by the kind standing there even when an explosion earlier in this clear
  // has already taken the tile.
  for (int f = filaIni; f < filaFin; ++f) {
    for (int c = colIni; c < colFin; ++c) {
      const unsigned k = matriz[f][c];
      switch (k) {
        case kClock:
          T += 10;
          generator.spacedExtraTaken();
          break;
        case kDynamite:
        case kCannonball: {
          if (k == kCannonball) out.cannonball = true;
          boomCenter = {f, c};
          Blast s = explode(k == kDynamite ? 0 : 1, f, c, out);
          // A dynamite whose cross takes 9 tiles gives 10 * 9 + 500 = 590, and its own cell is
          // paid for further down. The cannonball's disc includes its own cell, so a full one
          // gives 10 * 37 + 1500 = 1870.
          P += 10 * static_cast<std::int64_t>(s.fichas) + (k == kDynamite ? 500 : 1500);
          M += s.bonus;
          T += s.tiempo;
          X += s.extraPoints;
          generator.spacedExtraTaken();
          break;
        }
        case kBag:
          X += 10000;
          generator.extraTaken();
          break;
        case kSkull:
          out.steps.push_back({ClearStep::CursedTime, {f, c}, 0});
          generator.spacedExtraTaken();
          break;
        default:
          M += getBonus(k);
          break;
      }
      if (k > topeFichas + 1) generator.extraTaken();
      // Tiles an explosion has already taken were paid for through its Blast, so they get no
      // second step or tile points.
      if (k != kEmpty && !taken_[f][c]) {
        take({f, c}, out.explodes || comboMode ? ClearStep::Burst : ClearStep::Shrink, 0, out);
        P += comboMode ? 20 : 10;
      }
    }
  }

  // These values replace what clocks and coins gave. With `gameTime` at 60000, T is 60; a third
  // clear of 4 tiles scores 4 * 20 * 3 = 240.
  if (comboMode) {
    // The bonus board: the bar refills, and the clear's number is its multiplier.
    T = gameTime / 1000;
    M = comboBonus;
    ++comboBonus;
  }
  // Coin bonuses add up, and without a coin M is 0, which would wipe out the points. Six tiles,
  // one of them a bag, with M at 5 give 60 * 5 + 10000 = 10300.
  P *= std::max(1u, M);
  P += X;
  addPoints(P);

  out.points = P;
  out.multiplier = M;
  out.seconds = T;
  out.extraPoints = X;
  out.popup = popupText(P, M, T, comboMode);
  return out;
}

// The disc takes the touched cell too, so no separate `take` is needed. A full disc without extras
// scores 10 * 37 + 1000 = 1370.
ClearOutcome Round::touchCannonball(Cell at) {
  ClearOutcome out;
  out.area = Area::between(at, at);
  out.explodes = out.cannonball = true;
  sumaPoints = score();
  boomCenter = at;
  Blast s = explode(1, at.fila, at.col, out);
  generator.spacedExtraTaken();
  std::int64_t P = 10ll * s.fichas + 1000;
  P *= std::max(1u, s.bonus);
  P += s.extraPoints;
  addPoints(P);

  out.points = P;
  out.multiplier = s.bonus;
  out.seconds = s.tiempo;
  out.extraPoints = s.extraPoints;
  out.popup = popupText(P, s.bonus, s.tiempo, false);
  return out;
}

// Cells off the board, empty or already taken give a zero Blast, so callers need no bounds checks.
// An explosive caught here goes as an ordinary tile and starts no further explosion; `clearArea`
// sets off those inside its rectangle.
Blast Round::explotaBloque(int i, int j, double delay, ClearOutcome& out) {
  Blast s;
  if (i < 0 || j < 0 || i >= maxTiles || j >= maxTiles) return s;
  if (matriz[i][j] == kEmpty || taken_[i][j]) return s;  // a tile is taken once
  take({i, j}, ClearStep::Burst, delay, out);
  const unsigned k = matriz[i][j];
  if (getBonus(k) || k == kClock || k == kBag) {
    s.bonus += getBonus(k);
    if (k == kClock) s.tiempo += 10;
    if (k == kBag) s.extraPoints += 10000;
    generator.extraTaken();
  }
  ++s.fichas;
  return s;
}

Blast Round::explode(int shape, int r, int c, ClearOutcome& out) {
  Blast total;
  if (shape == 0) {
    // The dynamite's cross spreads one cell every 1/15 s, up, down, left and right.
    for (int i = 1; i < maxTiles; ++i) {
      double delay = i / 15.0;
      total += explotaBloque(r - i, c, delay, out);
      total += explotaBloque(r + i, c, delay, out);
      total += explotaBloque(r, c - i, delay, out);
      total += explotaBloque(r, c + i, delay, out);
    }
  } else {
    // The cannonball's disc of 37 cells goes at once.
    for (int dr = -3; dr <= 3; ++dr) {
      int half = kBombRowHalfWidth[dr + 3];
      for (int dc = -half; dc <= half; ++dc) total += explotaBloque(r + dr, c + dc, 0, out);
    }
  }
  return total;
}

// ---------------------------------------------------------------- the refill

void Round::emptyTaken() {
  for (int f = 0; f < maxTiles; ++f)
    for (int c = 0; c < maxTiles; ++c)
      if (taken_[f][c]) matriz[f][c] = kEmpty;
  taken_ = {};
}

// Rows count from the top, so a count of 2 fills rows 0 and 1.
void Round::refill(const ColumnCounts& counts) {
  for (int c = 0; c < maxTiles; ++c)
    for (unsigned f = 0; f < counts[c]; ++f) matriz[f][c] = getFicha(c);
}

// ---------------------------------------------------------------- the score

void Round::addGhostPoints(std::uint32_t p) {
  sumaPoints = score();
  // `p` is unsigned, so only the upper limit needs holding.
  puntos = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(puntos) + p, INT32_MAX));
}

void Round::addBonus(std::uint32_t percent) {
  if (percent == 0) return;
  // Worked in double to avoid integer overflow; the cast drops the fraction, so 105 points with 10
  // percent become 115.
  double total = static_cast<double>(puntos) + static_cast<double>(percent) * static_cast<double>(puntos) / 100.0;
  puntos = static_cast<std::int32_t>(std::min(total, static_cast<double>(INT32_MAX)));
}

// 300 points with M 5 and T 10 read "x5", "300", "+10 seg." on three lines. The bonus board leaves
// out the seconds.
std::string Round::popupText(std::int64_t P, unsigned M, unsigned T, bool combo) {
  std::string ps = std::to_string(P), ms = std::to_string(M), ts = std::to_string(T);
  if (M == 0 && T == 0 && !combo) return ps;
  if ((T == 0 && M > 0) || combo) return "x" + ms + "\n" + ps;
  if (T > 0 && M > 0) return "x" + ms + "\n" + ps + "\n+" + ts + " seg.";
  return ps + "\n" + ts + " seg.";
}

}  // namespace gq
