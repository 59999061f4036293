#pragma once
// Where the design canvas lies in an output of a given size. On a phone the canvas is stretched
// over the whole screen in both directions (the art was made for phones' shapes); in a desktop
// window, whose shape can be anything, it keeps its own proportions at the largest size that
// fits, centred, with bars on the two sides left over. Touches go back through the same fit.

#include <algorithm>
#include <cmath>

#include "runtime/Geometry.h"

namespace gq {

struct CanvasFit {
  // The canvas's rectangle in output pixels.
  int x = 0, y = 0, w = 1, h = 1;

  // The fit of a canvas of canvasW × canvasH units in an output of outW × outH pixels:
  // stretched over all of it, or kept in shape and centred.
  static CanvasFit of(int outW, int outH, double canvasW, double canvasH, bool stretch) {
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
    if (stretch) return CanvasFit{0, 0, outW, outH};
    double s = std::min(outW / canvasW, outH / canvasH);
    int w = std::clamp(static_cast<int>(std::lround(canvasW * s)), 1, outW);
    int h = std::clamp(static_cast<int>(std::lround(canvasH * s)), 1, outH);
    return CanvasFit{(outW - w) / 2, (outH - h) / 2, w, h};
  }

  // A point of the output, in canvas units (outside the canvas on a bar).
  Point toCanvas(double px, double py, double canvasW, double canvasH) const {
    return Point{(px - x) * canvasW / w, (py - y) * canvasH / h};
  }
};

}  // namespace gq
