#include "Transform.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace artcook {
namespace {

bool isSeparator(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == ','; }

// SVG numbers may start with '+', which from_chars does not take.
bool readNumber(std::string_view s, std::size_t& i, double& out) {
  std::size_t start = i;
  if (start < s.size() && s[start] == '+') ++start;
  auto [end, ec] = std::from_chars(s.data() + start, s.data() + s.size(), out);
  if (ec != std::errc()) return false;
  i = static_cast<std::size_t>(end - s.data());
  return true;
}

double radians(double deg) { return deg * std::numbers::pi / 180.0; }

std::optional<Matrix> makeTransform(std::string_view name, const std::vector<double>& v) {
  const std::size_t n = v.size();
  if (name == "matrix" && n == 6) return Matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
  if (name == "translate" && (n == 1 || n == 2)) return Matrix{1, 0, 0, 1, v[0], n == 2 ? v[1] : 0};
  if (name == "scale" && (n == 1 || n == 2)) return Matrix{v[0], 0, 0, n == 2 ? v[1] : v[0], 0, 0};
  if (name == "rotate" && (n == 1 || n == 3)) {
    double r = radians(v[0]), cs = std::cos(r), sn = std::sin(r);
    Matrix rot{cs, sn, -sn, cs, 0, 0};
    if (n == 1) return rot;
    // rotate(a cx cy) turns about (cx, cy).
    return Matrix{1, 0, 0, 1, v[1], v[2]} * rot * Matrix{1, 0, 0, 1, -v[1], -v[2]};
  }
  if (name == "skewX" && n == 1) return Matrix{1, 0, std::tan(radians(v[0])), 1, 0, 0};
  if (name == "skewY" && n == 1) return Matrix{1, std::tan(radians(v[0])), 0, 1, 0, 0};
  return std::nullopt;
}

// Keeps angles in (-180, 180] and avoids printing -0.
double normalizeDegrees(double deg) {
  deg = std::fmod(deg, 360.0);
  if (deg <= -180) deg += 360;
  if (deg > 180) deg -= 360;
  return deg == 0 ? 0 : deg;
}

}  // namespace

std::optional<Matrix> parseTransform(std::string_view s) {
  Matrix m;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && isSeparator(s[i])) ++i;
  };
  skip();
  while (i < s.size()) {
    std::size_t nameStart = i;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
    std::string_view name = s.substr(nameStart, i - nameStart);
    while (i < s.size() && isSeparator(s[i]) && s[i] != ',') ++i;
    if (name.empty() || i >= s.size() || s[i] != '(') return std::nullopt;
    ++i;
    std::vector<double> args;
    for (;;) {
      skip();
      if (i >= s.size()) return std::nullopt;
      if (s[i] == ')') {
        ++i;
        break;
      }
      double v;
      if (!readNumber(s, i, v)) return std::nullopt;
      args.push_back(v);
    }
    auto t = makeTransform(name, args);
    if (!t) return std::nullopt;
    m = m * *t;
    skip();
  }
  return m;
}

std::optional<Placement> decompose(const Matrix& m) {
  // Columns: where the x and y axes go. Scale-rotate-translate keeps them perpendicular.
  double lenX = std::hypot(m.a, m.b), lenY = std::hypot(m.c, m.d);
  if (lenX < 1e-12 || lenY < 1e-12) return std::nullopt;
  if (std::abs(m.a * m.c + m.b * m.d) > 1e-5 * lenX * lenY) return std::nullopt;

  Placement p;
  p.x = m.e;
  p.y = m.f;
  double det = m.a * m.d - m.b * m.c;
  p.scaleX = lenX;
  p.rotation = std::atan2(m.b, m.a) * 180.0 / std::numbers::pi;
  p.scaleY = det / lenX;
  // A mirror can be read as a negative scaleX or a negative scaleY turned half a circle; take
  // the smaller turn so scale(-1, 1) stays scaleX -1 rather than rotation 180, scaleY -1.
  if (det < 0 && std::abs(p.rotation) > 90) {
    p.scaleX = -p.scaleX;
    p.scaleY = -p.scaleY;
    p.rotation += 180;
  }
  p.rotation = normalizeDegrees(p.rotation);
  return p;
}

}  // namespace artcook
