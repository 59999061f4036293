#include "Atlas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

#include <png.h>

namespace artcook {
namespace {

// The picture inside `padding` transparent pixels. Transparent pixels next to colour take the
// average of their coloured neighbours (alpha stays 0): with straight alpha a filtered edge then
// fades to the picture's own colour rather than to black.
std::vector<std::uint8_t> padAndBleed(const Bitmap& b, int padding) {
  const int w = b.width + 2 * padding, h = b.height + 2 * padding;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
  std::vector<std::uint8_t> known(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < b.height; ++y) {
    std::size_t dst = (static_cast<std::size_t>(y + padding) * w + padding) * 4;
    std::memcpy(&px[dst], &b.rgba[static_cast<std::size_t>(y) * b.width * 4], static_cast<std::size_t>(b.width) * 4);
    for (int x = 0; x < b.width; ++x)
      known[static_cast<std::size_t>(y + padding) * w + x + padding] = px[dst + x * 4 + 3] > 0;
  }
  struct Fill {
    std::size_t at;
    std::array<std::uint8_t, 3> rgb;
  };
  std::vector<Fill> fills;
  for (int pass = 0; pass < std::max(padding, 1); ++pass) {
    fills.clear();
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::size_t i = static_cast<std::size_t>(y) * w + x;
        if (known[i]) continue;
        unsigned sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            std::size_t j = static_cast<std::size_t>(ny) * w + nx;
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += px[j * 4 + c];
            ++n;
          }
        }
        if (n)
          fills.push_back({i, {static_cast<std::uint8_t>((sum[0] + n / 2) / n), static_cast<std::uint8_t>((sum[1] + n / 2) / n),
                               static_cast<std::uint8_t>((sum[2] + n / 2) / n)}});
      }
    }
    for (const Fill& f : fills) {
      std::copy(f.rgb.begin(), f.rgb.end(), &px[f.at * 4]);
      known[f.at] = 1;
    }
  }
  return px;
}

}  // namespace

Atlas buildAtlas(const std::vector<const Bitmap*>& bitmaps, int maxSide, int padding) {
  const std::size_t n = bitmaps.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Tallest first keeps shelves full; the index breaks ties so the output never varies.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (bitmaps[a]->height != bitmaps[b]->height) return bitmaps[a]->height > bitmaps[b]->height;
    return bitmaps[a]->width > bitmaps[b]->width;
  });

  struct Shelf {
    int y, height, used;
  };
  struct Sheet {
    std::vector<Shelf> shelves;
    int usedHeight = 0, width = 0, height = 0;
    bool solo = false;
  };
  std::vector<Sheet> sheets;
  Atlas atlas;
  atlas.placed.resize(n);
  std::vector<std::array<int, 3>> cells(n);  // page, x, y of the padded cell

  for (std::size_t i : order) {
    const int cw = bitmaps[i]->width + 2 * padding, ch = bitmaps[i]->height + 2 * padding;
    int page = -1, cx = 0, cy = 0;
    if (cw > maxSide || ch > maxSide) {
      sheets.push_back({{}, ch, 0, 0, true});
      page = static_cast<int>(sheets.size()) - 1;
    }
    // First shelf with room, on any page...
    for (std::size_t p = 0; page < 0 && p < sheets.size(); ++p) {
      if (sheets[p].solo) continue;
      for (Shelf& s : sheets[p].shelves) {
        if (ch <= s.height && s.used + cw <= maxSide) {
          page = static_cast<int>(p);
          cx = s.used;
          cy = s.y;
          s.used += cw;
          break;
        }
      }
    }
    // ...else a new shelf on the first page with height left, else a new page.
    for (std::size_t p = 0; page < 0 && p <= sheets.size(); ++p) {
      if (p == sheets.size()) sheets.emplace_back();
      Sheet& sh = sheets[p];
      if (sh.solo || sh.usedHeight + ch > maxSide) continue;
      sh.shelves.push_back({sh.usedHeight, ch, cw});
      page = static_cast<int>(p);
      cy = sh.usedHeight;
      sh.usedHeight += ch;
    }
    Sheet& sh = sheets[page];
    sh.width = std::max(sh.width, cx + cw);
    sh.height = std::max(sh.height, cy + ch);
    cells[i] = {page, cx, cy};
    atlas.placed[i] = {page, cx + padding, cy + padding, bitmaps[i]->width, bitmaps[i]->height};
  }

  for (const Sheet& sh : sheets) {
    Page pg;
    pg.width = sh.width;
    pg.height = sh.height;
    pg.rgba.assign(static_cast<std::size_t>(pg.width) * pg.height * 4, 0);
    atlas.pages.push_back(std::move(pg));
  }
  for (std::size_t i = 0; i < n; ++i) {
    Page& pg = atlas.pages[cells[i][0]];
    const int cw = bitmaps[i]->width + 2 * padding, ch = bitmaps[i]->height + 2 * padding;
    std::vector<std::uint8_t> cell = padAndBleed(*bitmaps[i], padding);
    for (int y = 0; y < ch; ++y)
      std::memcpy(&pg.rgba[(static_cast<std::size_t>(cells[i][2] + y) * pg.width + cells[i][1]) * 4],
                  &cell[static_cast<std::size_t>(y) * cw * 4], static_cast<std::size_t>(cw) * 4);
  }
  return atlas;
}

void writePng(const std::filesystem::path& file, const Page& page) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(page.width);
  img.height = static_cast<png_uint_32>(page.height);
  // 8-bit RGBA in libpng's simplified API is straight alpha, which is what the pages hold.
  img.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&img, file.c_str(), 0, page.rgba.data(), 0, nullptr))
    throw CookError(file.string() + ": cannot write the PNG: " + img.message);
}

}  // namespace artcook
