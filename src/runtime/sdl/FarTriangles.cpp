#include "runtime/sdl/FarTriangles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace gq {
namespace {

// How far beyond the output a corner may lie, in pixels, and the most that the doubled area in
// half pixels times a texture coordinate may be: both well within what 32 bits hold.
constexpr double kMargin = 4096;
constexpr double kMostProduct = 1 << 29;

// A corner being cut: its place on the output, its place on the texture in texels, its colour.
struct Corner {
  std::array<double, 4> at;  // x, y, s, t
  std::array<double, 4> rgba;
};

Corner corner(const SDL_Vertex& v, int texW, int texH) {
  return {{v.position.x, v.position.y, v.tex_coord.x * static_cast<double>(texW), v.tex_coord.y * static_cast<double>(texH)},
          {v.color.r * 1.0, v.color.g * 1.0, v.color.b * 1.0, v.color.a * 1.0}};
}

SDL_Vertex vertex(const Corner& c, int texW, int texH) {
  SDL_Vertex v;
  v.position = {static_cast<float>(c.at[0]), static_cast<float>(c.at[1])};
  // The filler truncates a coordinate to whole texels: a hundredth more keeps one that lies on
  // a texel's edge from falling to the texel before.
  v.tex_coord = {static_cast<float>((c.at[2] + 0.01) / texW), static_cast<float>((c.at[3] + 0.01) / texH)};
  auto channel = [](double x) { return static_cast<Uint8>(std::lround(std::clamp(x, 0.0, 255.0))); };
  v.color = {channel(c.rgba[0]), channel(c.rgba[1]), channel(c.rgba[2]), channel(c.rgba[3])};
  return v;
}

bool takes(const Corner& a, const Corner& b, const Corner& c, int w, int h) {
  double most = 1;
  for (const Corner* p : {&a, &b, &c}) {
    if (!(p->at[0] >= -kMargin && p->at[0] <= w + kMargin && p->at[1] >= -kMargin && p->at[1] <= h + kMargin)) return false;
    most = std::max({most, std::abs(p->at[2]) + 1, std::abs(p->at[3]) + 1});
  }
  double twiceArea = std::abs((b.at[0] - a.at[0]) * (c.at[1] - a.at[1]) - (c.at[0] - a.at[0]) * (b.at[1] - a.at[1]));
  return twiceArea * 4 * most < kMostProduct;
}

// The point of the edge p–q where coordinate `axis` equals `bound`. It is worked out from the
// same end whichever way round the edge is met, so two triangles sharing an edge meet exactly.
Corner crossing(const Corner& p, const Corner& q, int axis, double bound) {
  const bool swap = std::make_pair(q.at[0], q.at[1]) < std::make_pair(p.at[0], p.at[1]);
  const Corner& a = swap ? q : p;
  const Corner& b = swap ? p : q;
  double span = b.at[axis] - a.at[axis];
  double k = span == 0 ? 0 : std::clamp((bound - a.at[axis]) / span, 0.0, 1.0);
  Corner c;
  for (int i = 0; i < 4; ++i) {
    c.at[i] = a.at[i] + (b.at[i] - a.at[i]) * k;
    c.rgba[i] = a.rgba[i] + (b.rgba[i] - a.rgba[i]) * k;
  }
  c.at[axis] = bound;
  return c;
}

// Sutherland–Hodgman: what of the polygon lies on one side of coordinate `axis` = `bound`.
std::vector<Corner> keep(const std::vector<Corner>& in, int axis, double bound, bool below) {
  std::vector<Corner> out;
  auto inside = [&](const Corner& c) { return below ? c.at[axis] <= bound : c.at[axis] >= bound; };
  for (std::size_t i = 0; i < in.size(); ++i) {
    const Corner& s = in[(i + in.size() - 1) % in.size()];
    const Corner& e = in[i];
    if (inside(e)) {
      if (!inside(s)) out.push_back(crossing(s, e, axis, bound));
      out.push_back(e);
    } else if (inside(s)) {
      out.push_back(crossing(s, e, axis, bound));
    }
  }
  return out;
}

// A triangle halved at its longest side until the filler takes each half.
void split(const Corner& a, const Corner& b, const Corner& c, int w, int h, int depth, std::vector<std::array<Corner, 3>>& out) {
  if (depth == 0 || takes(a, b, c, w, h)) {
    out.push_back({a, b, c});
    return;
  }
  auto len = [](const Corner& p, const Corner& q) { return std::hypot(p.at[0] - q.at[0], p.at[1] - q.at[1]); };
  double ab = len(a, b), bc = len(b, c), ca = len(c, a);
  auto mid = [](const Corner& p, const Corner& q) {
    Corner m;
    for (int i = 0; i < 4; ++i) {
      m.at[i] = (p.at[i] + q.at[i]) / 2;
      m.rgba[i] = (p.rgba[i] + q.rgba[i]) / 2;
    }
    return m;
  };
  if (ab >= bc && ab >= ca) {
    Corner m = mid(a, b);
    split(a, m, c, w, h, depth - 1, out);
    split(m, b, c, w, h, depth - 1, out);
  } else if (bc >= ca) {
    Corner m = mid(b, c);
    split(a, b, m, w, h, depth - 1, out);
    split(a, m, c, w, h, depth - 1, out);
  } else {
    Corner m = mid(c, a);
    split(a, b, m, w, h, depth - 1, out);
    split(m, b, c, w, h, depth - 1, out);
  }
}

// What of the triangle shows on the output, in triangles the filler takes.
void cutToOutput(const Corner& a, const Corner& b, const Corner& c, int w, int h, std::vector<std::array<Corner, 3>>& out) {
  for (const Corner* p : {&a, &b, &c})
    if (!std::isfinite(p->at[0]) || !std::isfinite(p->at[1])) return;
  std::vector<Corner> poly{a, b, c};
  poly = keep(poly, 0, 0, false);
  poly = keep(poly, 0, w, true);
  poly = keep(poly, 1, 0, false);
  poly = keep(poly, 1, h, true);
  for (std::size_t k = 1; k + 1 < poly.size(); ++k) split(poly[0], poly[k], poly[k + 1], w, h, 24, out);
}

void append(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, const std::vector<std::array<Corner, 3>>& tris, int texW,
            int texH) {
  for (const auto& t : tris) {
    int first = static_cast<int>(verts.size());
    for (const Corner& c : t) verts.push_back(vertex(c, texW, texH));
    idx.insert(idx.end(), {first, first + 1, first + 2});
  }
}

}  // namespace

bool fillerTakes(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int w, int h, int texW, int texH) {
  return takes(corner(a, texW, texH), corner(b, texW, texH), corner(c, texW, texH), w, h);
}

void pushQuad(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, const SDL_Vertex (&q)[4], int w, int h, int texW,
              int texH) {
  if (fillerTakes(q[0], q[1], q[2], w, h, texW, texH) && fillerTakes(q[0], q[2], q[3], w, h, texW, texH)) {
    int start = static_cast<int>(verts.size());
    verts.insert(verts.end(), q, q + 4);
    for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(start + k);
    return;
  }
  Corner c[4];
  for (int i = 0; i < 4; ++i) c[i] = corner(q[i], texW, texH);
  // The picture's map from texels to the output: origin at c[0], steps along s and t.
  const double s0 = c[0].at[2], t0 = c[0].at[3], ds = c[1].at[2] - s0, dt = c[3].at[3] - t0;
  std::vector<std::array<Corner, 3>> tris;
  if (ds != 0 && dt != 0 && std::isfinite(ds) && std::isfinite(dt)) {
    const double ux = (c[1].at[0] - c[0].at[0]) / ds, uy = (c[1].at[1] - c[0].at[1]) / ds;  // one texel along s
    const double vx = (c[3].at[0] - c[0].at[0]) / dt, vy = (c[3].at[1] - c[0].at[1]) / dt;  // one texel along t
    const double det = ux * vy - vx * uy;
    // The texels over the output: its corners taken back onto the texture.
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0 * w, 0.0}, {0.0, 1.0 * h}, {1.0 * w, 1.0 * h}}) {
      double dx = x - c[0].at[0], dy = y - c[0].at[1];
      double st[2] = {s0 + (dx * vy - vx * dy) / det, t0 + (ux * dy - dx * uy) / det};
      for (int i = 0; i < 2; ++i) lo[i] = std::min(lo[i], st[i]), hi[i] = std::max(hi[i], st[i]);
    }
    const double sMin = std::min(s0, c[1].at[2]), sMax = std::max(s0, c[1].at[2]);
    const double tMin = std::min(t0, c[3].at[3]), tMax = std::max(t0, c[3].at[3]);
    lo[0] = std::max(std::floor(lo[0]), sMin), hi[0] = std::min(std::ceil(hi[0]), sMax);
    lo[1] = std::max(std::floor(lo[1]), tMin), hi[1] = std::min(std::ceil(hi[1]), tMax);
    if (!(lo[0] < hi[0] && lo[1] < hi[1])) return;  // none of it shows
    // Cells as large as the filler takes: a texel's area in pixels, times the largest
    // coordinate, bounds a cell's.
    const double texelArea = std::abs(det), texelSide = std::sqrt(texelArea);
    const double most = std::max(sMax, tMax) + 1;
    int cell = static_cast<int>(std::min(std::sqrt(kMostProduct / (8 * texelArea * most)), kMargin / (2 * texelSide)));
    const double cells = (hi[0] - lo[0]) / std::max(cell, 1) * ((hi[1] - lo[1]) / std::max(cell, 1));
    if (cell >= 1 && std::isfinite(det) && det != 0 && cells <= 4096) {
      auto at = [&](double s, double t) {
        Corner k = c[0];
        k.at = {c[0].at[0] + (s - s0) * ux + (t - t0) * vx, c[0].at[1] + (s - s0) * uy + (t - t0) * vy, s, t};
        return k;
      };
      for (double t = lo[1]; t < hi[1]; t += cell)
        for (double s = lo[0]; s < hi[0]; s += cell) {
          double s1 = std::min(s + cell, hi[0]), t1 = std::min(t + cell, hi[1]);
          Corner a = at(s, t), b = at(s1, t), d = at(s1, t1), e = at(s, t1);
          tris.push_back({a, b, d});
          tris.push_back({a, d, e});
        }
      append(verts, idx, tris, texW, texH);
      return;
    }
  }
  cutToOutput(c[0], c[1], c[2], w, h, tris);
  cutToOutput(c[0], c[2], c[3], w, h, tris);
  append(verts, idx, tris, texW, texH);
}

void cutFarTriangles(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, int w, int h, int texW, int texH) {
  std::vector<int> out;
  std::vector<SDL_Vertex> added;
  std::vector<std::array<Corner, 3>> tris;
  bool cut = false;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const SDL_Vertex &a = verts[idx[i]], &b = verts[idx[i + 1]], &c = verts[idx[i + 2]];
    if (fillerTakes(a, b, c, w, h, texW, texH)) {
      out.insert(out.end(), {idx[i], idx[i + 1], idx[i + 2]});
      continue;
    }
    cut = true;
    tris.clear();
    cutToOutput(corner(a, texW, texH), corner(b, texW, texH), corner(c, texW, texH), w, h, tris);
    std::vector<SDL_Vertex> more;
    std::vector<int> moreIdx;
    append(more, moreIdx, tris, texW, texH);
    int base = static_cast<int>(verts.size() + added.size());
    for (int k : moreIdx) out.push_back(base + k);
    added.insert(added.end(), more.begin(), more.end());
  }
  if (!cut) return;
  verts.insert(verts.end(), added.begin(), added.end());
  idx = std::move(out);
}

}  // namespace gq
