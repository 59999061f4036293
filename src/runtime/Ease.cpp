/*
 * Evaluates an ease by clamping t and deriving the Out and InOut directions from the single In
 * curve of each kind.
 */
#include "runtime/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gq {

double easeIn(EaseKind kind, double t) {
  switch (kind) {
    case EaseKind::Linear: return t;
    case EaseKind::Quad: return t * t;
    case EaseKind::Cubic: return t * t * t;
    case EaseKind::Circ: return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
    case EaseKind::Elastic: {
      // The formula does not give exactly 0 at t = 0, so the ends are fixed here.
      if (t <= 0.0 || t >= 1.0) return t <= 0.0 ? 0.0 : 1.0;
      // Amplitude 1, period 0.3: the usual elastic overshoot.
      const double p = 0.3, s = p / 4.0;
      double u = t - 1.0;
      return -(std::pow(2.0, 10.0 * u) * std::sin((u - s) * (2.0 * std::numbers::pi) / p));
    }
  }
  return t;
}

double Ease::operator()(double t) const {
  t = std::clamp(t, 0.0, 1.0);
  switch (dir) {
    case EaseDir::In: return easeIn(kind, t);
    case EaseDir::Out: return 1.0 - easeIn(kind, 1.0 - t);
    case EaseDir::InOut:
      // Two half-size curves meet at 0.5: Cubic gives 0.0625 at t = 0.25 and 0.9375 at 0.75.
      return t < 0.5 ? easeIn(kind, 2.0 * t) / 2.0 : 1.0 - easeIn(kind, 2.0 - 2.0 * t) / 2.0;
  }
  return t;
}

}  // namespace gq
