#pragma once
// Draws a stage with an SDL renderer: atlas pictures and shapes as textured triangles (so any
// transform draws exactly), text from cached textures, rectangular masks as clip rectangles,
// drop shadows as tinted copies. The same code draws into the window and, through SDL's
// software renderer, into a surface for headless screenshots.

#include <cstdint>
#include <list>
#include <map>
#include <tuple>
#include <string>
#include <unordered_map>
#include <functional>
#include <vector>

#include <SDL.h>

#include "runtime/ClipLibrary.h"
#include "runtime/sdl/AtlasSprites.h"
#include "runtime/sdl/SoftFrame.h"
#include "runtime/Stage.h"
#include "runtime/sdl/SdlText.h"

namespace gq {

class SdlRenderer {
 public:
  SdlRenderer(SDL_Renderer* r, const ClipLibrary& clips, SdlText& text);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Draws the stage over an output of w × h pixels (not presented).
  void draw(const Stage& stage, int w, int h);

  // A fingerprint of everything that shows: equal fingerprints draw equal frames.
  static std::uint64_t fingerprint(const DisplayObject& root);
  // Lets go of the pictures that have not shown for a few seconds (the art of a screen that has
  // gone); they load again when drawn. The fonts no text has asked for lately close too.
  // Drawing does it; a window with nothing to draw calls it while it waits. True while some
  // page or font is still to go.
  bool releaseHiddenPages();

  // Draw only what changed since the last frame (the target keeps its pixels in between).
  void setIncremental(bool on) { incremental_ = on; }
  // The next frame is drawn whole (after the window was exposed or resized).
  void redrawAll() { fullNext_ = true; }
  // The clock (ms) by which pictures are let go of and what moved is drawn again: SDL's ticks
  // unless a test sets its own.
  void setTicks(std::function<std::uint64_t()> ticks) { ticks_ = std::move(ticks); }
  // In how many milliseconds part of the frame shown wants drawing again as it is (what moved
  // was drawn from copies a pixel off), 0 now; -1 when none does.
  double redoIn() const;
  // The surface a software renderer made with SDL_CreateSoftwareRenderer draws on, so that
  // pictures can be blended onto it directly (a window's renderer finds its window's surface).
  void setTargetSurface(SDL_Surface* s) { surfaceTarget_ = s; }

  // Where the pages come from, when they are not all at hand from the start (the browser
  // fetches them as screens need them): asked before a page is first read, it says whether the
  // file is there; when not, the source fetches it and has the next frame drawn whole when it
  // arrives (redrawAll). Without a source every page is read from its file at once.
  using PageSource = AtlasSprites::PageSource;
  void setPageSource(PageSource source) { sprites_.setPageSource(std::move(source)); }

  // Pixels per design unit at which the last frame was drawn.
  double pixelScale() const { return pixelScale_; }
  // The bytes the atlas pictures cut from their pages hold, and the bucket (atlas scale) they
  // come from.
  std::size_t picturesHeld() const { return sprites_.bytesHeld(); }
  double atlasScale() const { return sprites_.scale(); }
  // The atlas pages read so far.
  int pagesDecoded() const { return sprites_.pagesDecoded(); }

 private:
  struct Tint {
    Uint8 r = 255, g = 255, b = 255;
    double a = 1;
    bool solid = false;  // colour replaces the picture's colour (shadows)
  };
  struct TextTex {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    std::list<std::string>::iterator lru;
  };

  void node(const DisplayObject& o, const Affine& m, double alpha, const Tint& tint, bool maskDone = false);
  void drawOwn(const DisplayObject& o, const Affine& m, double alpha, const Tint& tint);
  void drawThroughCircle(const DisplayObject& o, const Affine& m, double alpha, const Tint& tint,
                         const Affine& maskMatrix, Point c, double r);
  void drawBitmap(const Bitmap& b, const Affine& m, double alpha, const Tint& tint);
  void drawShape(const Shape& s, const Affine& m, double alpha, const Tint& tint);
  void drawText(const TextField& t, const Affine& m, double alpha, const Tint& tint);
  // One picture: the `src` pixels of `tex` drawn over the local rectangle `r`.
  // `id` names the picture for its scaled copies (the texture itself when null); a null `tex`
  // draws from a copy only. False when there was nothing to draw from.
  bool quad(SDL_Texture* tex, const Affine& m, const Rect& r, const SDL_FRect& src, SDL_Point texSize, double alpha,
            const Tint& tint, SDL_Color base = {255, 255, 255, 255}, const void* id = nullptr);
  void flush();
  // A copy of part of a texture scaled to w × h pixels (`fw` × `fh` before rounding), made once
  // and kept while it is used; or, for a frame and when `mayNear`, a copy a pixel larger or
  // smaller at the same scale, whose size then comes back in `w` and `h`.
  SDL_Texture* scaledCopy(const void* id, SDL_Texture* src, const SDL_Rect& rect, int& w, int& h, float fw, float fh,
                          bool mayNear);
  SDL_Texture* drawnCopy(SDL_Texture* src, const SDL_Rect& rect, int w, int h);
  SDL_Surface* surfaceTarget_ = nullptr;
  SDL_Surface* frame_ = nullptr;  // the surface this frame draws on, when it can be drawn on directly
  softframe::Scratch scratch_;     // where pictures changing size are stretched before they are blended
  // The backdrop's fill of the changed area, made before anything else is drawn over it.
  void settleFill();
  bool fillPending_ = false;
  SDL_Rect fillRect_{};
  Uint32 fillPixel_ = 0;
  void dropCopiesOf(const void* src);
  bool copyUsed_ = false;  // the last quad drew from a scaled copy
  Rect redo_;                 // drawn from copies a pixel off: to be drawn again,
  std::uint64_t redoAt_ = 0;  // from then on (ms)
  Rect redoing_;              // being drawn again in this frame
  std::function<std::uint64_t()> ticks_ = [] { return SDL_GetTicks64(); };
  void pushClip(const Rect& px);
  void popClip();
  double chooseScale(const Stage& stage) const;
  const TextTex* textTexture(const TextField& t, double scale);

  SDL_Renderer* r_;
  const ClipLibrary& clips_;
  SdlText& text_;
  AtlasSprites sprites_;  // the pictures of the atlas bucket in use
  std::vector<int> wanted_;  // pictures the frame being walked shows that are not cut yet
  int bucketW_ = 0, bucketH_ = 0;  // the output size it was chosen for
  std::unordered_map<std::string, SDL_Texture*> pictureTex_;  // pictures that came at run time
  SDL_Texture* runtimePicture(const std::string& key);
  std::uint64_t lastWalk_ = 0;              // when the last frame's pictures were counted
  SDL_Texture* white_ = nullptr;  // a 1 × 1 white texture for shapes
  Affine base_;
  double pixelScale_ = 1;

  std::vector<SDL_Vertex> verts_;
  std::vector<int> idx_;
  SDL_Texture* batchTex_ = nullptr;
  std::vector<SDL_Rect> clips_stack_;

  struct CopyKey {
    const void* src;
    int x, y, w, h, dw, dh;
    bool operator<(const CopyKey& o) const {
      return std::tie(src, x, y, w, h, dw, dh) < std::tie(o.src, o.x, o.y, o.w, o.h, o.dw, o.dh);
    }
  };
  struct Copy {
    SDL_Texture* tex;
    std::uint64_t lastFrame;
    std::size_t bytes;
    float fw, fh;  // the size it was made for, before rounding
  };
  bool software_ = false;
  bool incremental_ = false, fullNext_ = true, cull_ = false;
  Rect dirty_;
  struct Seen {
    std::uint64_t hash;
    Rect screen;
    bool visited;
  };
  std::unordered_map<const DisplayObject*, Seen> seen_objects_;
  std::unordered_map<const DisplayObject*, Seen> seenNext_;  // the frame being walked
  Rect changedArea(const Stage& stage);
  void changedWalk(const DisplayObject& o, const Affine& m, double alpha, Rect& dirty, std::uint64_t shownNow);
  int outW_ = 1, outH_ = 1;
  SDL_Texture* layer_ = nullptr;  // for drawing through a circular mask
  int layerW_ = 0, layerH_ = 0;
  std::uint64_t frameNo_ = 0;
  std::map<CopyKey, Copy> copies_;
  std::map<CopyKey, std::uint64_t> seen_;
  std::size_t copyBytes_ = 0;

  std::unordered_map<std::string, TextTex> textCache_;
  std::list<std::string> textLru_;
  std::size_t textBytes_ = 0;
};

}  // namespace gq
