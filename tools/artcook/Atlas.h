#pragma once
// Packs one scale's pictures into atlas pages and writes the pages as PNG.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Raster.h"

namespace artcook {

// Where a picture landed: page index and its pixel rectangle (padding excluded).
struct Placed {
  int page = 0, x = 0, y = 0, width = 0, height = 0;
};

struct Page {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha
};

// Where everything goes; the pixels come page by page (drawPage), so pages can be drawn and
// written in parallel without holding them all.
struct Layout {
  struct Size {
    int width = 0, height = 0;
  };
  std::vector<Size> pages;
  std::vector<Placed> placed;  // in the order of the bitmaps given
  int padding = 0;
};

// Skyline packing, tallest first, with `padding` transparent pixels around every picture so
// linear filtering never pulls in a neighbour. Pages are at most maxSide a side and cropped to
// what they hold; a picture that cannot fit a page gets a page of its own, of its size.
Layout packAtlas(const std::vector<const Bitmap*>& bitmaps, int maxSide = 4096, int padding = 2);

// The pixels of one page of the layout made from the same bitmaps.
Page drawPage(const Layout& layout, std::size_t page, const std::vector<const Bitmap*>& bitmaps);

// RGBA PNG, straight alpha; same page, same bytes.
void writePng(const std::filesystem::path& file, const Page& page);

}  // namespace artcook
