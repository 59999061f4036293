#pragma once
// The player's best scores on this device, kept in the profile. (The friends' scores join it
// with the online services.)

#include <cstdint>

#include "events/GameEvents.h"

namespace gq {

class Gemquad;

class LocalScore : public GameEvents {
 public:
  static constexpr std::size_t kKept = 10;
  explicit LocalScore(Gemquad* owner) : padre_(owner) {}

  // Records a finished round: the last score, the best, and the ten best, highest first.
  // Nothing is saved here; the profile's next save stores it.
  void pushScore(std::uint32_t points);

 private:
  Gemquad* padre_;
};

}  // namespace gq
