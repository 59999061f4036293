#include "runtime/sdl/SoftBlend.h"

#include <cstdint>

namespace gq::softblend {

namespace {

using u32 = std::uint32_t;

// x / 255 for any x up to 255 · 255, without a division.
inline u32 div255(u32 x) { return (x + 1 + (x >> 8)) >> 8; }

// The loops below are written so that the compiler turns them into vector code; on x86-64 a
// second build of each for AVX2 is picked at run time where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GQ_BLEND_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GQ_BLEND_CLONES
#endif

// ARGB over XRGB at full strength: SDL's MMX blitter. Each channel, the alpha's own included
// (whose source weight is 255), is (s·w >> 8) + (d·(255 − a) >> 8).
template <bool under>
GQ_BLEND_CLONES void plainArgb(const u32* __restrict s, u32* __restrict d, int n, u32 fill) {
  for (int i = 0; i < n; ++i) {
    const u32 sp = s[i], dp = under ? fill : d[i], a = sp >> 24, na = 255 - a;
    const u32 r = (((sp >> 16 & 255) * a) >> 8) + (((dp >> 16 & 255) * na) >> 8);
    const u32 g = (((sp >> 8 & 255) * a) >> 8) + (((dp >> 8 & 255) * na) >> 8);
    const u32 b = (((sp & 255) * a) >> 8) + (((dp & 255) * na) >> 8);
    const u32 al = ((a * 255) >> 8) + (((dp >> 24) * na) >> 8);
    const u32 mixed = al << 24 | r << 16 | g << 8 | b;
    d[i] = a == 0 ? dp : a == 255 ? sp : mixed;
  }
}

// ABGR over XRGB at full strength: SDL's blitter for swapped red and blue, which mixes red and
// blue packed in one word (a borrow between them included) and the green on its own.
template <bool under>
GQ_BLEND_CLONES void plainAbgr(const u32* __restrict s, u32* __restrict d, int n, u32 fill) {
  for (int i = 0; i < n; ++i) {
    const u32 sp = s[i], dp = under ? fill : d[i], a = sp >> 24;
    u32 s1 = sp & 0xff00ff;
    s1 = (s1 >> 16) | (s1 << 16);
    const u32 sg = sp & 0xff00;
    const u32 d1 = (dp & 0xff00ff) + (((s1 - (dp & 0xff00ff)) * a) >> 8);
    const u32 dg = (dp & 0xff00) + (((sg - (dp & 0xff00)) * a) >> 8);
    const u32 da = a + (((dp >> 24) * (a ^ 0xff)) >> 8);
    const u32 mixed = (d1 & 0xff00ff) | (dg & 0xff00) | da << 24;
    const u32 opaque = 0xff000000u | sg | (s1 & 0xffffffu);
    d[i] = a == 0 ? dp : a == 255 ? opaque : mixed;
  }
}

// Either over XRGB tinted or fainter: SDL's generic blitter. `abgr` says where red and blue are.
template <bool abgr, bool under>
GQ_BLEND_CLONES void modulated(const u32* __restrict s, u32* __restrict d, int n, u32 mr, u32 mg, u32 mb, u32 ma,
                               u32 fill) {
  for (int i = 0; i < n; ++i) {
    const u32 sp = s[i], dp = under ? fill : d[i];
    u32 sr = abgr ? sp & 255 : sp >> 16 & 255, sg = sp >> 8 & 255, sb = abgr ? sp >> 16 & 255 : sp & 255;
    u32 sa = sp >> 24;
    sr = div255(sr * mr);
    sg = div255(sg * mg);
    sb = div255(sb * mb);
    sa = div255(sa * ma);
    // Multiplying by an alpha of 255 and dividing by 255 changes nothing: SDL skips it.
    sr = div255(sr * sa);
    sg = div255(sg * sa);
    sb = div255(sb * sa);
    const u32 na = 255 - sa;
    const u32 r = sr + div255((dp >> 16 & 255) * na), g = sg + div255((dp >> 8 & 255) * na),
              b = sb + div255((dp & 255) * na);
    d[i] = r << 16 | g << 8 | b;
  }
}

template <bool under>
void rows(const void* src, int srcPitch, bool abgr, void* dst, int dstPitch, int w, int h, Uint8 r, Uint8 g, Uint8 b,
          Uint8 a, u32 fill) {
  const bool plain = (r & g & b & a) == 255;
  for (int y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const u32*>(static_cast<const Uint8*>(src) + static_cast<std::ptrdiff_t>(y) * srcPitch);
    auto* d = reinterpret_cast<u32*>(static_cast<Uint8*>(dst) + static_cast<std::ptrdiff_t>(y) * dstPitch);
    if (plain)
      abgr ? plainAbgr<under>(s, d, w, fill) : plainArgb<under>(s, d, w, fill);
    else if (abgr)
      modulated<true, under>(s, d, w, r, g, b, a, fill);
    else
      modulated<false, under>(s, d, w, r, g, b, a, fill);
  }
}

}  // namespace

bool handles(Uint32 srcFormat, Uint32 dstFormat) {
#if defined(__x86_64__)
  return dstFormat == SDL_PIXELFORMAT_RGB888 &&
         (srcFormat == SDL_PIXELFORMAT_ARGB8888 || srcFormat == SDL_PIXELFORMAT_ABGR8888);
#else
  (void)srcFormat;
  (void)dstFormat;
  return false;
#endif
}

void blend(const void* src, int srcPitch, Uint32 srcFormat, void* dst, int dstPitch, int w, int h, Uint8 r, Uint8 g,
           Uint8 b, Uint8 a, const Uint32* under) {
  const bool abgr = srcFormat == SDL_PIXELFORMAT_ABGR8888;
  if (under)
    rows<true>(src, srcPitch, abgr, dst, dstPitch, w, h, r, g, b, a, *under);
  else
    rows<false>(src, srcPitch, abgr, dst, dstPitch, w, h, r, g, b, a, 0);
}

}  // namespace gq::softblend
