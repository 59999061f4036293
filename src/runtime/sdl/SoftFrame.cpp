#include "runtime/sdl/SoftFrame.h"

#include <cstddef>

#include "runtime/sdl/SoftBlend.h"

namespace gq::softframe {

namespace {

constexpr std::size_t kScratchKept = 256u << 10;  // a stretched picture's room kept up to this
constexpr std::uint64_t kScratchIdleMs = 5000;     // and for so long after its last use

// A streaming texture, blended, whose pixels our loops take onto `frame`.
bool readable(SDL_Texture* tex, const SDL_Surface* frame, Uint32& format, int& w, int& h) {
  int access;
  SDL_BlendMode mode;
  return tex && SDL_QueryTexture(tex, &format, &access, &w, &h) == 0 && access == SDL_TEXTUREACCESS_STREAMING &&
         SDL_GetTextureBlendMode(tex, &mode) == 0 && mode == SDL_BLENDMODE_BLEND &&
         softblend::handles(format, frame->format->format);
}

// `src` (of `pixels`) blended at its own size with its top left at `at`, as SDL_BlitSurface does:
// what lies outside `area` (the surface's clip) is cut off, the picture's part moving with it.
void blendAt(const Uint8* pixels, int pitch, Uint32 format, SDL_Rect src, SDL_Point at, SDL_Surface* frame,
             const SDL_Rect& area, SDL_Color c, const Uint32* under) {
  const SDL_Rect dst{at.x, at.y, src.w, src.h};
  SDL_Rect shown;
  if (!SDL_IntersectRect(&dst, &area, &shown)) return;
  src = {src.x + shown.x - dst.x, src.y + shown.y - dst.y, shown.w, shown.h};
  const Uint8* from = pixels + static_cast<std::ptrdiff_t>(src.y) * pitch + src.x * 4;
  auto* to = static_cast<Uint8*>(frame->pixels) + static_cast<std::ptrdiff_t>(shown.y) * frame->pitch + shown.x * 4;
  softblend::blend(from, pitch, format, to, frame->pitch, shown.w, shown.h, c.r, c.g, c.b, c.a, under);
}

// What of a stretched picture shows within `clip`, as SDL's scaled blit cuts it: in fractions of
// pixels, then rounded (src, in the picture; dst, on the frame). False when nothing does.
bool cutStretched(int texW, int texH, const SDL_Rect& srcrect, const SDL_Rect& dstrect, const SDL_Rect& clip,
                  SDL_Rect& src, SDL_Rect& dst) {
  double sx0 = srcrect.x, sy0 = srcrect.y, sx1 = sx0 + srcrect.w, sy1 = sy0 + srcrect.h;
  double dx0 = dstrect.x, dy0 = dstrect.y, dx1 = dx0 + dstrect.w, dy1 = dy0 + dstrect.h;
  const double kw = static_cast<double>(dstrect.w) / srcrect.w, kh = static_cast<double>(dstrect.h) / srcrect.h;
  if (sx0 < 0) dx0 -= sx0 * kw, sx0 = 0;
  if (sx1 > texW) dx1 -= (sx1 - texW) * kw, sx1 = texW;
  if (sy0 < 0) dy0 -= sy0 * kh, sy0 = 0;
  if (sy1 > texH) dy1 -= (sy1 - texH) * kh, sy1 = texH;
  dx0 -= clip.x, dx1 -= clip.x, dy0 -= clip.y, dy1 -= clip.y;
  if (dx0 < 0) sx0 -= dx0 / kw, dx0 = 0;
  if (dx1 > clip.w) sx1 -= (dx1 - clip.w) / kw, dx1 = clip.w;
  if (dy0 < 0) sy0 -= dy0 / kh, dy0 = 0;
  if (dy1 > clip.h) sy1 -= (dy1 - clip.h) / kh, dy1 = clip.h;
  dx0 += clip.x, dx1 += clip.x, dy0 += clip.y, dy1 += clip.y;
  auto whole = [](double v) { return static_cast<int>(SDL_round(v)); };
  src = {whole(sx0), whole(sy0), whole(sx1 - sx0), whole(sy1 - sy0)};
  dst = {whole(dx0), whole(dy0), whole(dx1 - dx0), whole(dy1 - dy0)};
  const SDL_Rect tex{0, 0, texW, texH};
  SDL_IntersectRect(&tex, &src, &src);
  SDL_IntersectRect(&clip, &dst, &dst);
  return dst.w > 0 && dst.h > 0 && src.w > 0 && src.h > 0;
}

}  // namespace

Scratch::~Scratch() { SDL_FreeSurface(kept_); }

SDL_Surface* Scratch::take(int w, int h, Uint32 format) {
  if (kept_ && kept_->w >= w && kept_->h >= h && kept_->format->format == format) {
    SDL_Surface* s = kept_;
    kept_ = nullptr;
    return s;
  }
  return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
}

bool Scratch::releaseIdle(std::uint64_t now) {
  now_ = now;
  if (kept_ && givenAt_ + kScratchIdleMs <= now) {
    SDL_FreeSurface(kept_);
    kept_ = nullptr;
  }
  return kept_ != nullptr;
}

void Scratch::give(SDL_Surface* s) {
  if (!s) return;
  givenAt_ = now_;
  if (static_cast<std::size_t>(s->pitch) * s->h > kScratchKept || (kept_ && kept_->w * kept_->h >= s->w * s->h)) {
    SDL_FreeSurface(s);
    return;
  }
  SDL_FreeSurface(kept_);
  kept_ = s;
}

bool blend(SDL_Renderer* r, SDL_Surface* frame, SDL_Texture* tex, const SDL_Rect& isrc, const SDL_Rect& idst,
           const SDL_Rect* clip, SDL_Color c, Scratch& scratch, const Uint32* under) {
  Uint32 format;
  int tw, th;
  SDL_ScaleMode scaleMode;
  float sx, sy;
  SDL_RenderGetScale(r, &sx, &sy);
  const bool stretched = isrc.w != idst.w || isrc.h != idst.h;
  if (!readable(tex, frame, format, tw, th) || sx != 1 || sy != 1 || isrc.x < 0 || isrc.y < 0 || isrc.w <= 0 ||
      isrc.h <= 0 || isrc.x + isrc.w > tw || isrc.y + isrc.h > th ||
      (stretched && (SDL_GetTextureScaleMode(tex, &scaleMode) != 0 || scaleMode != SDL_ScaleModeLinear)))
    return false;
  // The renderer's clip: the clip moved into the viewport and cut to it, then to the surface.
  SDL_Rect vp;
  SDL_RenderGetViewport(r, &vp);
  SDL_Rect area = vp;
  if (clip) {
    const SDL_Rect moved{clip->x + vp.x, clip->y + vp.y, clip->w, clip->h};
    if (!SDL_IntersectRect(&vp, &moved, &area)) return true;
  }
  const SDL_Rect whole{0, 0, frame->w, frame->h};
  if (!SDL_IntersectRect(&area, &whole, &area)) return true;
  const SDL_Rect inView{0, 0, vp.w, vp.h};
  if (!SDL_HasIntersection(&idst, &inView)) return true;  // SDL draws nothing wholly outside the viewport
  const SDL_Rect dst{idst.x + vp.x, idst.y + vp.y, idst.w, idst.h};

  void* pixels;
  int pitch;
  SDL_RenderFlush(r);  // what SDL has still to draw comes first
  if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
  const bool lock = SDL_MUSTLOCK(frame);
  if (lock && SDL_LockSurface(frame) != 0) {
    SDL_UnlockTexture(tex);
    return false;
  }
  const auto* px = static_cast<const Uint8*>(pixels);
  bool drawn = true;
  if (!stretched) {
    blendAt(px, pitch, format, isrc, {dst.x, dst.y}, frame, area, c, under);
  } else if (SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(pixels, tw, th, 32, pitch, format)) {
    // Stretched, SDL cuts the picture to the clip first, unless it reaches beyond the surface's
    // edge: then the whole picture is stretched and what shows of it blended.
    const bool beyond = dst.x < 0 || dst.y < 0 || dst.x + dst.w > frame->w || dst.y + dst.h > frame->h;
    SDL_Rect from = isrc, to{0, 0, dst.w, dst.h};
    SDL_Point at{dst.x, dst.y};
    if (beyond || cutStretched(tw, th, isrc, dst, area, from, to)) {
      if (!beyond) at = {to.x, to.y};
      SDL_Surface* room = scratch.take(to.w, to.h, format);
      const SDL_Rect into{0, 0, to.w, to.h};
      if (room && SDL_SoftStretchLinear(in, &from, room, &into) == 0)
        blendAt(static_cast<const Uint8*>(room->pixels), room->pitch, format, into, at, frame, area, c, under);
      else
        drawn = false;
      scratch.give(room);
    }
    SDL_FreeSurface(in);
  } else {
    drawn = false;
  }
  if (lock) SDL_UnlockSurface(frame);
  SDL_UnlockTexture(tex);
  return drawn;
}

bool readableFormat(Uint32 format) { return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888; }

bool drawsInSoftware(SDL_Renderer* r) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SDL_Texture* textureOf(SDL_Renderer* r, SDL_Surface* s, bool readable) {
  const Uint32 format = s->format->format;
  if (!readable || !readableFormat(format)) return SDL_CreateTextureFromSurface(r, s);
  // The software renderer's textures are its surfaces: one that can be locked costs nothing more.
  SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
  if (t && SDL_UpdateTexture(t, nullptr, s->pixels, s->pitch) != 0) {
    SDL_DestroyTexture(t);
    t = nullptr;
  }
  return t;
}

SDL_Texture* stretchedCopy(SDL_Renderer* r, SDL_Texture* src, const SDL_Rect& rect, int w, int h) {
  Uint32 format;
  int access, tw, th;
  SDL_ScaleMode scaleMode;
  if (!src || SDL_QueryTexture(src, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
      !readableFormat(format) || SDL_GetTextureScaleMode(src, &scaleMode) != 0)
    return nullptr;
  SDL_Texture* copy = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!copy) return nullptr;
  void *from, *to;
  int fromPitch, toPitch;
  bool made = false;
  if (SDL_LockTexture(src, nullptr, &from, &fromPitch) == 0) {
    if (SDL_LockTexture(copy, nullptr, &to, &toPitch) == 0) {
      SDL_Surface* in = SDL_CreateRGBSurfaceWithFormatFrom(from, tw, th, 32, fromPitch, format);
      SDL_Surface* out = SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, toPitch, SDL_PIXELFORMAT_ARGB8888);
      SDL_Rect part = rect;
      if (in && out && scaleMode == SDL_ScaleModeNearest) {
        // Without smoothing SDL's own scaled blit is the one it draws a texture with.
        SDL_SetSurfaceBlendMode(in, SDL_BLENDMODE_NONE);
        made = SDL_BlitScaled(in, &part, out, nullptr) == 0;
      } else if (in && out && format == SDL_PIXELFORMAT_ARGB8888) {
        made = SDL_SoftStretchLinear(in, &part, out, nullptr) == 0;
      } else if (in && out) {
        if (SDL_Surface* mid = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {
          SDL_SetSurfaceBlendMode(mid, SDL_BLENDMODE_NONE);
          made = SDL_SoftStretchLinear(in, &part, mid, nullptr) == 0 && SDL_BlitSurface(mid, nullptr, out, nullptr) == 0;
          SDL_FreeSurface(mid);
        }
      }
      SDL_FreeSurface(in);
      SDL_FreeSurface(out);
      SDL_UnlockTexture(copy);
    }
    SDL_UnlockTexture(src);
  }
  if (!made) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  return copy;
}

}  // namespace gq::softframe
