#pragma once
// Pictures blended onto the software renderer's frame by loops of our own that give exactly the
// pixels SDL 2's software blitters give for the same copy, in a fraction of their time: SDL
// blends one pixel at a time, and a picture drawn fainter or tinted (a shadow, a fading pop-up)
// goes through its generic blitter, three times slower still. The rules are SDL's own, as its
// blitter for each pair of formats computes them, rounding included:
//
// - a picture at full strength with its own alpha (SDL's MMX blitter on x86-64, and its
//   blitter for pictures whose red and blue are swapped): each colour is mixed as
//   (s·a >> 8) + (d·(255 − a) >> 8), or d + ((s − d)·a >> 8) over red and blue packed together;
//   a pixel with no alpha leaves the frame as it was, an opaque one is copied;
// - a picture tinted or drawn fainter (SDL's generic blitter): the colour is multiplied by the
//   tint and the alpha by the strength, each divided by 255, the colour by the alpha, then
//   mixed as s + d·(255 − a) / 255.
//
// Only the frame's format SDL's software renderer has in a window on X11 and the dummy driver
// (XRGB, 32 bits a pixel) is drawn here, from pictures with their alpha in the top byte; any
// other pair is left to SDL, as are other processors, where SDL picks other blitters.

#include <SDL.h>

namespace gq::softblend {

// Whether a picture of `srcFormat` drawn over a frame of `dstFormat` is drawn here.
bool handles(Uint32 srcFormat, Uint32 dstFormat);

// Blends `w` × `h` pixels of `src` (pitches in bytes) over `dst` with SDL's blend mode BLEND,
// the colour multiplied by (r, g, b) and the alpha by `a`, as SDL_BlitSurface would with those
// modulations set. The formats must be a pair `handles` takes. With `under`, `dst` is taken to
// hold that pixel everywhere (a fill just made, or about to be) and is not read.
void blend(const void* src, int srcPitch, Uint32 srcFormat, void* dst, int dstPitch, int w, int h, Uint8 r, Uint8 g,
           Uint8 b, Uint8 a, const Uint32* under = nullptr);

}  // namespace gq::softblend
