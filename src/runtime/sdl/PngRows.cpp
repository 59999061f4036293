#include "runtime/sdl/PngRows.h"

#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#include <vector>

namespace gq::pngrows {

namespace {

void readData(png_structp png, png_bytep out, png_size_t n) {
  auto* rw = static_cast<SDL_RWops*>(png_get_io_ptr(png));
  if (SDL_RWread(rw, out, 1, n) != n) png_error(png, "short read");
}

// libpng's errors end in a jump back to the reader; its warnings are of no use to a player.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// The reading itself, in a function of its own holding nothing that a jump back would leave
// undestroyed: `row` and the row's room belong to the caller. With `row` null, only the header
// is read into `head`; else the rows are, of a picture of `head`'s size.
bool readRows(SDL_RWops* rw, png_structp png, png_infop info, unsigned char* room,
              const std::function<void(int, const unsigned char*)>* row, Header& head) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, rw, readData);
  png_read_info(png, info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
  if (depth != 8 || colour != PNG_COLOR_TYPE_RGBA || interlace != PNG_INTERLACE_NONE || w == 0 || h == 0 ||
      w > (1u << 15) || h > (1u << 15))
    return false;
  if (!row) {
    head = {static_cast<int>(w), static_cast<int>(h), SDL_PIXELFORMAT_RGBA32};
    return true;
  }
  if (static_cast<int>(w) != head.w || static_cast<int>(h) != head.h) return false;
  for (png_uint_32 y = 0; y < h; ++y) {
    png_read_row(png, room, nullptr);
    (*row)(static_cast<int>(y), room);
  }
  return true;
}

bool run(SDL_RWops* rw, const std::function<void(int, const unsigned char*)>* row, Header& head) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  std::vector<unsigned char> room(row ? static_cast<std::size_t>(head.w) * 4 : 0);
  const bool ok = readRows(rw, png, info, room.data(), row, head);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

bool readable(SDL_RWops* rw, Header& head) {
  const Sint64 at = SDL_RWtell(rw);
  const bool ok = run(rw, nullptr, head);
  SDL_RWseek(rw, at, RW_SEEK_SET);
  return ok;
}

bool read(SDL_RWops* rw, const Header& head, const std::function<void(int y, const unsigned char* pixels)>& row) {
  Header size = head;
  return head.w > 0 && head.h > 0 && run(rw, &row, size);
}

SDL_Surface* decodeWhole(SDL_RWops* rw) { return rw ? IMG_Load_RW(rw, 1) : nullptr; }

}  // namespace gq::pngrows
