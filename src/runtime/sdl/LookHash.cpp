/*
 * Folds a display tree into one 64-bit number, parents before their children. All steps feed the
 * same running hash, so order counts as well as values. Callers can also hash one object's content
 * alone.
 */
#include "runtime/sdl/LookHash.h"

#include "runtime/sdl/DrawKinds.h"

namespace gq::lookhash {

void mixBytes(std::uint64_t& h, const void* data, std::size_t n) {
  auto* p = static_cast<const unsigned char*>(data);
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    mixWord(h, w);
  }
  // One to seven bytes are left; their count goes into the top byte, so zero padding does not pass
  // for data. On a little-endian machine the tail "abc" is 0x636261 and is mixed as
  // 0x0300000000636261.
  if (n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    mixWord(h, w ^ (static_cast<std::uint64_t>(n) << 56));
  }
}

void mixContent(std::uint64_t& h, const DisplayObject& o) {
  if (auto* b = asBitmap(o)) {
    mixValue(h, b->image);
    mixBytes(h, b->texture.data(), b->texture.size());
  }
  if (auto* sh = asShape(o)) {
    // Taken field by field, because any padding inside a fill would hold unspecified bytes.
    for (auto& f : sh->fills) mixValues(h, f.kind, f.x, f.y, f.w, f.h, f.alpha, f.color.r, f.color.g, f.color.b);
  }
  if (auto* t = asText(o)) {
    mixBytes(h, t->text().data(), t->text().size());
    mixBytes(h, t->format.font.data(), t->format.font.size());
    mixValues(h, t->boxWidth(), t->shownSize(), t->format.bold, t->format.align, t->format.color.r, t->format.color.g,
              t->format.color.b, t->caretShown);
  }
}

namespace {

void walk(const DisplayObject& o, std::uint64_t& h) {
  mixValues(h, o.x, o.y, o.scaleX, o.scaleY, o.rotation, o.alpha, o.visible, static_cast<const void*>(o.mask()),
            o.dropShadow.has_value(), o.numChildren());
  if (auto* c = asClip(o)) mixValue(h, c->currentFrame());
  mixContent(h, o);
  // The flag is already mixed, so hiding an object changes the hash, but changes beneath a hidden
  // one do not.
  if (!o.visible) return;
  for (std::size_t i = 0; i < o.numChildren(); ++i) walk(*o.childAt(i), h);
}

}  // namespace

std::uint64_t fingerprint(const DisplayObject& root) {
  std::uint64_t h = kSeed;
  walk(root, h);
  return h;
}

}  // namespace gq::lookhash
