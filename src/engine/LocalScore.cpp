#include "engine/LocalScore.h"

#include <algorithm>
#include <functional>

#include "Gemquad.h"
#include "data/PlayerData.h"

namespace gq {

void LocalScore::pushScore(std::uint32_t points) {
  PlayerData& p = *padre_->playerData;
  p.lastPoints(points);
  if (points > p.maxPoints()) p.maxPoints(points);
  auto list = p.localScore();
  list.push_back(points);
  std::sort(list.begin(), list.end(), std::greater<>());
  if (list.size() > kKept) list.resize(kKept);
  p.localScore(list);
}

}  // namespace gq
