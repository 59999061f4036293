#pragma once
// What the board draws on top of its rules to make a move feel like one: the flash and the
// shards of every tile a clear takes, the gold trace of the rectangle, a kick of the board for
// a large clear, pop-ups dressed by what they are worth, and the moment the time is up. It
// only draws: no rule waits for it, and it never draws from the game's random numbers.

#include <cstdint>
#include <string>

#include "engine/Round.h"
#include "runtime/DisplayObject.h"
#include "runtime/Geometry.h"

namespace gq {

class Panel;

class BoardFx {
 public:
  explicit BoardFx(Panel& board) : board_(board) {}

  // The layer the effects are drawn in: above the tiles, in the tile layer's units.
  void attach(DisplayObject* layer) { layer_ = layer; }
  DisplayObject* layer() const { return layer_; }

  // A tile of `kind` taken at `at`: a flash of light and shards of its colour.
  // `taken` is the clear's size, which thins the shards of a large clear.
  void tileTaken(unsigned kind, Point at, unsigned taken);
  // The rectangle of a valid pick, traced in dashed gold with ringed corners while it goes.
  void trace(const Area& area);
  // A short drop of the tiles and back, for a clear of many tiles.
  void kick(unsigned taken);
  // Size, colour and hold of a clear's pop-up, growing with its points.
  void dress(DisplayObject* popup, const std::string& text, std::int64_t points);
  // The round's clock has run out: a red flash and a big 00:00, over the end panel.
  void timesUp();

  struct Look {
    double textScale;  // the pop-up's text, times its usual size
    Color color;
    double holdSeconds;  // how long it stays after its growth, fading
    bool glow;
  };
  static Look lookFor(std::int64_t points);
  static Color colorOf(unsigned kind);
  static constexpr unsigned kKickFrom = 12;  // tiles

 private:
  double noise();  // 0 to 1, from the effects' own sequence
  void paint(DisplayObject* popup, const Look& look);
  void removeLater(DisplayObject* parent, DisplayObject* child);

  Panel& board_;
  DisplayObject* layer_ = nullptr;
  std::uint32_t seed_ = 0x2545F491u;
};

}  // namespace gq
