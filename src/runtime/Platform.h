#pragma once
// What the game receives from the program's entry point: the clock and scheduler, the stage,
// the art, and the seed of the random source. The desktop and headless entry points fill it
// with their own backends.

#include <cstdint>

#include "runtime/ClipLibrary.h"
#include "runtime/Scheduler.h"
#include "runtime/Stage.h"
#include "runtime/Tween.h"

namespace gq {

struct Platform {
  Scheduler& scheduler;
  Tweens& tweens;
  Stage& stage;
  ClipLibrary& clips;
  std::uint64_t seed = 1;
};

}  // namespace gq
