#pragma once
// The board's rules as plain functions over the grid of kinds: the rectangle, validation, the
// move search, compaction, and the numbers of a clear. The board calls them; tests and
// benchmarks use them with no tile or tween.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace gq {

constexpr int kMaxTiles = 8;
using Grid = std::array<std::array<unsigned, kMaxTiles>, kMaxTiles>;  // [fila][col]
using ColumnCounts = std::array<unsigned, kMaxTiles>;

enum Kind : unsigned {
  kEmpty = 0, kBlue = 1, kRed = 2, kGreen = 3, kBlack = 4, kPearl = 5, kClock = 6, kDynamite = 7,
  kCannonball = 8, kBag = 9, kCoins2 = 10, kCoins4 = 11, kCoins6 = 12, kCoins8 = 13, kCoins10 = 14, kSkull = 15,
};

struct Cell {
  int fila = 0, col = 0;
  bool operator==(const Cell&) const = default;
};

// A rectangle as half-open ranges: rows filaIni..filaFin-1, columns colIni..colFin-1.
struct Area {
  int filaIni = 0, filaFin = 0, colIni = 0, colFin = 0;
  static Area between(Cell a, Cell b);
  bool contains(Cell c) const { return c.fila >= filaIni && c.fila < filaFin && c.col >= colIni && c.col < colFin; }
};

// A move found by the search: first corner and opposite corner; -1 when there is none.
struct Move {
  int filaIni = -1, colIni = -1, filaFin = -1, colFin = -1;
  bool found() const { return filaIni >= 0 && colIni >= 0; }
};

// Whether a (first corner) and b are opposite corners of a valid rectangle: every corner that
// is not a pearl holds one kind, and the two differ in row and in column.
bool validateCorners(const Grid& g, Cell a, Cell b);

// The multiplier of a coin kind, 0 for any other kind.
unsigned getBonus(unsigned kind);

// A score as at least nine digits, zeros in front.
std::string formatPoints(std::int64_t n);

// The move search: each cell in reading order as a top-left corner; not exhaustive.
Move buscaJugadas(const Grid& g, unsigned topeFichas);
bool buscaEnLinea(const Grid& g, int r, int a, int s, unsigned k, Move& out);
bool buscaOpuesto(const Grid& g, int f, int a, int c2, unsigned k, int& filaFin);

// Compaction: at each empty cell, in reading order, the cells above it in its column move down
// one row. `Tiles` is moved alongside the kinds (tile objects on the board, or nothing).
template <class Tiles>
ColumnCounts copiaMatriz(Grid& g, Tiles& tiles) {
  ColumnCounts counts{};
  for (int r = 0; r < kMaxTiles; ++r) {
    for (int c = 0; c < kMaxTiles; ++c) {
      if (g[r][c] != kEmpty) continue;
      for (int k = r; k > 0; --k) {
        g[k][c] = g[k - 1][c];
        std::swap(tiles[k][c], tiles[k - 1][c]);
      }
      g[0][c] = kEmpty;
      tiles[0][c] = {};
      ++counts[c];
    }
  }
  return counts;
}

ColumnCounts copiaMatriz(Grid& g);

// The cannonball's pattern: half-widths of its seven rows, from three rows above to three below.
constexpr std::array<int, 7> kBombRowHalfWidth = {1, 2, 3, 3, 3, 2, 1};

}  // namespace gq
