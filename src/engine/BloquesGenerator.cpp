/*
 * Picks a kind through a chain of draws: coins first, then dynamite or the bag, then one of the
 * round's items, with a plain jewel where a branch has nothing to give. The spaced kinds share
 * extraOnScreen and lastExtraTime, so one of them holds back the others.
 */
#include "engine/BloquesGenerator.h"

#include <vector>

#include "data/PlayerData.h"
#include "engine/BoardRules.h"
#include "util/math/Misc.h"

namespace gq {

unsigned BloquesGenerator::jewel() { return static_cast<unsigned>(misc_.aleatorioEntero(0, 4)); }

void BloquesGenerator::countExtra(bool spaced) {
  if (onBoardExtras < maxExtras) ++onBoardExtras;
  if (spaced) {
    extraOnScreen = true;
    lastExtraTime = now_();
  }
}

unsigned BloquesGenerator::getBloque(int col) {
  // Extras never appear in the two edge columns.
  if (col == 0 || col == kMaxTiles - 1) return jewel();

  const bool spacingOver = now_() - lastExtraTime > 5000;

  if (misc_.aleatorioEntero(0, 100) < 50) {
    std::uint32_t maxM = profile_.maxMultiplier();
    if (maxM == 0) return jewel();
    auto m = static_cast<unsigned>(misc_.aleatorioEnteroPar(0, maxM));
    countExtra(false);
    // Coin kinds follow each other in steps of two: m = 6 gives 10 + (3 - 1) = 12, kCoins6.
    return kCoins2 + (m / 2 - 1);
  }
  if (misc_.aleatorioEntero(0, 100) <= 40) {
    auto c = misc_.aleatorioEntero(0, 100);
    // A round with cannonballs gets no dynamite.
    if (c <= 70 && profile_.petardoActive() && !items_.inGameBomba && spacingOver && !extraOnScreen) {
      countExtra(true);
      return kDynamite;
    }
    if (c > 70 && c <= 90 && profile_.bolsaActiva()) {
      countExtra(false);
      return kBag;
    }
    return jewel();
  }
  if (!extraOnScreen) {
    std::vector<unsigned> choice;
    if (items_.inGameBomba) choice.push_back(kCannonball);
    if (items_.inGameTime) choice.push_back(kClock);
    if (items_.inGameSkull) choice.push_back(kSkull);
    if (!choice.empty() && spacingOver) {
      lastExtraTime = now_();
      // The draw counts from 1, as for the jewel kinds, hence the step down to an index: 2 picks
      // choice[1].
      auto i = static_cast<std::size_t>(misc_.aleatorioEntero(0, static_cast<std::int64_t>(choice.size())) - 1);
      countExtra(true);
      return choice[i];
    }
  }
  return jewel();
}

}  // namespace gq
