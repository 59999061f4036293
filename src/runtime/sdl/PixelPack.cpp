#include "runtime/sdl/PixelPack.h"

#ifndef __EMSCRIPTEN__
#include <zstd.h>
#endif

namespace gq::pixelpack {

#ifndef __EMSCRIPTEN__

namespace {
// zstd's quickest level: on the art, several hundred megabytes a second each way, and about a
// sixth of the bytes kept.
constexpr int kLevel = 1;
}  // namespace

std::vector<unsigned char> pack(const void* from, std::size_t bytes) {
  std::vector<unsigned char> out(ZSTD_compressBound(bytes));
  const std::size_t got = ZSTD_compress(out.data(), out.size(), from, bytes, kLevel);
  if (ZSTD_isError(got)) return {};
  out.resize(got);
  out.shrink_to_fit();
  return out;
}

bool unpack(const std::vector<unsigned char>& packed, void* to, std::size_t bytes) {
  if (packed.empty()) return false;
  const std::size_t got = ZSTD_decompress(to, bytes, packed.data(), packed.size());
  return !ZSTD_isError(got) && got == bytes;
}

#else

std::vector<unsigned char> pack(const void*, std::size_t) { return {}; }
bool unpack(const std::vector<unsigned char>&, void*, std::size_t) { return false; }

#endif

}  // namespace gq::pixelpack
