#pragma once
// Drawing onto SDL's software renderer's frame around SDL itself, where our own loops give the
// same pixels sooner (runtime/sdl/SoftBlend.h). They work on textures whose pixels can be read
// (streaming ones: on the software renderer they are its own surfaces, locked at no cost) and
// leave everything else to SDL, saying so.

#include <cstdint>

#include <SDL.h>

namespace gq::softframe {

// Room for a picture stretched before it is blended, kept from one picture to the next while
// it is small (a picture changing size at every frame would otherwise have its room made and
// cleared at every frame).
class Scratch {
 public:
  Scratch() = default;
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch();
  // A surface of `format` with room for w × h pixels at its top left; hand it back when done.
  SDL_Surface* take(int w, int h, Uint32 format);
  void give(SDL_Surface* s);
  // Lets the room go once nothing has been stretched for a few seconds (`now` in ms, on any
  // steady clock); whether some is still kept.
  bool releaseIdle(std::uint64_t now);

 private:
  SDL_Surface* kept_ = nullptr;
  std::uint64_t givenAt_ = 0, now_ = 0;
};

// Draws `isrc` of `tex` onto `frame`, the surface the renderer `r` draws on while no texture is
// its target, over `idst` in the viewport and within `clip` (in the viewport's units; none for
// all of it), blended with the colour and alpha modulation `c`, at its own size or stretched:
// as SDL_RenderCopy would, pixel for pixel. With `under`, the frame is taken to hold that pixel
// wherever the picture is drawn (a fill the picture covers, not made). False, with nothing
// drawn, for a texture or a frame it does not take.
bool blend(SDL_Renderer* r, SDL_Surface* frame, SDL_Texture* tex, const SDL_Rect& isrc, const SDL_Rect& idst,
           const SDL_Rect* clip, SDL_Color c, Scratch& scratch, const Uint32* under = nullptr);

// Whether `r` is SDL's software renderer, the one whose frame and textures the functions here
// draw on and read.
bool drawsInSoftware(SDL_Renderer* r);

// The formats of the pictures whose pixels are read here: alpha in the top byte.
bool readableFormat(Uint32 format);

// A texture of `s`'s pixels: on the software renderer (`readable`), for a surface whose alpha is
// in its top byte, a streaming one the functions here can read; else SDL's own.
SDL_Texture* textureOf(SDL_Renderer* r, SDL_Surface* s, bool readable);

// A streaming ARGB texture holding `rect` of `src` stretched to `w` × `h` pixels, as the software
// renderer draws it into a target texture (smoothed: a linear stretch in the picture's own
// format, then made ARGB; else SDL's scaled blit); null when `src` cannot be read.
SDL_Texture* stretchedCopy(SDL_Renderer* r, SDL_Texture* src, const SDL_Rect& rect, int w, int h);

}  // namespace gq::softframe
