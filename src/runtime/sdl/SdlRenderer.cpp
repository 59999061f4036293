#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/FarTriangles.h"
#include "runtime/sdl/DrawKinds.h"
#include "runtime/sdl/LookHash.h"
#include "runtime/sdl/SoftFrame.h"

#include <SDL_image.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace gq {

namespace {
constexpr std::size_t kTextCacheSize = 256;

constexpr std::size_t kTextCacheBytes = 1u << 20;
constexpr std::size_t kCopyBytes = 8u << 20;
constexpr SDL_Color kBackdrop{8, 10, 24, 255};  // under everything, where nothing is drawn
// How long after the last picture drawn from a copy a pixel off it is drawn again at its size.
constexpr std::uint64_t kSettleMs = 100;
}

SdlRenderer::SdlRenderer(SDL_Renderer* r, const ClipLibrary& clips, SdlText& text)
    : r_(r), clips_(clips), text_(text), sprites_(r, clips) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  white_ = SDL_CreateTextureFromSurface(r_, s);
  SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  software_ = softframe::drawsInSoftware(r_);
}

SdlRenderer::~SdlRenderer() {
  if (layer_) SDL_DestroyTexture(layer_);
  for (auto& [k, c] : copies_) SDL_DestroyTexture(c.tex);
  for (auto& [k, t] : textCache_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  if (white_) SDL_DestroyTexture(white_);
  for (auto& [k, t] : pictureTex_)
    if (t) SDL_DestroyTexture(t);
}

bool SdlRenderer::releaseHiddenPages() {
  const std::uint64_t now = ticks_(), steady = SdlText::nowMs();
  const bool fonts = text_.releaseIdle(steady);
  const bool room = scratch_.releaseIdle(steady);
  return sprites_.releaseHidden(now, lastWalk_, [this](const void* t) {
           flush();
           dropCopiesOf(t);
         }) ||
         fonts || room;
}

double SdlRenderer::redoIn() const {
  if (redo_.empty()) return -1;
  const std::uint64_t now = ticks_();
  return now >= redoAt_ ? 0 : static_cast<double>(redoAt_ - now);
}

void SdlRenderer::draw(const Stage& stage, int w, int h) {
  outW_ = w;
  outH_ = h;
  base_ = Affine::scale(w / Stage::kWidth, h / Stage::kHeight);
  pixelScale_ = std::max(base_.a, base_.d);
  if (w != bucketW_ || h != bucketH_ || sprites_.scale() == 0) {
    bucketW_ = w;
    bucketH_ = h;
    sprites_.useScale(chooseScale(stage), [this](const void* id) { dropCopiesOf(id); });
  }

  ++frameNo_;
  clips_stack_.clear();
  SDL_RenderSetClipRect(r_, nullptr);
  // Where the frame differs from the last one. Only a target that keeps its pixels between
  // frames (the software renderer's) can be drawn in part.
  Rect dirty{0, 0, static_cast<double>(w), static_cast<double>(h)};
  if (incremental_ && software_ && !fullNext_) dirty = changedArea(stage);
  else changedArea(stage);  // keeps the record of what shows up to date
  // What was drawn from copies a pixel off, once it has held still for a moment.
  redoing_ = {};
  if (!redo_.empty() && lastWalk_ >= redoAt_) {
    redoing_ = redo_;
    redo_ = {};
    dirty = dirty.united(redoing_);
  }
  releaseHiddenPages();
  std::vector<const DisplayObject*> roots;
  if (!wanted_.empty())
    for (std::size_t i = 0; i < stage.numChildren(); ++i) roots.push_back(stage.childAt(i));
  sprites_.cutWanted(wanted_, roots, lastWalk_);
  wanted_.clear();
  fullNext_ = false;
  cull_ = !(dirty.x <= 0 && dirty.y <= 0 && dirty.w >= w && dirty.h >= h);
  if (dirty.empty()) return;
  dirty_ = dirty;
  frame_ = nullptr;
  if (software_) {
    if (surfaceTarget_) frame_ = surfaceTarget_;
#if SDL_VERSION_ATLEAST(2, 0, 22)
    else if (SDL_Window* win = SDL_RenderGetWindow(r_))
      frame_ = SDL_GetWindowSurface(win);  // the surface the software renderer draws a window on
#endif
  }
  pushClip(dirty);
  // The backdrop under the changed area. Drawing directly, the fill waits for the first
  // picture: one that covers all of it is blended over the backdrop's colour instead.
  fillRect_ = clips_stack_.back();
  fillPending_ = true;
  if (frame_)
    fillPixel_ = SDL_MapRGBA(frame_->format, kBackdrop.r, kBackdrop.g, kBackdrop.b, 255);
  else
    settleFill();
  for (std::size_t i = 0; i < stage.numChildren(); ++i) {
    const DisplayObject* c = stage.childAt(i);
    node(*c, base_ * c->localMatrix(), 1, Tint{});
  }
  flush();
  settleFill();
  popClip();
}

void SdlRenderer::settleFill() {
  if (!fillPending_) return;
  fillPending_ = false;
  SDL_RenderSetClipRect(r_, &fillRect_);
  SDL_SetRenderDrawColor(r_, kBackdrop.r, kBackdrop.g, kBackdrop.b, 255);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_FRect fill{static_cast<float>(fillRect_.x), static_cast<float>(fillRect_.y), static_cast<float>(fillRect_.w),
                 static_cast<float>(fillRect_.h)};
  SDL_RenderFillRectF(r_, &fill);
  SDL_RenderSetClipRect(r_, clips_stack_.empty() ? nullptr : &clips_stack_.back());
}

// Every object's look (its place on the screen, opacity, picture, frame, text) and where it
// shows, compared with the last frame: the box around everything that moved, came or went.
void SdlRenderer::changedWalk(const DisplayObject& o, const Affine& m, double alpha, Rect& dirty,
                              std::uint64_t shownNow) {
  if (!o.visible || o.isMask()) return;
  alpha *= o.alpha;
  if (alpha <= 0.002) return;
  std::uint64_t h = lookhash::kSeed;
  lookhash::mixValues(h, m.a, m.b, m.c, m.d, m.tx, m.ty, alpha, static_cast<const void*>(o.mask()),
                      o.dropShadow.has_value(), o.glow.has_value());
  if (const DisplayObject* mk = o.mask()) {
    Affine mm = base_ * mk->worldMatrix();
    lookhash::mixValues(h, mm.a, mm.tx, mm.ty);
  }
  Rect own = o.contentBounds();
  lookhash::mixContent(h, o);
  if (auto* b = asBitmap(o)) {
    sprites_.shown(b->image, shownNow);
    if (sprites_.wanted(b->image)) wanted_.push_back(b->image);
  }
  Rect screen = own.empty() ? Rect{} : m.mapRect(own);
  if (!screen.empty()) {
    // Room for outlines, drop shadows and glows around what the object draws.
    const double pad = 14;
    screen = {screen.x - pad, screen.y - pad, screen.w + 2 * pad, screen.h + 2 * pad};
    auto it = seen_objects_.find(&o);
    if (it == seen_objects_.end()) {
      dirty = dirty.united(screen);
    } else {
      if (it->second.hash != h) dirty = dirty.united(screen).united(it->second.screen);
      it->second.visited = true;
    }
    seenNext_[&o] = {h, screen, false};
  }
  for (std::size_t i = 0; i < o.numChildren(); ++i) {
    const DisplayObject* c = o.childAt(i);
    changedWalk(*c, m * c->localMatrix(), alpha, dirty, shownNow);
  }
}

Rect SdlRenderer::changedArea(const Stage& stage) {
  const std::uint64_t shownNow = ticks_();
  lastWalk_ = shownNow;
  sprites_.newWalk();
  seenNext_.clear();
  seenNext_.reserve(seen_objects_.size() + 16);
  Rect dirty;
  for (std::size_t i = 0; i < stage.numChildren(); ++i) {
    const DisplayObject* c = stage.childAt(i);
    changedWalk(*c, base_ * c->localMatrix(), 1, dirty, shownNow);
  }
  for (auto& [o, seen] : seen_objects_)
    if (!seen.visited) dirty = dirty.united(seen.screen);  // gone since the last frame
  seen_objects_.swap(seenNext_);
  Rect screenRect{0, 0, static_cast<double>(outW_), static_cast<double>(outH_)};
  dirty = dirty.intersected(screenRect);
  if (dirty.empty()) return {};
  // Whole pixels, and a full frame when most of it changed anyway.
  Rect px{std::floor(dirty.x), std::floor(dirty.y), std::ceil(dirty.x + dirty.w) - std::floor(dirty.x),
          std::ceil(dirty.y + dirty.h) - std::floor(dirty.y)};
  if (px.w * px.h > 0.6 * outW_ * outH_) return screenRect;
  return px;
}

namespace {

// The largest on-screen size, in pixels per art unit, at which a picture shows. Pictures the
// art itself stretches (a veil drawn small and scaled up) ask for no detail and are left out:
// `artScale` is the scale from the nearest asset's root down to the picture.
void largestScale(const DisplayObject& o, const Affine& m, double artScale, double& out) {
  if (!o.visible) return;
  if (asBitmap(o) && artScale <= 1.5) out = std::max({out, m.scaleX(), m.scaleY()});
  for (std::size_t i = 0; i < o.numChildren(); ++i) {
    const DisplayObject* c = o.childAt(i);
    bool assetRoot = asClip(*c) && std::string_view(c->className()) != "Clip";
    double childArt = assetRoot ? 1.0 : artScale * std::max(std::abs(c->scaleX), std::abs(c->scaleY));
    largestScale(*c, m * c->localMatrix(), childArt, out);
  }
}

}  // namespace

// The smallest atlas that is sharp enough for what shows now (a tenth of upscaling is not
// seen), or the largest there is. Chosen when the output size changes, so a picture growing
// for a moment does not reload the atlas.
double SdlRenderer::chooseScale(const Stage& stage) const {
  double need = 0;
  for (std::size_t i = 0; i < stage.numChildren(); ++i)
    largestScale(*stage.childAt(i), base_ * stage.childAt(i)->localMatrix(), 1.0, need);
  if (need <= 0) need = pixelScale_;
  std::vector<double> scales = clips_.scales();
  std::sort(scales.begin(), scales.end());
  for (double s : scales)
    if (s >= need * 0.9) return s;
  return scales.empty() ? 1 : scales.back();
}

namespace {
// A mask that is a circle (the Cursed Time opening): its centre and radius in its own units.
bool circleMask(const DisplayObject& mk, Point& c, double& r) {
  auto* sh = asShape(mk);
  if (!sh || sh->fills.size() != 1 || sh->fills[0].kind != Shape::Fill::Circle) return false;
  c = {sh->fills[0].x, sh->fills[0].y};
  r = sh->fills[0].w;
  return true;
}
}  // namespace

void SdlRenderer::node(const DisplayObject& o, const Affine& m, double alpha, const Tint& tint, bool maskDone) {
  if (!o.visible || o.isMask()) return;
  if (alpha * o.alpha <= 0.002) return;

  bool clipped = false;
  if (const DisplayObject* mk = o.mask(); mk && !maskDone) {
    Point c;
    double r;
    if (circleMask(*mk, c, r)) {
      drawThroughCircle(o, m, alpha, tint, base_ * mk->worldMatrix(), c, r);
      return;
    }
    // Other masks are drawn as their bounding box on the screen: the board's are rectangles.
    Rect px = (base_ * mk->worldMatrix()).mapRect(mk->getBounds(mk));
    pushClip(px);
    clipped = true;
  }
  alpha *= o.alpha;

  if (o.dropShadow && !tint.solid) {
    const DropShadow& ds = *o.dropShadow;
    double rad = ds.angle * 3.14159265358979 / 180.0;
    Affine off = Affine::translate(ds.distance * std::cos(rad) * base_.a, ds.distance * std::sin(rad) * base_.d) * m;
    Tint shadow{ds.color.r, ds.color.g, ds.color.b, ds.alpha * std::min(1.0, ds.strength), true};
    for (std::size_t i = 0; i < o.numChildren(); ++i) {
      const DisplayObject* c = o.childAt(i);
      node(*c, off * c->localMatrix(), alpha, shadow);
    }
  }
  if (o.glow && !tint.solid) {
    // A glow as a ring of tinted copies around the object: cheap, and close to a blurred halo
    // at the sizes the game uses.
    const Glow& g = *o.glow;
    double rx = g.blurX / 3 * m.scaleX(), ry = g.blurY / 3 * m.scaleY();
    Tint halo{g.color.r, g.color.g, g.color.b, std::min(1.0, g.alpha * g.strength / 2), true};
    for (int k = 0; k < 8; ++k) {
      double t = k * 3.14159265358979 / 4;
      Affine off = Affine::translate(rx * std::cos(t), ry * std::sin(t)) * m;
      drawOwn(o, off, alpha, halo);
      for (std::size_t i = 0; i < o.numChildren(); ++i) {
        const DisplayObject* c = o.childAt(i);
        node(*c, off * c->localMatrix(), alpha, halo);
      }
    }
  }

  drawOwn(o, m, alpha, tint);
  for (std::size_t i = 0; i < o.numChildren(); ++i) {
    const DisplayObject* c = o.childAt(i);
    node(*c, m * c->localMatrix(), alpha, tint);
  }
  if (clipped) popClip();
}

void SdlRenderer::drawOwn(const DisplayObject& o, const Affine& m, double alpha, const Tint& tint) {
  if (cull_) {
    // Outside the part of the frame being drawn: nothing to do.
    Rect own = o.contentBounds();
    if (!own.empty()) {
      Rect screen = m.mapRect(own);
      const double pad = 14;
      Rect padded{screen.x - pad, screen.y - pad, screen.w + 2 * pad, screen.h + 2 * pad};
      if (padded.intersected(dirty_).empty()) return;
    }
  }
  if (auto* b = asBitmap(o)) {
    drawBitmap(*b, m, alpha, tint);
  } else if (auto* s = asShape(o)) {
    drawShape(*s, m, alpha, tint);
  } else if (auto* t = asText(o)) {
    drawText(*t, m, alpha, tint);
  }
}

// Draws `o` into a screen-sized texture, then shows that texture only inside the circle.
void SdlRenderer::drawThroughCircle(const DisplayObject& o, const Affine& m, double alpha, const Tint& tint,
                                    const Affine& maskMatrix, Point c, double r) {
  flush();
  if (!layer_ || layerW_ != outW_ || layerH_ != outH_) {
    if (layer_) SDL_DestroyTexture(layer_);
    layer_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    layerW_ = outW_;
    layerH_ = outH_;
    if (layer_) SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_BLEND);
  }
  if (!layer_) {
    node(o, m, alpha, tint, true);  // no room for a layer: unmasked is better than nothing
    return;
  }
  settleFill();  // before the layer becomes the target
  SDL_Texture* before = SDL_GetRenderTarget(r_);
  std::vector<SDL_Rect> clips = std::move(clips_stack_);
  clips_stack_.clear();
  SDL_SetRenderTarget(r_, layer_);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  SDL_RenderClear(r_);
  node(o, m, alpha, tint, true);
  flush();
  SDL_SetRenderTarget(r_, before);
  clips_stack_ = std::move(clips);
  if (!clips_stack_.empty()) SDL_RenderSetClipRect(r_, &clips_stack_.back());

  double rpx = r * std::max(maskMatrix.scaleX(), maskMatrix.scaleY());
  int n = std::clamp(static_cast<int>(rpx / 2), 24, 160);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  // The picture maps one to one onto the screen, so a point of the circle beyond the screen's
  // edge can be brought back onto it without distorting anything (and the texture's
  // coordinates must stay within it).
  auto vertex = [&](Point p) {
    Point q = maskMatrix.apply(p);
    q.x = std::clamp(q.x, 0.0, static_cast<double>(outW_));
    q.y = std::clamp(q.y, 0.0, static_cast<double>(outH_));
    v.push_back({{static_cast<float>(q.x), static_cast<float>(q.y)},
                 {255, 255, 255, 255},
                 {static_cast<float>(q.x / outW_), static_cast<float>(q.y / outH_)}});
  };
  vertex(c);
  for (int i = 0; i <= n; ++i) {
    double t = 2 * 3.14159265358979 * i / n;
    vertex({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  for (int i = 0; i < n; ++i) {
    idx.push_back(0);
    idx.push_back(1 + i);
    idx.push_back(2 + i);
  }
  SDL_RenderGeometry(r_, layer_, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

bool SdlRenderer::quad(SDL_Texture* tex, const Affine& m, const Rect& r, const SDL_FRect& src, SDL_Point texSize,
                       double alpha, const Tint& tint, SDL_Color base, const void* id) {
  copyUsed_ = false;
  double a = std::clamp(alpha * tint.a * base.a / 255.0, 0.0, 1.0);
  SDL_Color c = tint.solid ? SDL_Color{tint.r, tint.g, tint.b, 255}
                           : SDL_Color{static_cast<Uint8>(base.r * tint.r / 255), static_cast<Uint8>(base.g * tint.g / 255),
                                       static_cast<Uint8>(base.b * tint.b / 255), 255};
  c.a = static_cast<Uint8>(std::lround(a * 255));
  if (c.a == 0) return true;

  // Unrotated pictures are copied as rectangles: the renderers' blitters are much faster than
  // their triangle fillers. Anything turned or mirrored goes as two triangles.
  if (m.axisAligned() && m.a > 0 && m.d > 0) {
    flush();
    SDL_FRect dst{static_cast<float>(m.a * r.x + m.tx), static_cast<float>(m.d * r.y + m.ty), static_cast<float>(m.a * r.w),
                  static_cast<float>(m.d * r.h)};
    SDL_Rect isrc{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                  static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
    if (tex == white_) {
      // A plain fill needs no picture at all.
      settleFill();
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(r_, &dst);
      return true;
    }
    if (software_) {
      // Software blitters scale a blended picture through a temporary surface at every call:
      // draw pictures whose size holds still from a copy scaled once, at whole pixels.
      int x0 = static_cast<int>(std::lround(dst.x)), y0 = static_cast<int>(std::lround(dst.y));
      int w = static_cast<int>(std::lround(dst.x + dst.w)) - x0, h = static_cast<int>(std::lround(dst.y + dst.h)) - y0;
      if (w <= 0 || h <= 0) return true;
      if (w != isrc.w || h != isrc.h) {
        // A copy a pixel off only while a picture moves in the window's frames; once nothing
        // has been drawn so for a moment, what was is drawn again as it would be without.
        const Rect at{static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(w), static_cast<double>(h)};
        const bool mayNear = incremental_ && redoing_.intersected(at).empty();
        const int exactW = w, exactH = h;
        if (SDL_Texture* copy = scaledCopy(id ? id : tex, tex, isrc, w, h, dst.w, dst.h, mayNear)) {
          tex = copy;
          isrc = {0, 0, w, h};
          copyUsed_ = true;
          if (w != exactW || h != exactH) {
            redo_ = redo_.united({static_cast<double>(x0 - 1), static_cast<double>(y0 - 1), static_cast<double>(w + 2),
                                  static_cast<double>(h + 2)});
            redoAt_ = lastWalk_ + kSettleMs;
          }
        }
      }
      if (!tex) return false;
      SDL_Rect idst{x0, y0, w, h};
      if (frame_ && !SDL_GetRenderTarget(r_)) {
        // The first picture over all of the backdrop is blended over its colour, no fill made.
        SDL_Rect covered;
        const bool over = fillPending_ && clips_stack_.size() == 1 && SDL_IntersectRect(&idst, &fillRect_, &covered) &&
                          SDL_RectEquals(&covered, &fillRect_);
        if (!over) settleFill();
        if (softframe::blend(r_, frame_, tex, isrc, idst, clips_stack_.empty() ? nullptr : &clips_stack_.back(), c,
                             scratch_, over ? &fillPixel_ : nullptr)) {
          if (over) fillPending_ = false;
          return true;
        }
      }
      settleFill();
      SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(tex, c.a);
      SDL_RenderCopy(r_, tex, &isrc, &idst);
      return true;
    }
  }
  if (!tex) return false;
  if (m.axisAligned() && m.a > 0 && m.d > 0) {
    SDL_FRect dst{static_cast<float>(m.a * r.x + m.tx), static_cast<float>(m.d * r.y + m.ty), static_cast<float>(m.a * r.w),
                  static_cast<float>(m.d * r.h)};
    SDL_Rect isrc{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                  static_cast<int>(std::lround(src.w)), static_cast<int>(std::lround(src.h))};
    settleFill();
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyF(r_, tex, &isrc, &dst);
    return true;
  }

  if (tex != batchTex_) {
    flush();
    batchTex_ = tex;
  }
  const float u0 = src.x / texSize.x, v0 = src.y / texSize.y, u1 = (src.x + src.w) / texSize.x,
              v1 = (src.y + src.h) / texSize.y;
  Point p[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}), m.apply({r.x, r.y + r.h})};
  float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  SDL_Vertex corners[4];
  for (int i = 0; i < 4; ++i)
    corners[i] = {{static_cast<float>(p[i].x), static_cast<float>(p[i].y)}, c, {uv[i][0], uv[i][1]}};
  pushQuad(verts_, idx_, corners, outW_, outH_, texSize.x, texSize.y);
  return true;
}

SDL_Texture* SdlRenderer::scaledCopy(const void* id, SDL_Texture* src, const SDL_Rect& rect, int& w, int& h, float fw,
                                     float fh, bool mayNear) {
  CopyKey key{id, rect.x, rect.y, rect.w, rect.h, w, h};
  auto it = copies_.find(key);
  if (it != copies_.end()) {
    it->second.lastFrame = frameNo_;
    return it->second.tex;
  }
  // Only a size seen in the frame before is worth a copy: a growing or shrinking picture
  // changes size at every frame.
  auto seen = seen_.find(key);
  if (seen == seen_.end() || seen->second + 1 < frameNo_) {
    // A picture moved by a fraction of a pixel, at its size, covers a pixel more or less
    // (a shaking board, a falling tile): drawn from its copy a pixel off while it moves, and
    // at its own size once it has held still for a moment.
    for (int dh = -1; dh <= 1 && mayNear; ++dh)
      for (int dw = -1; dw <= 1; ++dw) {
        auto near = copies_.find(CopyKey{id, rect.x, rect.y, rect.w, rect.h, w + dw, h + dh});
        if ((dw || dh) && near != copies_.end() && near->second.fw == fw && near->second.fh == fh) {
          near->second.lastFrame = frameNo_;
          w += dw;
          h += dh;
          return near->second.tex;
        }
      }
    if (src) seen_[key] = frameNo_;
    return nullptr;
  }
  if (!src) return nullptr;
  seen_.erase(seen);
  std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
  if (bytes > kCopyBytes / 2) return nullptr;
  while (copyBytes_ + bytes > kCopyBytes && !copies_.empty()) {
    auto oldest = copies_.begin();
    for (auto i = copies_.begin(); i != copies_.end(); ++i)
      if (i->second.lastFrame < oldest->second.lastFrame) oldest = i;
    if (oldest->second.lastFrame == frameNo_) return nullptr;  // all in use this frame
    SDL_DestroyTexture(oldest->second.tex);
    copyBytes_ -= oldest->second.bytes;
    copies_.erase(oldest);
  }
  SDL_Texture* copy = software_ ? softframe::stretchedCopy(r_, src, rect, w, h) : nullptr;
  if (!copy) copy = drawnCopy(src, rect, w, h);
  if (!copy) return nullptr;
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  copies_[key] = {copy, frameNo_, bytes, fw, fh};
  copyBytes_ += bytes;
  return copy;
}

// The copy drawn by the renderer into a target texture of its own.
SDL_Texture* SdlRenderer::drawnCopy(SDL_Texture* src, const SDL_Rect& rect, int w, int h) {
  SDL_Texture* copy = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!copy) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(r_);
  SDL_SetRenderTarget(r_, copy);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  SDL_RenderClear(r_);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(src, &mode);
  SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(src, 255, 255, 255);
  SDL_SetTextureAlphaMod(src, 255);
  SDL_RenderCopy(r_, src, &rect, nullptr);
  SDL_SetTextureBlendMode(src, mode);
  SDL_SetRenderTarget(r_, target);
  if (!clips_stack_.empty()) SDL_RenderSetClipRect(r_, &clips_stack_.back());
  return copy;
}

void SdlRenderer::dropCopiesOf(const void* src) {
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->first.src == src) {
      SDL_DestroyTexture(it->second.tex);
      copyBytes_ -= it->second.bytes;
      it = copies_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = seen_.begin(); it != seen_.end();) it = it->first.src == src ? seen_.erase(it) : std::next(it);
}

void SdlRenderer::flush() {
  if (!verts_.empty()) {
    int tw = 1, th = 1;
    if (batchTex_) SDL_QueryTexture(batchTex_, nullptr, nullptr, &tw, &th);
    cutFarTriangles(verts_, idx_, outW_, outH_, tw, th);
  }
  if (!idx_.empty()) {
    settleFill();
    SDL_RenderGeometry(r_, batchTex_, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                       static_cast<int>(idx_.size()));
  }
  verts_.clear();
  idx_.clear();
}

void SdlRenderer::pushClip(const Rect& px) {
  flush();
  SDL_Rect r{static_cast<int>(std::floor(px.x)), static_cast<int>(std::floor(px.y)),
             static_cast<int>(std::ceil(px.x + px.w) - std::floor(px.x)),
             static_cast<int>(std::ceil(px.y + px.h) - std::floor(px.y))};
  if (!clips_stack_.empty()) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&r, &clips_stack_.back(), &out)) out = {r.x, r.y, 0, 0};
    r = out;
  }
  clips_stack_.push_back(r);
  SDL_RenderSetClipRect(r_, &r);
}

void SdlRenderer::popClip() {
  flush();
  clips_stack_.pop_back();
  SDL_RenderSetClipRect(r_, clips_stack_.empty() ? nullptr : &clips_stack_.back());
}

SDL_Texture* SdlRenderer::runtimePicture(const std::string& key) {
  auto it = pictureTex_.find(key);
  if (it != pictureTex_.end()) return it->second;
  SDL_Texture* tex = nullptr;
  if (const std::string* bytes = clips_.picture(key)) {
    if (SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)) {
      tex = SDL_CreateTextureFromSurface(r_, s);
      SDL_FreeSurface(s);
      if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
  }
  pictureTex_[key] = tex;  // a picture that does not decode is not tried again
  return tex;
}

void SdlRenderer::drawBitmap(const Bitmap& b, const Affine& m, double alpha, const Tint& tint) {
  if (b.image < 0 && !b.texture.empty()) {
    if (SDL_Texture* tex = runtimePicture(b.texture)) {
      int w = 1, h = 1;
      SDL_QueryTexture(tex, nullptr, nullptr, &w, &h);
      quad(tex, m, b.bounds, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {w, h}, alpha, tint);
    }
    return;
  }
  const AtlasSprites::Sprite* sp = sprites_.get(b.image, lastWalk_);
  if (!sp) return;
  const SDL_FRect whole{0, 0, static_cast<float>(sp->w), static_cast<float>(sp->h)};
  if (!quad(sp->tex, m, b.bounds, whole, {sp->w, sp->h}, alpha, tint, {255, 255, 255, 255}, sp)) {
    // Only its copy at another size was kept, and it is wanted otherwise now.
    sp = sprites_.recut(b.image, lastWalk_);
    if (!sp) return;
    quad(sp->tex, m, b.bounds, whole, {sp->w, sp->h}, alpha, tint, {255, 255, 255, 255}, sp);
  }
  // A picture drawn from its copy at the window's size: the copy is enough, and the picture
  // goes until something else is asked of it.
  if (copyUsed_ && sp->tex) sprites_.shed(b.image, lastWalk_);
}

void SdlRenderer::drawShape(const Shape& s, const Affine& m, double alpha, const Tint& tint) {
  for (auto& f : s.fills) {
    SDL_Color c{f.color.r, f.color.g, f.color.b, static_cast<Uint8>(std::lround(std::clamp(f.alpha, 0.0, 1.0) * 255))};
    if (f.kind == Shape::Fill::Rectangle) {
      quad(white_, m, {f.x, f.y, f.w, f.h}, {0, 0, 1, 1}, {1, 1}, alpha, tint, c);
    } else {
      // A fan of thin triangles, as many as the circle's size on screen asks for.
      if (white_ != batchTex_) {
        flush();
        batchTex_ = white_;
      }
      double rpx = f.w * std::max(m.scaleX(), m.scaleY());
      int n = std::clamp(static_cast<int>(rpx / 2), 16, 128);
      double a = std::clamp(alpha * tint.a * c.a / 255.0, 0.0, 1.0);
      SDL_Color vc = tint.solid ? SDL_Color{tint.r, tint.g, tint.b, 255} : SDL_Color{c.r, c.g, c.b, 255};
      vc.a = static_cast<Uint8>(std::lround(a * 255));
      int centre = static_cast<int>(verts_.size());
      Point pc = m.apply({f.x, f.y});
      verts_.push_back({{static_cast<float>(pc.x), static_cast<float>(pc.y)}, vc, {0.5f, 0.5f}});
      for (int i = 0; i <= n; ++i) {
        double t = 2 * 3.14159265358979 * i / n;
        Point p = m.apply({f.x + f.w * std::cos(t), f.y + f.w * std::sin(t)});
        verts_.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)}, vc, {0.5f, 0.5f}});
      }
      for (int i = 0; i < n; ++i) {
        idx_.push_back(centre);
        idx_.push_back(centre + 1 + i);
        idx_.push_back(centre + 2 + i);
      }
    }
  }
}

const SdlRenderer::TextTex* SdlRenderer::textTexture(const TextField& t, double scale) {
  const TextFormat f = t.shownFormat();
  std::string shown = t.shownText();
  if (shown.empty()) return nullptr;
  double wrap = t.wordWrap ? std::max(1.0, t.boxWidth() - 2 * TextField::kGutter) : 0;
  char head[160];
  std::snprintf(head, sizeof head, "%s|%d|%.2f|%02x%02x%02x|%d|%.2f|%02x%02x%02x|%.1f|%.3f|", f.font.c_str(), f.bold,
                f.size, f.color.r, f.color.g, f.color.b, static_cast<int>(f.align), f.outline, f.outlineColor.r,
                f.outlineColor.g, f.outlineColor.b, wrap, scale);
  std::string key = std::string(head) + shown;
  auto it = textCache_.find(key);
  if (it != textCache_.end()) {
    textLru_.splice(textLru_.begin(), textLru_, it->second.lru);
    return &it->second;
  }
  SDL_Surface* s = text_.render(f, shown, wrap, scale);
  if (!s) return nullptr;
  TextTex tt;
  tt.tex = softframe::textureOf(r_, s, software_);
  tt.w = s->w;
  tt.h = s->h;
  SDL_FreeSurface(s);
  if (!tt.tex) return nullptr;
  SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
  // Keep the cache within its count and its memory: a score counting up makes a new text at
  // every frame.
  std::size_t bytes = static_cast<std::size_t>(tt.w) * tt.h * 4;
  while (!textLru_.empty() && (textCache_.size() >= kTextCacheSize || textBytes_ + bytes > kTextCacheBytes)) {
    auto& old = textCache_[textLru_.back()];
    flush();
    dropCopiesOf(old.tex);
    if (old.tex) SDL_DestroyTexture(old.tex);
    textBytes_ -= static_cast<std::size_t>(old.w) * old.h * 4;
    textCache_.erase(textLru_.back());
    textLru_.pop_back();
  }
  textBytes_ += bytes;
  textLru_.push_front(key);
  tt.lru = textLru_.begin();
  return &(textCache_[key] = tt);
}

void SdlRenderer::drawText(const TextField& t, const Affine& m, double alpha, const Tint& tint) {
  // Render at about the size the text has on screen, so that it stays crisp, in steps of a
  // quarter octave: text that grows or shrinks reuses a few renderings instead of making one
  // at every frame.
  double onScreen = std::max(0.02, std::max(m.scaleX(), m.scaleY()));
  double scale = std::pow(2.0, std::ceil(std::log2(onScreen) * 4 - 1e-6) / 4);
  const TextTex* tt = t.text().empty() ? nullptr : textTexture(t, scale);
  double w = tt ? tt->w / scale : 0, h = tt ? tt->h / scale : 0;
  double bx = TextField::kGutter;
  double inner = t.boxWidth() - 2 * TextField::kGutter;
  if (t.format.align == TextAlign::Center) bx += (inner - w) / 2;
  if (t.format.align == TextAlign::Right) bx += inner - w;
  if (tt)
    quad(tt->tex, m, {bx, t.textTop(), w, h}, {0, 0, static_cast<float>(tt->w), static_cast<float>(tt->h)},
         {tt->w, tt->h}, alpha, tint);
  // The caret of an input field that has the keyboard, after the text (on the last line).
  if (t.editable() && t.caretShown) {
    const double lineH = t.format.size * 1.2;
    const double top = TextField::kGutter + std::max(0.0, h - lineH);
    const double endX = t.multiline && h > lineH ? bx + t.textWidth() : bx + w;
    SDL_Color c{t.format.color.r, t.format.color.g, t.format.color.b, 255};
    quad(white_, m, {std::min(endX + 1, t.boxWidth() - 3), top + lineH * 0.1, std::max(2.0, t.format.size / 12), lineH * 0.8},
         {0, 0, 1, 1}, {1, 1}, alpha, tint, c);
  }
}

std::uint64_t SdlRenderer::fingerprint(const DisplayObject& root) { return lookhash::fingerprint(root); }

}  // namespace gq
