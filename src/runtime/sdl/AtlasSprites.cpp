#include "runtime/sdl/AtlasSprites.h"

#include "runtime/sdl/PixelPack.h"
#include "runtime/sdl/PngRows.h"
#include "runtime/sdl/SdlFiles.h"
#include "runtime/sdl/SoftFrame.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace gq {

namespace {
// How long the pictures of a page none of whose pictures shows are kept.
constexpr std::uint64_t kKeepMs = 3000;
// At most this many pages wanted by one frame are read side by side (one at a time where
// there are no threads: a browser's build without them).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::size_t kTogether = 1;
#else
constexpr std::size_t kTogether = 4;
#endif
// Pictures smaller than this are not worth shedding.
constexpr std::size_t kShedMinBytes = 16u << 10;
// From this size (a background), a picture not kept at hand is shed without a compressed copy,
// to be cut again from its page should it change size; below it, or kept at hand, only a
// picture whose pixels can be read is shed, kept compressed.
constexpr std::size_t kShedPageBytes = 3u << 19;
}  // namespace

AtlasSprites::AtlasSprites(SDL_Renderer* r, const ClipLibrary& clips)
    : r_(r), lockable_(softframe::drawsInSoftware(r)), clips_(clips) {}

AtlasSprites::~AtlasSprites() { freeAll(nullptr); }

void AtlasSprites::freeAll(const Dropping& dropping) {
  for (auto& s : sprites_) {
    if (!s.tex && !s.shed) continue;
    if (dropping) dropping(&s);
    if (s.tex) SDL_DestroyTexture(s.tex);
    s.tex = nullptr;
  }
  pages_.clear();
  sprites_.clear();
}

void AtlasSprites::useScale(double scale, const Dropping& dropping) {
  dropping_ = dropping;
  if (scale == scale_) return;
  freeAll(dropping);
  scale_ = scale;
  files_ = clips_.pages(scale);
  pages_.assign(files_.size(), Page{});
  const auto& images = clips_.images();
  sprites_.assign(images.size(), Sprite{});
  rects_.assign(images.size(), nullptr);
  for (std::size_t i = 0; i < images.size(); ++i) {
    auto at = images[i].at.find(scale);
    if (at != images[i].at.end() && at->second.page >= 0 && static_cast<std::size_t>(at->second.page) < files_.size())
      rects_[i] = &at->second;
  }
}

bool AtlasSprites::pageThere(int page) const {
  return pages_[page].failed || !source_ || source_(files_[page]);
}

bool AtlasSprites::readPage(const std::string& file, std::vector<Cutting>& cuts) const {
  // Each picture gets a surface of its own, filled row by row as the page's rows come.
  auto take = [&cuts](int y, const unsigned char* row, int bytesPerPixel) {
    for (Cutting& c : cuts) {
      const SDL_Rect& r = c.rect;
      if (!c.piece || y < r.y || y >= r.y + r.h) continue;
      std::memcpy(static_cast<unsigned char*>(c.piece->pixels) + static_cast<std::size_t>(y - r.y) * c.piece->pitch,
                  row + static_cast<std::size_t>(r.x) * bytesPerPixel, static_cast<std::size_t>(r.w) * bytesPerPixel);
    }
  };
  auto makePieces = [&cuts](int w, int h, Uint32 format) {
    for (Cutting& c : cuts) {
      const SDL_Rect& r = c.rect;
      if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > w || r.y + r.h > h) continue;  // nothing to cut
      c.piece = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, SDL_BITSPERPIXEL(format), format);
    }
  };
  auto dropPieces = [&cuts] {
    for (Cutting& c : cuts) {
      SDL_FreeSurface(c.piece);
      c.piece = nullptr;
    }
  };
  SDL_RWops* rw = SdlFiles::stream(file);
  if (!rw) return false;
  pngrows::Header head;
  if (pngrows::readable(rw, head)) {
    makePieces(head.w, head.h, head.format);
    const bool ok = pngrows::read(rw, head, [&take](int y, const unsigned char* row) { take(y, row, 4); });
    SDL_RWclose(rw);
    if (!ok) dropPieces();
    return ok;
  }
  // Any other kind of picture is decoded whole, the way SDL_image reads it; one with a palette
  // is made true colour, as cut pictures need pixels of their own.
  SDL_Surface* page = pngrows::decodeWhole(rw);
  if (page && page->format->palette) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(page, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(page);
    page = rgba;
  }
  if (!page || SDL_LockSurface(page) != 0) {
    SDL_FreeSurface(page);
    return false;
  }
  makePieces(page->w, page->h, page->format->format);
  for (int y = 0; y < page->h; ++y)
    take(y, static_cast<const unsigned char*>(page->pixels) + static_cast<std::size_t>(y) * page->pitch,
         page->format->BytesPerPixel);
  SDL_UnlockSurface(page);
  SDL_FreeSurface(page);
  return true;
}

void AtlasSprites::readPages(std::vector<std::pair<int, std::vector<Cutting>>>& pages) {
  for (std::size_t from = 0; from < pages.size(); from += kTogether) {
    const std::size_t to = std::min(pages.size(), from + kTogether);
    std::vector<char> ok(to - from, 0);
    std::vector<std::thread> workers;
    for (std::size_t i = from + 1; i < to; ++i)
      workers.emplace_back([this, &pages, &ok, from, i] { ok[i - from] = readPage(files_[pages[i].first], pages[i].second); });
    ok[0] = readPage(files_[pages[from].first], pages[from].second);
    for (auto& w : workers) w.join();
    decodes_ += static_cast<int>(to - from);
    for (std::size_t i = from; i < to; ++i) pages_[pages[i].first].failed = !ok[i - from];
  }
}

void AtlasSprites::markCut(Sprite& s, std::uint64_t now) const {
  s.tried = true;
  s.shed = false;
  s.ahead = false;
  s.shownAt = now;
  s.shownWalk = walk_;
}

bool AtlasSprites::packable(const Sprite& s) const {
  return lockable_ && softframe::readableFormat(s.format) && static_cast<std::size_t>(s.w) * s.h * 4 >= kShedMinBytes;
}

void AtlasSprites::settle(Cutting& c, std::uint64_t now) {
  Sprite& s = sprites_[c.image];
  markCut(s, now);
  SDL_Surface* piece = c.piece;
  c.piece = nullptr;
  if (!piece) return;
  s.w = piece->w;
  s.h = piece->h;
  s.format = piece->format->format;
  // What does not show yet waits compressed, the way a shed picture does.
  if (c.ahead && packable(s) && pack(s, piece->pixels, piece->pitch)) {
    s.shed = true;
    s.ahead = true;
    SDL_FreeSurface(piece);
    return;
  }
  s.tex = softframe::textureOf(r_, piece, lockable_);
  SDL_FreeSurface(piece);
  if (s.tex) SDL_SetTextureBlendMode(s.tex, SDL_BLENDMODE_BLEND);
}

AtlasSprites::Cutting AtlasSprites::cutting(int image, bool ahead) const {
  const ClipLibrary::AtlasRect* at = rects_[image];
  return {image, ahead, SDL_Rect{at->x, at->y, at->w, at->h}, nullptr};
}

void AtlasSprites::cut(int image, std::uint64_t now) {
  Sprite& s = sprites_[image];
  const ClipLibrary::AtlasRect* at = rects_[image];
  // A page still on its way: nothing is cut, and the picture is asked for again.
  if (at && s.packed.empty() && !pageThere(at->page)) return;
  if (at && at->w > 0 && at->h > 0 && !s.packed.empty()) {
    markCut(s, now);
    s.tex = unpack(s);
    if (s.tex) {
      SDL_SetTextureBlendMode(s.tex, SDL_BLENDMODE_BLEND);
      return;
    }
    std::vector<unsigned char>().swap(s.packed);  // cut from the page instead
  }
  std::vector<Cutting> one;
  if (at && at->w > 0 && at->h > 0 && !pages_[at->page].failed) {
    one.push_back(cutting(image, false));
    pages_[at->page].failed = !readPage(files_[at->page], one);
    ++decodes_;
  }
  if (one.empty()) one.push_back({image, false, {}, nullptr});
  settle(one.front(), now);
}

const AtlasSprites::Sprite* AtlasSprites::get(int image, std::uint64_t now) {
  if (image < 0 || static_cast<std::size_t>(image) >= sprites_.size()) return nullptr;
  Sprite& s = sprites_[image];
  if (!s.tried) cut(image, now);
  s.shownAt = now;
  s.drawnAt = now;
  s.shownWalk = walk_;
  return s.tex || s.shed ? &s : nullptr;
}

const AtlasSprites::Sprite* AtlasSprites::recut(int image, std::uint64_t now) {
  if (image < 0 || static_cast<std::size_t>(image) >= sprites_.size()) return nullptr;
  Sprite& s = sprites_[image];
  if (s.shed) {
    // Wanted at another size than its copy's, unless it is only showing for the first time.
    const bool again = !s.ahead;
    cut(image, now);
    if (again) s.recutAt = now;
  }
  return get(image, now);
}

void AtlasSprites::shed(int image, std::uint64_t now) {
  if (image < 0 || static_cast<std::size_t>(image) >= sprites_.size()) return;
  Sprite& s = sprites_[image];
  if (!s.tex || (s.recutAt && now - s.recutAt < kKeepMs)) return;
  const std::size_t bytes = static_cast<std::size_t>(s.w) * s.h * 4;
  if (bytes < kShedMinBytes) return;
  if (s.packed.empty()) {
    // What is kept at hand is to be drawn at any moment at any size without a decode; so is,
    // cheaply, what is not large.
    const bool atHand = std::binary_search(clips_.atHand().begin(), clips_.atHand().end(), image);
    if (atHand || bytes < kShedPageBytes) {
      // Kept compressed, once this walk's share of compressing allows; else kept whole.
      if (!packable(s) || packBudget_ == 0 || !pack(s)) return;
      packBudget_ -= std::min(packBudget_, bytes);
    }
  }
  SDL_DestroyTexture(s.tex);
  s.tex = nullptr;
  s.shed = true;
}

bool AtlasSprites::pack(Sprite& s) {
  void* pixels;
  int pitch;
  if (SDL_LockTexture(s.tex, nullptr, &pixels, &pitch) != 0) return false;
  const bool ok = pack(s, pixels, pitch);
  SDL_UnlockTexture(s.tex);
  return ok;
}

bool AtlasSprites::pack(Sprite& s, const void* pixels, int pitch) {
  const std::size_t row = static_cast<std::size_t>(s.w) * 4, size = row * s.h;
  std::vector<unsigned char> rows;
  const unsigned char* from = static_cast<const unsigned char*>(pixels);
  if (static_cast<std::size_t>(pitch) != row) {
    rows.resize(size);
    for (int y = 0; y < s.h; ++y) std::memcpy(rows.data() + y * row, from + static_cast<std::size_t>(y) * pitch, row);
    from = rows.data();
  }
  s.packed = pixelpack::pack(from, size);
  return !s.packed.empty();
}

SDL_Texture* AtlasSprites::unpack(const Sprite& s) const {
  SDL_Texture* t = SDL_CreateTexture(r_, s.format, SDL_TEXTUREACCESS_STREAMING, s.w, s.h);
  if (!t) return nullptr;
  void* pixels;
  int pitch;
  bool ok = false;
  if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
    const std::size_t row = static_cast<std::size_t>(s.w) * 4, size = row * s.h;
    std::vector<unsigned char> rows(static_cast<std::size_t>(pitch) == row ? 0 : size);
    unsigned char* to = rows.empty() ? static_cast<unsigned char*>(pixels) : rows.data();
    ok = pixelpack::unpack(s.packed, to, size);
    if (ok && !rows.empty())
      for (int y = 0; y < s.h; ++y)
        std::memcpy(static_cast<unsigned char*>(pixels) + static_cast<std::size_t>(y) * pitch, rows.data() + y * row, row);
    SDL_UnlockTexture(t);
  }
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

void AtlasSprites::shown(int image, std::uint64_t now) {
  if (image < 0 || static_cast<std::size_t>(image) >= sprites_.size()) return;
  sprites_[image].shownAt = now;
  sprites_[image].shownWalk = walk_;
}

void AtlasSprites::collect(const DisplayObject& o, std::vector<int>& out) const {
  if (o.drawKind() == DrawKind::Bitmap) {
    int image = static_cast<const Bitmap&>(o).image;
    if (wanted(image)) out.push_back(image);
  }
  for (std::size_t i = 0; i < o.numChildren(); ++i) collect(*o.childAt(i), out);
  if (o.drawKind() == DrawKind::Clip)
    for (auto& frame : static_cast<const Clip&>(o).storedFrames())
      for (auto& c : frame) collect(*c, out);
}

void AtlasSprites::cutWanted(const std::vector<int>& wanted, const std::vector<const DisplayObject*>& roots,
                             std::uint64_t now) {
  if (wanted.empty()) return;
  std::vector<int> ahead;
  for (const DisplayObject* r : roots) collect(*r, ahead);
  for (int image : clips_.atHand())
    if (this->wanted(image)) ahead.push_back(image);
  std::vector<bool> pageWanted(pages_.size(), false);
  for (int image : wanted)
    if (this->wanted(image)) pageWanted[rects_[image]->page] = true;
  // Each page read once, for the pictures wanted from it and those to be ready with them;
  // pages wanted together are read side by side.
  std::vector<std::pair<int, std::vector<Cutting>>> reading;
  std::vector<char> listed(sprites_.size(), 0);
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    if (!pageWanted[page] || !pageThere(static_cast<int>(page))) continue;
    std::vector<Cutting> cuts;
    auto add = [&](int image, bool early) {
      if (!this->wanted(image) || rects_[image]->page != static_cast<int>(page) || listed[image]) return;
      listed[image] = 1;
      cuts.push_back(cutting(image, early));
    };
    for (int image : wanted) add(image, false);
    for (int image : ahead) add(image, true);
    if (pages_[page].failed) {
      for (Cutting& c : cuts) settle(c, now);  // a page that cannot be read is not tried again
      continue;
    }
    reading.emplace_back(static_cast<int>(page), std::move(cuts));
  }
  if (reading.empty()) return;
  // A read is the moment memory peaks: what did not show in this frame (a screen just left)
  // goes first, instead of a few seconds on.
  releaseUnseen();
  readPages(reading);
  for (auto& [page, cuts] : reading)
    for (Cutting& c : cuts) settle(c, now);
}

std::size_t AtlasSprites::bytesHeld() const {
  std::size_t bytes = 0;
  for (const Sprite& s : sprites_) {
    if (s.tex) bytes += static_cast<std::size_t>(s.w) * s.h * 4;
    bytes += s.packed.size();
  }
  return bytes;
}

void AtlasSprites::letGo(Sprite& s, const Dropping& dropping) {
  if (s.tex || s.shed) {
    if (dropping) dropping(&s);
    if (s.tex) SDL_DestroyTexture(s.tex);
    s.tex = nullptr;
  }
  s.tried = false;
  s.shed = false;
  s.recutAt = 0;
  std::vector<unsigned char>().swap(s.packed);
}

std::vector<std::uint64_t> AtlasSprites::latestByPage(std::uint64_t Sprite::*when) const {
  std::vector<std::uint64_t> latest(pages_.size(), 0);
  for (std::size_t i = 0; i < sprites_.size(); ++i)
    if (sprites_[i].tried && rects_[i]) latest[rects_[i]->page] = std::max(latest[rects_[i]->page], sprites_[i].*when);
  return latest;
}

void AtlasSprites::releaseUnseen() {
  const std::vector<std::uint64_t> pageWalk = latestByPage(&Sprite::shownWalk);
  for (std::size_t i = 0; i < sprites_.size(); ++i) {
    Sprite& s = sprites_[i];
    if (!s.tried || (rects_[i] ? pageWalk[rects_[i]->page] : s.shownWalk) >= walk_) continue;
    letGo(s, dropping_);
  }
}

bool AtlasSprites::releaseHidden(std::uint64_t now, std::uint64_t lastWalk, const Dropping& dropping) {
  bool pending = false;
  // The pictures of a page go together, when none of them has shown for a while: what shows
  // with them comes back without a decode.
  const std::vector<std::uint64_t> pageShown = latestByPage(&Sprite::shownAt);
  for (std::size_t i = 0; i < sprites_.size(); ++i) {
    Sprite& s = sprites_[i];
    if (!s.tried) continue;
    const std::uint64_t shown = rects_[i] ? pageShown[rects_[i]->page] : s.shownAt;
    // Shown in the last frame drawn: it still shows, however long ago that was.
    if (shown >= lastWalk || now - shown < kKeepMs) {
      pending = pending || ((s.tex || s.shed) && shown < lastWalk);
      if (s.tex && !s.packed.empty()) {
        if (now - s.drawnAt >= kKeepMs && now - s.recutAt >= kKeepMs) {
          SDL_DestroyTexture(s.tex);
          s.tex = nullptr;
          s.shed = true;
        } else {
          pending = true;
        }
      }
      continue;
    }
    letGo(s, dropping);
  }
  return pending;
}

}  // namespace gq
