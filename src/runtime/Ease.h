#pragma once
// Eases as plain functions of t in [0, 1].

#include <string_view>

namespace gq {

enum class EaseKind { Linear, Quad, Cubic, Circ, Elastic };
enum class EaseDir { In, Out, InOut };

struct Ease {
  EaseKind kind = EaseKind::Quad;
  EaseDir dir = EaseDir::Out;

  double operator()(double t) const;

  static constexpr Ease linear() { return {EaseKind::Linear, EaseDir::In}; }
  static constexpr Ease quadOut() { return {EaseKind::Quad, EaseDir::Out}; }
  static constexpr Ease cubicOut() { return {EaseKind::Cubic, EaseDir::Out}; }
  static constexpr Ease cubicInOut() { return {EaseKind::Cubic, EaseDir::InOut}; }
  static constexpr Ease circOut() { return {EaseKind::Circ, EaseDir::Out}; }
  static constexpr Ease elasticOut() { return {EaseKind::Elastic, EaseDir::Out}; }
};

// The "in" form of each curve; the other directions are built from it.
double easeIn(EaseKind kind, double t);

}  // namespace gq
