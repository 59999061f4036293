#include "Raster.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <cairo.h>
#include <librsvg/rsvg.h>

namespace artcook {
namespace {

// A probe larger than this on a side means a filter region that never ends, not real art.
constexpr int kMaxSide = 12000;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, HandleDeleter>;

std::string takeMessage(GError* err) {
  std::string msg = err ? err->message : "unknown error";
  if (err) g_error_free(err);
  return msg;
}

Handle load(const PictureSource& source, const std::filesystem::path& baseFile) {
  GInputStream* stream = g_memory_input_stream_new_from_data(source.svg.data(), static_cast<gssize>(source.svg.size()), nullptr);
  GFile* base = g_file_new_for_path(std::filesystem::absolute(baseFile).c_str());
  GError* err = nullptr;
  // Our own art: no need for the limits that protect against hostile files.
  RsvgHandle* h = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAG_UNLIMITED, nullptr, &err);
  g_object_unref(stream);
  g_object_unref(base);
  if (!h) throw CookError(source.where + ": librsvg cannot read it: " + takeMessage(err));
  rsvg_handle_set_dpi(h, 96);
  return Handle(h);
}

// Draws the design-unit rectangle starting at (ox, oy) into a w x h surface at scale s.
Surface render(RsvgHandle* h, const PictureSource& source, const RsvgRectangle& viewBox, double s,
               double ox, double oy, int w, int hgt) {
  Surface surf(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, hgt));
  if (cairo_surface_status(surf.get()) != CAIRO_STATUS_SUCCESS)
    throw CookError(source.where + ": cannot make a " + std::to_string(w) + "x" + std::to_string(hgt) + " surface");
  cairo_t* cr = cairo_create(surf.get());
  cairo_scale(cr, s, s);
  cairo_translate(cr, -ox, -oy);
  GError* err = nullptr;
  // The viewport equals the document's viewBox, so user units map one to one onto cairo's.
  bool ok = rsvg_handle_render_document(h, cr, &viewBox, &err);
  cairo_destroy(cr);
  if (!ok) throw CookError(source.where + ": librsvg cannot draw it: " + takeMessage(err));
  cairo_surface_flush(surf.get());
  return surf;
}

struct PixelBox {
  int x0 = std::numeric_limits<int>::max(), y0 = std::numeric_limits<int>::max(), x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};

// The pixels with any coverage at all: faint blur tails are part of the picture.
PixelBox inkBox(cairo_surface_t* s) {
  PixelBox box;
  const unsigned char* data = cairo_image_surface_get_data(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      if (row[x] >> 24) {
        box.x0 = std::min(box.x0, x);
        box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y);
        box.y1 = std::max(box.y1, y);
      }
    }
  }
  return box;
}

// The w x h pixels from (left, top) of what a scale drew, in straight RGBA bytes: transparent
// where they fall outside the inked box it kept.
Bitmap straighten(const Drawing& d, int left, int top, int w, int h) {
  Bitmap b;
  b.width = w;
  b.height = h;
  b.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
  left -= d.x0;
  top -= d.y0;
  for (int y = 0; y < h; ++y) {
    if (top + y < 0 || top + y >= d.height) continue;
    const std::uint32_t* row = &d.argb[static_cast<std::size_t>(top + y) * d.width];
    std::uint8_t* out = &b.rgba[static_cast<std::size_t>(y) * w * 4];
    for (int x = 0; x < w; ++x, out += 4) {
      if (left + x < 0 || left + x >= d.width) continue;
      std::uint32_t v = row[left + x];
      unsigned a = v >> 24;
      if (a == 0) continue;
      auto un = [a](unsigned c) { return static_cast<std::uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
      out[0] = un((v >> 16) & 255);
      out[1] = un((v >> 8) & 255);
      out[2] = un(v & 255);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return b;
}

// The inked box of a probe, kept: everything outside it is transparent.
void keepInk(Drawing& d, cairo_surface_t* s, const PixelBox& box) {
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  d.x0 = box.x0;
  d.y0 = box.y0;
  d.width = box.x1 - box.x0 + 1;
  d.height = box.y1 - box.y0 + 1;
  d.argb.resize(static_cast<std::size_t>(d.width) * d.height);
  for (int y = 0; y < d.height; ++y)
    std::memcpy(&d.argb[static_cast<std::size_t>(y) * d.width],
                data + static_cast<std::ptrdiff_t>(box.y0 + y) * stride + static_cast<std::ptrdiff_t>(box.x0) * 4,
                static_cast<std::size_t>(d.width) * 4);
}

}  // namespace

double boundsGrid(const std::vector<double>& scales) {
  for (int u = 1; u <= 100; ++u) {
    bool whole = std::all_of(scales.begin(), scales.end(),
                             [u](double s) { return std::abs(u * s - std::round(u * s)) < 1e-9; });
    if (whole) return u;
  }
  return 1;
}

Extent measure(const PictureSource& source, const std::filesystem::path& baseFile) {
  Handle handle = load(source, baseFile);
  RsvgHandle* h = handle.get();
  gboolean hasW, hasH, hasVb;
  RsvgLength lw, lh;
  RsvgRectangle viewBox;
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasVb, &viewBox);
  if (!hasVb) throw CookError(source.where + ": picture document without a viewBox");

  // librsvg's ink rectangle leaves out filter effects, so it is only where to start looking:
  // drawAtScale renders with a margin around it and widens the margin while anything touches the
  // edge. librsvg 2.54 reports the ink relative to the viewport's corner whatever its x and y, so
  // measure in a viewport at (0, 0) and shift back to user units.
  RsvgRectangle ink, logical, atOrigin{0, 0, viewBox.width, viewBox.height};
  GError* err = nullptr;
  if (!rsvg_handle_get_geometry_for_layer(h, nullptr, &atOrigin, &ink, &logical, &err))
    throw CookError(source.where + ": librsvg cannot measure it: " + takeMessage(err));
  Extent e;
  e.viewBox = {viewBox.x, viewBox.y, viewBox.width, viewBox.height};
  e.ink = {ink.x + viewBox.x, ink.y + viewBox.y, ink.width, ink.height};
  e.empty = ink.width <= 0 && ink.height <= 0;
  return e;
}

Drawing drawAtScale(const PictureSource& source, const std::filesystem::path& baseFile, const Extent& extent,
                       const std::vector<double>& scales, std::size_t k) {
  Drawing out;
  if (extent.empty) return out;
  Handle handle = load(source, baseFile);
  RsvgHandle* h = handle.get();
  const RsvgRectangle viewBox{extent.viewBox[0], extent.viewBox[1], extent.viewBox[2], extent.viewBox[3]};
  const RsvgRectangle ink{extent.ink[0], extent.ink[1], extent.ink[2], extent.ink[3]};

  const double s = scales[k];
  // Enough for a filter with the default region (10 % around the shape) at the first try.
  double margin = std::max(4.0, 0.125 * std::max(ink.width, ink.height));
  for (;;) {
    // On whole pixels of this scale, so the bitmap can be cut from it at the snapped bounds.
    double ox = std::floor((ink.x - margin) * s) / s, oy = std::floor((ink.y - margin) * s) / s;
    int w = static_cast<int>(std::ceil((ink.x + ink.width + margin - ox) * s));
    int hgt = static_cast<int>(std::ceil((ink.y + ink.height + margin - oy) * s));
    if (w > kMaxSide || hgt > kMaxSide)
      throw CookError(source.where + ": the picture spreads over more than " + std::to_string(kMaxSide) +
                      " pixels; is a filter region unbounded?");
    Surface probe = render(h, source, viewBox, s, ox, oy, w, hgt);
    PixelBox box = inkBox(probe.get());
    if (box.empty()) return out;
    if (box.x0 > 0 && box.y0 > 0 && box.x1 < w - 1 && box.y1 < hgt - 1) {
      out.ox = ox;
      out.oy = oy;
      keepInk(out, probe.get(), box);
      return out;
    }
    margin *= 2;
  }
}

std::optional<Picture> assemble(const std::vector<Drawing>& drawings, const std::vector<double>& scales) {
  double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  double hi[2] = {-lo[0], -lo[1]};
  for (std::size_t k = 0; k < scales.size(); ++k) {
    const Drawing& d = drawings[k];
    if (d.width == 0) continue;
    const double s = scales[k];
    lo[0] = std::min(lo[0], d.ox + d.x0 / s);
    lo[1] = std::min(lo[1], d.oy + d.y0 / s);
    hi[0] = std::max(hi[0], d.ox + (d.x0 + d.width) / s);
    hi[1] = std::max(hi[1], d.oy + (d.y0 + d.height) / s);
  }
  if (!(lo[0] < hi[0] && lo[1] < hi[1])) return std::nullopt;

  Picture pic;
  double u = boundsGrid(scales);
  double x0 = std::floor(lo[0] / u + 1e-6) * u, y0 = std::floor(lo[1] / u + 1e-6) * u;
  double x1 = std::ceil(hi[0] / u - 1e-6) * u, y1 = std::ceil(hi[1] / u - 1e-6) * u;
  pic.bounds[0] = x0;
  pic.bounds[1] = y0;
  pic.bounds[2] = x1 - x0;
  pic.bounds[3] = y1 - y0;
  for (std::size_t k = 0; k < scales.size(); ++k) {
    const double s = scales[k];
    int w = static_cast<int>(std::lround((x1 - x0) * s)), hgt = static_cast<int>(std::lround((y1 - y0) * s));
    const Drawing& d = drawings[k];
    if (d.width == 0) {  // drew nothing at this scale (but did at another)
      pic.bitmaps.push_back({w, hgt, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * hgt * 4, 0)});
      continue;
    }
    int left = static_cast<int>(std::lround((x0 - d.ox) * s)), top = static_cast<int>(std::lround((y0 - d.oy) * s));
    pic.bitmaps.push_back(straighten(d, left, top, w, hgt));
  }
  return pic;
}

namespace {

template <typename T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T>
T take(const std::string& bytes, std::size_t& at) {
  T v{};
  if (bytes.size() - at < sizeof v) throw CookError("a worker's result is cut short");
  std::memcpy(&v, bytes.data() + at, sizeof v);
  at += sizeof v;
  return v;
}

}  // namespace

std::string toBytes(const Extent& e) {
  std::string out;
  for (double v : e.viewBox) put(out, v);
  for (double v : e.ink) put(out, v);
  put(out, static_cast<std::uint8_t>(e.empty));
  return out;
}

Extent extentFromBytes(const std::string& bytes) {
  Extent e;
  std::size_t at = 0;
  for (double& v : e.viewBox) v = take<double>(bytes, at);
  for (double& v : e.ink) v = take<double>(bytes, at);
  e.empty = take<std::uint8_t>(bytes, at) != 0;
  return e;
}

std::string toBytes(const Drawing& d) {
  std::string out;
  put(out, d.ox);
  put(out, d.oy);
  for (int v : {d.x0, d.y0, d.width, d.height}) put(out, static_cast<std::int32_t>(v));
  out.append(reinterpret_cast<const char*>(d.argb.data()), d.argb.size() * sizeof(std::uint32_t));
  return out;
}

Drawing drawingFromBytes(const std::string& bytes) {
  Drawing d;
  std::size_t at = 0;
  d.ox = take<double>(bytes, at);
  d.oy = take<double>(bytes, at);
  d.x0 = take<std::int32_t>(bytes, at);
  d.y0 = take<std::int32_t>(bytes, at);
  d.width = take<std::int32_t>(bytes, at);
  d.height = take<std::int32_t>(bytes, at);
  const std::size_t pixels = static_cast<std::size_t>(std::max(0, d.width)) * std::max(0, d.height);
  if (d.width < 0 || d.height < 0 || bytes.size() - at != pixels * sizeof(std::uint32_t))
    throw CookError("a worker's drawing has the wrong size");
  d.argb.resize(pixels);
  std::memcpy(d.argb.data(), bytes.data() + at, pixels * sizeof(std::uint32_t));
  return d;
}

std::optional<Picture> rasterize(const PictureSource& source, const std::filesystem::path& baseFile,
                                 const std::vector<double>& scales) {
  const Extent extent = measure(source, baseFile);
  std::vector<Drawing> drawings;
  for (std::size_t k = 0; k < scales.size(); ++k) drawings.push_back(drawAtScale(source, baseFile, extent, scales, k));
  return assemble(drawings, scales);
}

}  // namespace artcook
