/*
 * Picks a tile kind through a chain of random draws: coins first, then dynamite or a bag, then the
 * items enabled for this round. A branch whose conditions fail gives a plain jewel instead of
 * trying the next branch.
 */
#include "engine/BloquesGenerator.h"

#include <vector>

#include "Gemquad.h"
#include "display/Panel.h"
#include "engine/BoardRules.h"

namespace gq {

unsigned BloquesGenerator::jewel() { return static_cast<unsigned>(board_.padre->misc.aleatorioEntero(0, 4)); }

// Coins and bags only raise the count, which stops at maxExtras. Spaced extras also set
// extraOnScreen and restart the wait that getBloque checks.
void BloquesGenerator::countExtra(bool spaced) {
  if (board_.onBoardExtras < Panel::maxExtras) ++board_.onBoardExtras;
  if (spaced) {
    board_.extraOnScreen = true;
    board_.lastExtraTime = board_.now();
  }
}

unsigned BloquesGenerator::getBloque(int col) {
  // Extras never appear in the two edge columns.
  if (col == 0 || col == kMaxTiles - 1) return jewel();

  Misc& misc = board_.padre->misc;
  const PlayerData& profile = *board_.padre->playerData;
  const bool spacingOver = board_.now() - board_.lastExtraTime > 5000;

  if (misc.aleatorioEntero(0, 100) < 50) {
    std::uint32_t maxM = profile.maxMultiplier();
    if (maxM == 0) return jewel();
    auto m = static_cast<unsigned>(misc.aleatorioEnteroPar(0, maxM));
    countExtra(false);
    // The even multiplier becomes an offset from kCoins2: 2 gives 10 + 0, kCoins2, and 6 gives 10
    // + 2, kCoins6.
    return kCoins2 + (m / 2 - 1);
  }
  if (misc.aleatorioEntero(0, 100) <= 40) {
    auto c = misc.aleatorioEntero(0, 100);
    if (c <= 70 && profile.petardoActive() && !board_.inGameBomba && spacingOver && !board_.extraOnScreen) {
      countExtra(true);
      return kDynamite;
    }
    if (c > 70 && c <= 90 && profile.bolsaActiva()) {
      countExtra(false);
      return kBag;
    }
    return jewel();
  }
  if (!board_.extraOnScreen) {
    std::vector<unsigned> items;
    if (board_.inGameBomba) items.push_back(kCannonball);
    if (board_.inGameTime) items.push_back(kClock);
    if (board_.inGameSkull) items.push_back(kSkull);
    if (!items.empty() && spacingOver) {
      board_.lastExtraTime = board_.now();
      // The draw counts from 1, so one is taken off to index items.
      auto i = static_cast<std::size_t>(misc.aleatorioEntero(0, static_cast<std::int64_t>(items.size())) - 1);
      countExtra(true);
      return items[i];
    }
  }
  return jewel();
}

}  // namespace gq
