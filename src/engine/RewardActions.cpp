#include "engine/RewardActions.h"

#include "data/Experience.h"
#include "data/PlayerData.h"

namespace gq {

void RewardActions::upgradeLevel() {
  PlayerData& p = profile_;
  const unsigned level = p.level();
  const unsigned code = level > 0 ? experience_.getReward(level - 1) : Experience::kNothing;
  bool newLives = false;
  switch (code) {
    case 0: p.maxMultiplier(2); break;
    case 1: p.bonus(5); break;
    case 2:
      p.lives(p.lives() + 2);
      p.nextLiveTime(230000);
      newLives = true;
      break;
    case 3: p.maxMultiplier(4); break;
    case 4: p.bonus(6); break;
    case 5: p.kestoCoins(p.kestoCoins() + 100); break;
    case 6:
      p.petardoActive(true);
      p.nextLiveTime(260000);
      break;
    case 7: p.maxMultiplier(6); break;
    case 8: p.bonus(7); break;
    case 9:
      p.bombaActive(true);
      p.bombas(3);
      p.nextLiveTime(300000);
      break;
    case 10: p.bonus(8); break;
    case 11: p.maxMultiplier(8); break;
    case 12:
      p.bonus(9);
      p.nextLiveTime(350000);
      break;
    case 13:
      p.perlaActive(true);
      p.perlas(3);
      break;
    case 14: p.bonus(10); break;
    case 16:
      p.kestoCoins(p.kestoCoins() + 20);
      p.nextLiveTime(400000);
      break;
    case 18: p.bonus(11); break;
    case 20: p.maxMultiplier(10); break;
    case 23:
      p.bonus(12);
      p.nextLiveTime(450000);
      break;
    case 26:
      p.timeAdderActive(true);
      p.maxTimeAdder(3);
      break;
    case 34:
      p.bonus(13);
      p.nextLiveTime(500000);
      break;
    case 37: p.bolsaActiva(true); break;
    case 40:
      p.maxTimeAdder(p.maxTimeAdder() + 3);
      p.perlas(p.perlas() + 3);
      p.bombas(p.bombas() + 3);
      break;
    case 43:
      p.bonus(14);
      p.nextLiveTime(550000);
      break;
    case 46: p.bonus(15); break;
    case 50:
      p.cursedActive(true);
      p.cursedSkulls(3);
      p.nextLiveTime(600000);
      break;
    case 55: p.bonus(16); break;
    case 65: p.bonus(17); break;
    case 75: p.bonus(18); break;
    case 85: p.bonus(19); break;
    case 95: p.bonus(20); break;
    default: break;  // 999 and any code not listed: nothing
  }
  p.saveData();
  if (newLives) send(NEW_LIVES);
}

}  // namespace gq
