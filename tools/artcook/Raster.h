#pragma once
// Turns a picture document into pixels with librsvg and cairo, once per scale.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "SvgTree.h"

namespace artcook {

// RGBA, 8 bits a channel, straight (not premultiplied) alpha, rows top first.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct Picture {
  // x, y, width, height in design units. At scale s the bitmap is exactly width*s by height*s
  // pixels and covers this rectangle, so the game can draw it without resampling error.
  double bounds[4] = {0, 0, 0, 0};
  std::vector<Bitmap> bitmaps;  // one per scale, in the order of the scales given
};

// The smallest whole number of design units that is a whole number of pixels at every scale
// (2 for scales 1 and 1.5); bounds are snapped outward to it.
double boundsGrid(const std::vector<double>& scales);

// nullopt when the picture draws nothing at any scale. baseFile resolves relative <image> links.
std::optional<Picture> rasterize(const PictureSource& source, const std::filesystem::path& baseFile,
                                 const std::vector<double>& scales);

// rasterize() in two steps, so that the scales of one picture can be drawn on threads of their
// own: drawAtScale() for each scale (each with a librsvg handle of its own), then assemble()
// the drawings of all of them, in the order of the scales.
struct Drawing;
struct DrawingDeleter {
  void operator()(Drawing* d) const;
};
using DrawingPtr = std::unique_ptr<Drawing, DrawingDeleter>;
DrawingPtr drawAtScale(const PictureSource& source, const std::filesystem::path& baseFile,
                       const std::vector<double>& scales, std::size_t k);
std::optional<Picture> assemble(const std::vector<DrawingPtr>& drawings, const std::vector<double>& scales);

}  // namespace artcook
