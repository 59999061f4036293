#pragma once
// Points, rectangles and 2D affine transforms in design units.

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gq {

struct Point {
  double x = 0, y = 0;
};

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;

  bool empty() const { return w <= 0 || h <= 0; }
  // The right and bottom edges are outside, so a point on the border of two adjoining rectangles
  // belongs to one only.
  bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Point center() const { return {x + w / 2, y + h / 2}; }
  Rect united(const Rect& o) const {
    // An empty side is skipped, so a default Rect does not pull the union towards (0, 0).
    if (empty()) return o;
    if (o.empty()) return *this;
    double l = std::min(x, o.x), t = std::min(y, o.y);
    double r = std::max(x + w, o.x + o.w), b = std::max(y + h, o.y + o.h);
    return {l, t, r - l, b - t};
  }
  Rect intersected(const Rect& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
    // Rectangles that merely touch give the default empty Rect, never a negative size.
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
  }
};

// (x, y) -> (a x + c y + tx, b x + d y + ty)
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scale, then rotate (degrees, clockwise on a y-down screen), then translate.
  static Affine make(double x, double y, double sx, double sy, double rotDeg) {
    double cs = 1, sn = 0;  // most objects are not turned: no sine to take
    if (rotDeg != 0) {
      double r = rotDeg * std::numbers::pi / 180.0;
      cs = std::cos(r);
      sn = std::sin(r);
    }
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }

  // this ∘ o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b,  b * o.a + d * o.b,  a * o.c + c * o.d,
            b * o.c + d * o.d,  a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double det() const { return a * d - b * c; }
  Affine inverse() const {
    double k = det();
    // A zero scale cannot be undone; the all-zero matrix sends every point to (0, 0) instead of
    // dividing by zero.
    if (k == 0) return {0, 0, 0, 0, 0, 0};
    return {d / k, -b / k, -c / k, a / k, (c * ty - d * tx) / k, (b * tx - a * ty) / k};
  }
  // The axis-aligned box around a transformed rectangle.
  Rect mapRect(const Rect& r) const {
    Point p[4] = {apply({r.x, r.y}), apply({r.x + r.w, r.y}), apply({r.x, r.y + r.h}), apply({r.x + r.w, r.y + r.h})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
      l = std::min(l, q.x); t = std::min(t, q.y); rr = std::max(rr, q.x); bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
  // Holds for half turns and flips too, but not for quarter turns, where b and c carry the scale.
  bool axisAligned() const { return std::abs(b) < 1e-9 && std::abs(c) < 1e-9; }
  // The length of the transformed x unit vector: rotation does not alter it, and a flip's sign is
  // lost.
  double scaleX() const { return std::hypot(a, b); }
  double scaleY() const { return std::hypot(c, d); }
};

struct Color {
  unsigned char r = 0, g = 0, b = 0;
  // Takes 0xRRGGBB; higher bits are ignored.
  static Color rgb(unsigned v) { return {static_cast<unsigned char>((v >> 16) & 255), static_cast<unsigned char>((v >> 8) & 255), static_cast<unsigned char>(v & 255)}; }
};

}  // namespace gq
