#pragma once
// The atlas pictures of one bucket (scale) as small textures of their own, cut from the pages
// when first drawn. A page is read only to cut pictures from it, a row at a time, and never
// held whole; what does not show at its own size waits compressed: what stays in memory is what
// shows, not the whole of every page something was taken from.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "runtime/ClipLibrary.h"

namespace gq {

class AtlasSprites {
 public:
  AtlasSprites(SDL_Renderer* r, const ClipLibrary& clips);
  ~AtlasSprites();
  AtlasSprites(const AtlasSprites&) = delete;
  AtlasSprites& operator=(const AtlasSprites&) = delete;

  // A picture about to go, by the address of its `Sprite` (so that what was made from it goes
  // too).
  using Dropping = std::function<void(const void*)>;

  // Where the pages come from, when they are not all at hand from the start: asked before a
  // page is read, it says whether the file is there. A picture on a page not there yet is not
  // cut and shows nothing; it is tried again at the next frame it shows in.
  using PageSource = std::function<bool(const std::string& file)>;
  void setPageSource(PageSource source) { source_ = std::move(source); }

  // Uses the bucket of `scale`, letting go of everything of the one before.
  void useScale(double scale, const Dropping& dropping);
  double scale() const { return scale_; }

  struct Sprite {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool tried = false;           // cut (or found impossible) since it was last let go
    bool shed = false;            // let go of while a copy of it at another size is drawn instead
    bool ahead = false;           // cut, compressed, before it showed: not drawn yet
    std::uint64_t shownAt = 0;    // when it last showed (ms)
    std::uint64_t shownWalk = 0;  // the walk it last showed in
    std::uint64_t recutAt = 0;    // when it was last cut again after being shed (ms)
    std::uint64_t drawnAt = 0;    // when it was last drawn (ms)
    // Its pixels compressed, kept from its first shedding on: it is cut again from these
    // rather than from a decoded page. Empty when its texture cannot be read.
    std::vector<unsigned char> packed;
    Uint32 format = 0;  // its pixels' format
  };
  // Image `image`'s picture in the bucket, cut at once if need be; null when it has none. A
  // shed picture comes without a texture.
  const Sprite* get(int image, std::uint64_t now);
  // The same, cut again if it was shed.
  const Sprite* recut(int image, std::uint64_t now);
  // Lets go of the picture's pixels while only a copy of it is drawn, unless it was cut again
  // lately (wanted at other sizes: kept whole while it is). What can be read is kept compressed,
  // to be cut again from that at once when wanted at another size; a background not kept at
  // hand goes whole, cut again from its page; anything else stays.
  void shed(int image, std::uint64_t now);
  // A new walk of the frame to be drawn begins.
  void newWalk() {
    ++walk_;
    packBudget_ = kPackPerWalk;
  }
  // The image shows in the frame being walked.
  void shown(int image, std::uint64_t now);
  // The image shows in the frame about to be drawn and is not cut yet.
  bool wanted(int image) const {
    return image >= 0 && static_cast<std::size_t>(image) < sprites_.size() && !sprites_[image].tried && rects_[image];
  }
  // Cuts the `wanted` pictures, each page read once, a row at a time and never held whole, and
  // with them whatever else under `roots` lies on those pages (hidden parts and the frames of
  // clips included) or is kept at hand in the library, so that what comes next needs no read.
  void cutWanted(const std::vector<int>& wanted, const std::vector<const DisplayObject*>& roots, std::uint64_t now);
  // Lets go of the pictures of pages nothing of which has shown for a few seconds (or since
  // `lastWalk`); a picture kept compressed too and not drawn for a few seconds waits compressed
  // only. True while something is still to go.
  bool releaseHidden(std::uint64_t now, std::uint64_t lastWalk, const Dropping& dropping);
  // The bytes the cut pictures hold, compressed ones included.
  std::size_t bytesHeld() const;
  // The pages read so far.
  int pagesDecoded() const { return decodes_; }

 private:
  struct Page {
    bool failed = false;  // its file cannot be read
  };
  // A picture being cut: its place on the page, and its pixels once read.
  struct Cutting {
    int image;
    bool ahead;  // not showing yet: kept compressed
    SDL_Rect rect;
    SDL_Surface* piece;
  };
  bool pageThere(int page) const;
  Cutting cutting(int image, bool ahead) const;
  // Reads the page of `file` row by row into the pieces of `cuts`; false when it cannot be read
  // (no pieces then). Touches nothing else: pages are read on threads side by side.
  bool readPage(const std::string& file, std::vector<Cutting>& cuts) const;
  // Reads each page (by number) for its pictures, a few side by side.
  void readPages(std::vector<std::pair<int, std::vector<Cutting>>>& pages);
  // Makes a read piece the picture's texture, or its compressed pixels when it does not show yet.
  void settle(Cutting& c, std::uint64_t now);
  // The picture counts as cut (showing now), neither shed nor waiting.
  void markCut(Sprite& s, std::uint64_t now) const;
  // Whether its pixels can be read back and are worth keeping compressed.
  bool packable(const Sprite& s) const;
  // Cuts one picture at once: from its compressed pixels if it has them, else from its page.
  void cut(int image, std::uint64_t now);
  void freeAll(const Dropping& dropping);
  void collect(const DisplayObject& o, std::vector<int>& out) const;
  // Lets go at once of the pictures of pages nothing of which shows in the walk under way.
  void releaseUnseen();
  // Lets go of a picture's pixels (telling `dropping`); it is cut again when next drawn.
  static void letGo(Sprite& s, const Dropping& dropping);
  // The picture's pixels (of a texture that can be locked, or `pixels`) compressed into `packed`.
  static bool pack(Sprite& s);
  static bool pack(Sprite& s, const void* pixels, int pitch);
  // A texture made from `packed`; null when that fails.
  SDL_Texture* unpack(const Sprite& s) const;
  // By page, the latest `when` of its cut pictures.
  std::vector<std::uint64_t> latestByPage(std::uint64_t Sprite::*when) const;

  SDL_Renderer* r_;
  bool lockable_ = false;  // pictures are cut as textures whose pixels can be read (software)
  const ClipLibrary& clips_;
  PageSource source_;
  Dropping dropping_;  // told of each picture that goes
  std::uint64_t walk_ = 0;
  // Bytes of pictures compressed per walk at most: the pictures of a new screen are shed over
  // a few frames rather than all in its second one.
  static constexpr std::size_t kPackPerWalk = 2u << 20;
  std::size_t packBudget_ = kPackPerWalk;
  int decodes_ = 0;
  double scale_ = 0;
  std::vector<std::string> files_;
  std::vector<Page> pages_;
  std::vector<Sprite> sprites_;  // by image index
  std::vector<const ClipLibrary::AtlasRect*> rects_;  // by image index, null when not in the bucket
};

}  // namespace gq
