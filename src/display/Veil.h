#pragma once
// The one veil that lies under every panel and dialog: a warm dark brown, the shade of the wood
// in the dark, so that what lies below reads as further away and not as another colour.

#include "runtime/Geometry.h"

namespace gq {

inline constexpr Color kVeilColor{26, 15, 7};
inline constexpr double kVeilAlpha = 0.72;
// A veil laid over another veil darkens less, so that the two together stay one veil's shade
// and not a black hole (0.72 and 0.45 make 0.85).
inline constexpr double kVeilOverVeilAlpha = 0.45;

}  // namespace gq
