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

namespace {

// A skyline of one page: the top edge of what is placed so far, as runs of equal height.
// Each picture goes where its top ends lowest (then leftmost), so short pictures fill the room
// beside and under tall ones instead of leaving a shelf's worth of empty space.
struct Skyline {
  struct Run {
    int x, y, width;
  };
  std::vector<Run> runs;
  int width, height;
  Skyline(int w, int h) : runs{{0, 0, w}}, width(w), height(h) {}

  // The lowest place for a w × h cell: {x, y}, or {-1, -1} when it does not fit.
  std::array<int, 2> find(int w, int h) const {
    std::array<int, 2> best{-1, -1};
    int bestTop = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      int x = runs[i].x;
      if (x + w > width) break;
      int y = 0, covered = 0;
      for (std::size_t j = i; j < runs.size() && covered < w; ++j) {
        y = std::max(y, runs[j].y);
        covered += runs[j].width;
      }
      if (covered < w || y + h > height) continue;
      if (best[0] < 0 || y + h < bestTop || (y + h == bestTop && x < best[0])) {
        best = {x, y};
        bestTop = y + h;
      }
    }
    return best;
  }

  void place(int x, int y, int w, int h) {
    std::vector<Run> out{{x, y + h, w}};
    for (const Run& r : runs) {
      int r0 = r.x, r1 = r.x + r.width;
      if (r0 < x) out.push_back({r0, r.y, std::min(r1, x) - r0});
      if (r1 > x + w) out.push_back({std::max(r0, x + w), r.y, r1 - std::max(r0, x + w)});
    }
    std::sort(out.begin(), out.end(), [](const Run& a, const Run& b) { return a.x < b.x; });
    runs.clear();
    for (const Run& r : out) {
      if (!runs.empty() && runs.back().y == r.y && runs.back().x + runs.back().width == r.x)
        runs.back().width += r.width;  // neighbours of equal height make one run
      else
        runs.push_back(r);
    }
  }
};

}  // namespace

namespace {

struct Sheet {
  Skyline sky;
  int width = 0, height = 0;
  bool solo = false;
};

// Packs the cells (in the given order) on pages `pageWidth` wide and `maxSide` high.
std::vector<Sheet> pack(const std::vector<std::array<int, 2>>& cellSize, const std::vector<std::size_t>& order,
                        int pageWidth, int maxSide, std::vector<std::array<int, 3>>& cells) {
  std::vector<Sheet> sheets;
  for (std::size_t i : order) {
    const int cw = cellSize[i][0], ch = cellSize[i][1];
    int page = -1, cx = 0, cy = 0;
    if (cw > maxSide || ch > maxSide) {
      sheets.push_back({Skyline(0, 0), 0, 0, true});
      page = static_cast<int>(sheets.size()) - 1;
    }
    for (std::size_t p = 0; page < 0 && p <= sheets.size(); ++p) {
      if (p == sheets.size()) sheets.push_back({Skyline(pageWidth, maxSide), 0, 0, false});
      Sheet& sh = sheets[p];
      if (sh.solo) continue;
      auto at = sh.sky.find(cw, ch);
      if (at[0] < 0) continue;
      sh.sky.place(at[0], at[1], cw, ch);
      page = static_cast<int>(p);
      cx = at[0];
      cy = at[1];
    }
    Sheet& sh = sheets[page];
    sh.width = std::max(sh.width, cx + cw);
    sh.height = std::max(sh.height, cy + ch);
    cells[i] = {page, cx, cy};
  }
  return sheets;
}

}  // namespace

Layout packAtlas(const std::vector<const Bitmap*>& bitmaps, int maxSide, int padding) {
  const std::size_t n = bitmaps.size();
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Tallest first packs best; the index breaks ties so the output never varies.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (bitmaps[a]->height != bitmaps[b]->height) return bitmaps[a]->height > bitmaps[b]->height;
    return bitmaps[a]->width > bitmaps[b]->width;
  });
  std::vector<std::array<int, 2>> cellSize(n);
  int widest = 1;
  for (std::size_t i = 0; i < n; ++i) {
    cellSize[i] = {bitmaps[i]->width + 2 * padding, bitmaps[i]->height + 2 * padding};
    if (cellSize[i][0] <= maxSide && cellSize[i][1] <= maxSide) widest = std::max(widest, cellSize[i][0]);
  }

  // Try page widths from the widest picture up, and keep the one that wastes the least: pages
  // are decoded whole at run time, so their area is memory and loading time.
  std::vector<std::array<int, 3>> cells(n), tryCells(n);
  std::vector<Sheet> sheets;
  long long bestArea = -1;
  for (int w = std::min(widest, maxSide);; w = std::min(maxSide, w + 32)) {
    std::vector<Sheet> trial = pack(cellSize, order, w, maxSide, tryCells);
    long long area = 0;
    for (const Sheet& sh : trial) area += static_cast<long long>(sh.width) * sh.height;
    if (bestArea < 0 || area < bestArea) {
      bestArea = area;
      sheets = std::move(trial);
      cells = tryCells;
    }
    if (w == maxSide) break;
  }
  Layout layout;
  layout.padding = padding;
  layout.placed.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    layout.placed[i] = {cells[i][0], cells[i][1] + padding, cells[i][2] + padding, bitmaps[i]->width, bitmaps[i]->height};
  for (const Sheet& sh : sheets) layout.pages.push_back({sh.width, sh.height});
  return layout;
}

Page drawPage(const Layout& layout, std::size_t page, const std::vector<const Bitmap*>& bitmaps) {
  const int padding = layout.padding;
  Page pg;
  pg.width = layout.pages[page].width;
  pg.height = layout.pages[page].height;
  pg.rgba.assign(static_cast<std::size_t>(pg.width) * pg.height * 4, 0);
  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    const Placed& at = layout.placed[i];
    if (at.page != static_cast<int>(page)) continue;
    const int cw = bitmaps[i]->width + 2 * padding, ch = bitmaps[i]->height + 2 * padding;
    const int cx = at.x - padding, cy = at.y - padding;
    std::vector<std::uint8_t> cell = padAndBleed(*bitmaps[i], padding);
    for (int y = 0; y < ch; ++y)
      std::memcpy(&pg.rgba[(static_cast<std::size_t>(cy + y) * pg.width + cx) * 4],
                  &cell[static_cast<std::size_t>(y) * cw * 4], static_cast<std::size_t>(cw) * 4);
  }
  return pg;
}

void writePng(const std::filesystem::path& file, const Page& page) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(page.width);
  img.height = static_cast<png_uint_32>(page.height);
  // 8-bit RGBA in libpng's simplified API is straight alpha, which is what the pages hold.
  img.format = PNG_FORMAT_RGBA;
  img.flags = PNG_IMAGE_FLAG_FAST;
  if (!png_image_write_to_file(&img, file.c_str(), 0, page.rgba.data(), 0, nullptr))
    throw CookError(file.string() + ": cannot write the PNG: " + img.message);
}

}  // namespace artcook
