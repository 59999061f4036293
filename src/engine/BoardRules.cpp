/*
 * Works on a grid of kinds alone, with no board state. The move search is layered: buscaJugadas
 * picks a top-left corner, buscaEnLinea finds a partner to its right in the same row, and
 * buscaOpuesto looks for the row that closes the rectangle below.
 */
#include "engine/BoardRules.h"

#include <algorithm>

namespace gq {

Area Area::between(Cell a, Cell b) {
  // The corners may come in any order. Adding one makes the ends exclusive: (5,2) and (3,6) give
  // rows 3 to 6 and columns 2 to 7.
  return {std::min(a.fila, b.fila), std::max(a.fila, b.fila) + 1, std::min(a.col, b.col), std::max(a.col, b.col) + 1};
}

bool validateCorners(const Grid& g, Cell a, Cell b) {
  const unsigned kinds[4] = {g[a.fila][a.col], g[b.fila][b.col], g[a.fila][b.col], g[b.fila][a.col]};
  unsigned ref = kinds[0];
  for (int i = 1; i < 4; ++i) {
    unsigned k = kinds[i];
    if (k != ref) {
      // A pearl is only a provisional reference, replaced by the first other kind: pearl, red,
      // pearl, red passes with red, and four pearls pass too.
      if (ref == kPearl) ref = k;
      if (k != kPearl && k != ref) return false;
    }
  }
  // A line is no rectangle.
  return a.fila != b.fila && a.col != b.col;
}

unsigned getBonus(unsigned kind) {
  switch (kind) {
    case kCoins2: return 2;
    case kCoins4: return 4;
    case kCoins6: return 6;
    case kCoins8: return 8;
    case kCoins10: return 10;
    default: return 0;
  }
}

std::string formatPoints(std::int64_t n) {
  std::string s = std::to_string(n);
  if (s.size() < 9) s.insert(0, 9 - s.size(), '0');
  return s;
}

namespace {
bool matches(unsigned kind, unsigned k) { return kind == k || kind == kPearl; }
}  // namespace

// From the last row f arrives as kMaxTiles, so the loop does not run and the answer is false.
bool buscaOpuesto(const Grid& g, int f, int a, int c2, unsigned k, int& filaFin) {
  for (int f2 = f; f2 < kMaxTiles; ++f2) {
    if (matches(g[f2][a], k)) {
      // Only the first match below the anchor is tried.
      if (!matches(g[f2][c2], k)) return false;
      filaFin = f2;
      return true;
    }
  }
  return false;
}

bool buscaEnLinea(const Grid& g, int r, int a, int s, unsigned k, Move& out) {
  int c2 = -1;
  for (int c = s + 1; c < kMaxTiles; ++c) {
    if (matches(g[r][c], k)) {
      c2 = c;
      break;
    }
  }
  if (c2 < 0) return false;
  int filaFin = -1;
  if (buscaOpuesto(g, r + 1, a, c2, k, filaFin)) {
    out.colFin = c2;
    out.filaFin = filaFin;
    return true;
  }
  // Each retry looks strictly to the right of c3, so the recursion ends at the edge of the board.
  for (int c3 = c2; c3 < kMaxTiles; ++c3)
    if (buscaEnLinea(g, r, a, c3, k, out)) return true;
  return false;
}

Move buscaJugadas(const Grid& g, unsigned topeFichas) {
  for (int r = 0; r < kMaxTiles; ++r) {
    for (int c = 0; c < kMaxTiles; ++c) {
      unsigned k = g[r][c];
      if (k > topeFichas) continue;
      Move m;
      if (buscaEnLinea(g, r, c, c, k, m)) {
        m.filaIni = r;
        m.colIni = c;
        return m;
      }
    }
  }
  return {};
}

ColumnCounts copiaMatriz(Grid& g) {
  // A throwaway grid stands in for the tiles, so the template compacts the kinds alone.
  std::array<std::array<char, kMaxTiles>, kMaxTiles> none{};
  return copiaMatriz(g, none);
}

}  // namespace gq
