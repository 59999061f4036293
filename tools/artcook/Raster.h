#pragma once
// Turns a picture document into pixels with librsvg and cairo, once per scale.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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

// rasterize() in steps, so that the scales of one picture can be drawn on threads of their own:
// measure() once, drawAtScale() for each scale (each loads a librsvg handle of its own), then
// assemble() the drawings of all of them, in the order of the scales.
struct Extent {
  std::array<double, 4> viewBox{}, ink{};  // x, y, width, height in user units
  bool empty = true;                       // nothing to draw at all
};
Extent measure(const PictureSource& source, const std::filesystem::path& baseFile);

// What one scale drew, on that scale's pixel grid: the box of its inked pixels in a probe whose
// pixel (0, 0) is at (ox, oy) in design units. Width 0: nothing showed at that scale.
struct Drawing {
  double ox = 0, oy = 0;
  int x0 = 0, y0 = 0, width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // cairo's premultiplied pixels of the box, rows top first
};
Drawing drawAtScale(const PictureSource& source, const std::filesystem::path& baseFile, const Extent& extent,
                       const std::vector<double>& scales, std::size_t k);
std::optional<Picture> assemble(const std::vector<Drawing>& drawings, const std::vector<double>& scales);

// Extents and drawings as bytes, to pass them between processes. Throws CookError on bytes
// that do not hold one.
std::string toBytes(const Extent& e);
std::string toBytes(const Drawing& d);
Extent extentFromBytes(const std::string& bytes);
Drawing drawingFromBytes(const std::string& bytes);

}  // namespace artcook
