#include "runtime/sdl/AtlasSprites.h"

#include <SDL_image.h>

#include "runtime/sdl/PixelPack.h"
#include "runtime/sdl/SdlFiles.h"
#include "runtime/sdl/SoftFrame.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace gq {

namespace {
// How long the pictures of a page none of whose pictures shows are kept.
constexpr std::uint64_t kKeepMs = 3000;
// How long a decoded page is kept after a picture was last cut from it: the pictures of
// something that comes in parts (a burst's flames) are cut from one decode.
constexpr std::uint64_t kHotMs = 2000;
// At most this many bytes of pages wanted by one frame are decoded side by side.
constexpr std::size_t kTogetherBytes = 12u << 20;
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
  for (auto& p : pages_)
    if (p.pixels) SDL_FreeSurface(p.pixels);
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
  const Page& p = pages_[page];
  return p.pixels || p.failed || !source_ || source_(files_[page]);
}

SDL_Surface* AtlasSprites::decode(const std::string& file) {
  SDL_Surface* s = IMG_Load_RW(SdlFiles::stream(file), 1);
  if (s && s->format->palette) {
    // Cut pictures need pixels of their own; a page with a palette is made true colour.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = rgba;
  }
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}

std::size_t AtlasSprites::pageBytes(int page) const {
  if (pages_[page].pixels) return 0;
  // A PNG's size is in its header: eight bytes of signature, then the IHDR chunk's width and
  // height, big-endian, from byte 16.
  unsigned char head[24] = {};
  SDL_RWops* rw = SdlFiles::stream(files_[page]);
  if (!rw) return 0;
  std::size_t got = SDL_RWread(rw, head, 1, sizeof head);
  SDL_RWclose(rw);
  if (got != sizeof head) return 0;
  auto word = [&head](int at) {
    return (std::size_t{head[at]} << 24) | (std::size_t{head[at + 1]} << 16) | (std::size_t{head[at + 2]} << 8) | head[at + 3];
  };
  return word(16) * word(20) * 4;
}

void AtlasSprites::decodeTogether(const std::vector<int>& pages) {
  std::vector<int> todo;
  for (int page : pages)
    if (!pages_[page].pixels && !pages_[page].failed) todo.push_back(page);
  if (todo.size() < 2) return;
  // What was decoded before goes first, as when one page is decoded.
  for (std::size_t page = 0; page < pages_.size(); ++page)
    if (pages_[page].pixels && std::find(pages.begin(), pages.end(), static_cast<int>(page)) == pages.end()) {
      SDL_FreeSurface(pages_[page].pixels);
      pages_[page].pixels = nullptr;
    }
  std::vector<SDL_Surface*> out(todo.size(), nullptr);
  decodes_ += static_cast<int>(todo.size());
  std::vector<std::thread> workers;
  for (std::size_t i = 1; i < todo.size(); ++i)
    workers.emplace_back([this, &out, &todo, i] { out[i] = decode(files_[todo[i]]); });
  out[0] = decode(files_[todo[0]]);
  for (auto& w : workers) w.join();
  for (std::size_t i = 0; i < todo.size(); ++i) {
    pages_[todo[i]].pixels = out[i];
    pages_[todo[i]].failed = !out[i];
  }
}

SDL_Surface* AtlasSprites::pageSurface(int page, std::uint64_t now) {
  Page& p = pages_[page];
  if (!p.pixels && !p.failed) {
    // One page decoded at a time: the one before goes first.
    for (auto& other : pages_)
      if (other.pixels) {
        SDL_FreeSurface(other.pixels);
        other.pixels = nullptr;
      }
    p.pixels = decode(files_[page]);
    p.failed = !p.pixels;
    ++decodes_;
  }
  p.cutAt = now;
  return p.pixels;
}

void AtlasSprites::cut(int image, std::uint64_t now, bool ahead) {
  Sprite& s = sprites_[image];
  const ClipLibrary::AtlasRect* at = rects_[image];
  // A page still on its way: nothing is cut, and the picture is asked for again.
  if (at && s.packed.empty() && !pageThere(at->page)) return;
  s.tried = true;
  s.shed = false;
  s.ahead = false;
  s.shownAt = now;
  s.shownWalk = walk_;
  if (!at || at->w <= 0 || at->h <= 0) return;
  if (!s.packed.empty()) {
    s.tex = unpack(s);
    if (s.tex) {
      SDL_SetTextureBlendMode(s.tex, SDL_BLENDMODE_BLEND);
      return;
    }
    std::vector<unsigned char>().swap(s.packed);  // cut from the page instead
  }
  SDL_Surface* page = pageSurface(at->page, now);
  if (!page) return;
  SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormat(0, at->w, at->h, page->format->BitsPerPixel, page->format->format);
  if (!piece) return;
  SDL_Rect src{at->x, at->y, at->w, at->h};
  SDL_BlitSurface(page, &src, piece, nullptr);
  s.w = at->w;
  s.h = at->h;
  // What does not show yet waits compressed, the way a shed picture does.
  if (ahead && lockable_ && softframe::readableFormat(piece->format->format) &&
      static_cast<std::size_t>(s.w) * s.h * 4 >= kShedMinBytes && pack(s, piece->pixels, piece->pitch, piece->format->format)) {
    s.shed = true;
    s.ahead = true;
    SDL_FreeSurface(piece);
    return;
  }
  s.tex = softframe::textureOf(r_, piece, lockable_);
  SDL_FreeSurface(piece);
  if (!s.tex) return;
  SDL_SetTextureBlendMode(s.tex, SDL_BLENDMODE_BLEND);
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
    Uint32 format;
    int access;
    if ((atHand || bytes < kShedPageBytes) && SDL_QueryTexture(s.tex, &format, &access, nullptr, nullptr) == 0 &&
        access == SDL_TEXTUREACCESS_STREAMING && softframe::readableFormat(format)) {
      // Its pixels can be read: kept compressed, once this walk's share of compressing allows.
      if (packBudget_ == 0 || !pack(s)) return;
      packBudget_ -= std::min(packBudget_, bytes);
    } else if (atHand || bytes < kShedPageBytes) {
      return;
    }
  }
  SDL_DestroyTexture(s.tex);
  s.tex = nullptr;
  s.shed = true;
}

bool AtlasSprites::pack(Sprite& s) {
  Uint32 format;
  void* pixels;
  int pitch;
  if (SDL_QueryTexture(s.tex, &format, nullptr, nullptr, nullptr) != 0 ||
      SDL_LockTexture(s.tex, nullptr, &pixels, &pitch) != 0)
    return false;
  const bool ok = pack(s, pixels, pitch, format);
  SDL_UnlockTexture(s.tex);
  return ok;
}

bool AtlasSprites::pack(Sprite& s, const void* pixels, int pitch, Uint32 format) {
  const std::size_t row = static_cast<std::size_t>(s.w) * 4, size = row * s.h;
  std::vector<unsigned char> rows;
  const unsigned char* from = static_cast<const unsigned char*>(pixels);
  if (static_cast<std::size_t>(pitch) != row) {
    rows.resize(size);
    for (int y = 0; y < s.h; ++y) std::memcpy(rows.data() + y * row, from + static_cast<std::size_t>(y) * pitch, row);
    from = rows.data();
  }
  s.packed = pixelpack::pack(from, size);
  s.format = format;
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
  // Pages wanted together, small enough, are decoded side by side; each is let go once its
  // pictures are cut, as when they come one at a time.
  std::vector<int> decoding;
  std::size_t bytes = 0;
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    if (!pageWanted[page] || !pageThere(static_cast<int>(page))) continue;
    decoding.push_back(static_cast<int>(page));
    bytes += pageBytes(static_cast<int>(page));
  }
  // A decode is the moment memory peaks: what did not show in this frame (a screen just
  // left) goes first, instead of a few seconds on.
  bool decodes = false;
  for (int page : decoding) decodes = decodes || (!pages_[page].pixels && !pages_[page].failed);
  if (decodes) releaseUnseen();
  if (decoding.size() > 1 && bytes <= kTogetherBytes) decodeTogether(decoding);
  int previous = -1;
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    if (!pageWanted[page] || !pageThere(static_cast<int>(page))) continue;
    if (previous >= 0 && pages_[previous].pixels) {
      SDL_FreeSurface(pages_[previous].pixels);
      pages_[previous].pixels = nullptr;
    }
    previous = static_cast<int>(page);
    for (int image : wanted)
      if (this->wanted(image) && rects_[image]->page == static_cast<int>(page)) cut(image, now);
    for (int image : ahead)
      if (this->wanted(image) && rects_[image]->page == static_cast<int>(page)) cut(image, now, true);
  }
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
  for (auto& p : pages_) {
    if (!p.pixels) continue;
    if (now - p.cutAt < kHotMs) {
      pending = true;
      continue;
    }
    SDL_FreeSurface(p.pixels);
    p.pixels = nullptr;
  }
  return pending;
}

}  // namespace gq
