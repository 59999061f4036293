#pragma once
// SVG transform lists and their decomposition into the game's x, y, scaleX, scaleY and rotation.

#include <optional>
#include <string_view>

namespace artcook {

// SVG's matrix(a b c d e f): (x, y) -> (a x + c y + e, b x + d y + f).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // this * o: apply o first, then this (the order of a transform list read left to right).
  Matrix operator*(const Matrix& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
  }
};

// What a display object keeps: scale, then rotate (degrees, clockwise in SVG's y-down space),
// then translate. Same order as the game's Affine::make.
struct Placement {
  double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;
};

// Parses a transform attribute ("translate(4 5) rotate(30)", matrix(...), scale, skewX/Y).
// An empty string is the identity; nullopt means the text does not parse.
std::optional<Matrix> parseTransform(std::string_view text);

// Splits a matrix into a placement; nullopt when it skews or flattens an axis, which a display
// object cannot express.
std::optional<Placement> decompose(const Matrix& m);

}  // namespace artcook
