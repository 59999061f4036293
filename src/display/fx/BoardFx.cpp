/*
 * Turns the events of a move into short-lived shapes and pop-ups that tweens animate. An effect is
 * added to its parent, keeps a plain pointer to the child it handed over, and has that child
 * removed when its last tween completes. Tile flashes, shards and the trace need the layer given
 * to attach() and draw nothing without it; the pop-ups and the final clock go on the background or
 * the board itself.
 */
#include "display/fx/BoardFx.h"

#include <algorithm>
#include <cmath>

#include "Gemquad.h"
#include "display/Panel.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace gq {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr Color kGold{255, 206, 84};
constexpr Color kGoldDeep{150, 96, 20};
constexpr Color kWhite{255, 255, 255};
}  // namespace

Color BoardFx::colorOf(unsigned kind) {
  switch (kind) {
    case kBlue: return {70, 150, 255};
    case kRed: return {255, 60, 70};
    case kGreen: return {70, 220, 110};
    case kBlack: return {150, 130, 200};
    case kPearl: return {250, 244, 226};
    default: return kGold;
  }
}

BoardFx::Look BoardFx::lookFor(std::int64_t points) {
  // From a plain little clear to a whole board multiplied: each step bigger, warmer, longer.
  static const struct {
    // The first row whose threshold is met wins, so the rows must run from the highest down: 1500
    // points take the second row and 1499 the third. Below 100 the look is plain white with no
    // hold.
    std::int64_t from;
    Look look;
  } steps[] = {
      {5000, {2.0, {120, 235, 255}, 1.1, false}},
      {1500, {1.7, {255, 110, 190}, 0.8, false}},
      {400, {1.4, {255, 160, 50}, 0.5, false}},
      {100, {1.2, {255, 222, 110}, 0.25, false}},
  };
  for (auto& s : steps)
    if (points >= s.from) return s.look;
  return {1.0, kWhite, 0.0, false};
}

// A 32-bit xorshift step: a seed other than zero never becomes zero, so the sequence cannot get
// stuck. The low 24 bits divided by 2 to the 24th give a value from 0 up to, but not including, 1.
double BoardFx::noise() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return (seed_ & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// A child that has already left its parent is passed over. Deletion is put off to the scheduler
// because this is called from the completion of the child's own tween.
void BoardFx::removeLater(DisplayObject* parent, DisplayObject* child) {
  if (parent && parent->contains(child)) board_.padre->platform.scheduler.deleteLater(parent->removeChild(child));
}

// Called for one tile at a time, so the cost of a clear is this work times its size. Exactly 12
// tiles still get the two-disc flash although kick() already moves the board for them; the single
// disc starts at 13.
void BoardFx::tileTaken(unsigned kind, Point at, unsigned taken) {
  if (!layer_) return;
  Tweens& tw = board_.padre->platform.tweens;
  const Color c = colorOf(kind);
  const double fw = Panel::fw;

  // The flash: a burst of light of the tile's colour with a white heart, gone in a blink.
  // A large clear lights many cells at once: there each flash is one smaller disc.
  auto flash = std::make_unique<Shape>("clearFlash");
  if (taken <= kKickFrom)
    flash->circle(0, 0, fw * 0.5, c, 0.55).circle(0, 0, fw * 0.32, kWhite, 0.9);
  else
    flash->circle(0, 0, fw * 0.36, kWhite, 0.8);
  flash->x = at.x;
  flash->y = at.y;
  flash->scaleX = flash->scaleY = 0.6;
  flash->mouseEnabled = false;
  DisplayObject* f = layer_->addChild(std::move(flash));
  TweenOptions fo;
  fo.ease = Ease::cubicOut();
  fo.onComplete = [this, f] { removeLater(layer_, f); };
  tw.to(*f, {{Prop::ScaleX, 1.35}, {Prop::ScaleY, 1.35}, {Prop::Alpha, 0.0}}, 0.22, fo);

  // The shards: chips of the jewel thrown out and falling, turning as they go.
  const unsigned count = taken <= 12 ? 7 : taken <= 30 ? 5 : 3;
  // The count falls as the clear grows, to hold down the total: 12 tiles throw 84 shards, 30 throw
  // 150 and 64 throw 192, where seven for each tile would make 448.
  for (unsigned i = 0; i < count; ++i) {
    // Each shard has its own sector and strays over at most 0.8 of it. With seven shards a sector
    // is about 51 degrees, so neighbours stay at least 10 degrees apart and the burst looks even.
    double angle = 2 * kPi * (i + noise() * 0.8) / count;
    double dist = fw * (0.55 + 0.6 * noise());
    double size = fw * (0.12 + 0.09 * noise());
    auto shard = std::make_unique<Shape>("shard");
    shard->rect(-size / 2, -size / 2, size, size, c).rect(-size / 4, -size / 2, size / 2, size / 3, kWhite, 0.7);
    shard->x = at.x;
    shard->y = at.y;
    shard->rotation = 45;
    shard->mouseEnabled = false;
    DisplayObject* s = layer_->addChild(std::move(shard));
    double secs = 0.38 + 0.18 * noise();
    TweenOptions out;
    out.ease = Ease::quadOut();
    out.onComplete = [this, s] { removeLater(layer_, s); };
    // This tween runs for the shard's whole time and so is the one that removes it. Y is left out
    // because the rise and the fall below drive it.
    tw.to(*s, {{Prop::X, at.x + std::cos(angle) * dist}, {Prop::Rotation, 45 + 360 * (noise() - 0.5)},
               {Prop::ScaleX, 0.35}, {Prop::ScaleY, 0.35}},
          secs, out);
    // Thrown up and out, then falling: the fall is its own, slower tween that ends the fade.
    TweenOptions up;
    up.ease = Ease::cubicOut();
    tw.to(*s, {{Prop::Y, at.y + std::sin(angle) * dist - fw * 0.25}}, secs * 0.45, up);
    TweenOptions down;
    down.ease = Ease::linear();
    // The fall starts just as the rise ends, so the two do not pull at Y together. Their shares,
    // 0.45 and 0.55, add up to the sideways tween's time, and the shard has faded out when it is
    // removed.
    down.delay = secs * 0.45;
    tw.to(*s, {{Prop::Y, at.y + std::sin(angle) * dist + fw * 0.45}, {Prop::Alpha, 0.0}}, secs * 0.55, down);
  }
}

void BoardFx::trace(const Area& a) {
  if (!layer_) return;
  const double fw = Panel::fw;
  // The end column and row are taken as the grid line after the last cell: columns 2 to 5 span
  // three cells. The 3 units draw the outline just inside the cells.
  const double x0 = a.colIni * fw + 3, y0 = a.filaIni * fw + 3;
  const double x1 = a.colFin * fw - 3, y1 = a.filaFin * fw - 3;
  const double t = 5, dash = 16, gap = 9;

  auto outline = std::make_unique<Shape>("pickTrace");
  outline->mouseEnabled = false;
  Shape& o = *outline;
  // The dashes, a dark edge under each gold one, along the four sides.
  for (double x = x0; x < x1; x += dash + gap) {
    // The last dash is cut at the corner: on a side of 60 the dashes start at 0, 25 and 50, and
    // the third is 10 long.
    double w = std::min(dash, x1 - x);
    for (double y : {y0, y1 - t}) {
      o.rect(x + 1.5, y + 1.5, w, t, kGoldDeep, 0.8);
      o.rect(x, y, w, t, kGold);
    }
  }
  for (double y = y0; y < y1; y += dash + gap) {
    double h = std::min(dash, y1 - y);
    for (double x : {x0, x1 - t}) {
      o.rect(x + 1.5, y + 1.5, t, h, kGoldDeep, 0.8);
      o.rect(x, y, t, h, kGold);
    }
  }
  // A ring of beads on each corner.
  for (Point c : {Point{x0 + t / 2, y0 + t / 2}, Point{x1 - t / 2, y0 + t / 2}, Point{x0 + t / 2, y1 - t / 2},
                  Point{x1 - t / 2, y1 - t / 2}}) {
    // Twelve beads stand 30 degrees apart, 13 units from the corner's centre. They come after the
    // dashes so that they lie over their ends.
    for (int i = 0; i < 12; ++i) {
      double an = 2 * kPi * i / 12;
      o.circle(c.x + std::cos(an) * 13, c.y + std::sin(an) * 13, 3.2, kGold);
    }
    o.circle(c.x, c.y, 5, kWhite, 0.9);
  }
  DisplayObject* raw = layer_->addChild(std::move(outline));
  TweenOptions fade;
  // The trace stands for 0.3 seconds and fades for another 0.3, then is removed.
  fade.delay = 0.3;
  fade.ease = Ease::quadOut();
  fade.onComplete = [this, raw] { removeLater(layer_, raw); };
  board_.padre->platform.tweens.to(*raw, {{Prop::Alpha, 0.0}}, 0.3, fade);
}

void BoardFx::kick(unsigned taken) {
  DisplayObject* tiles = board_.tileLayer();
  // Leaving below kKickFrom also keeps the unsigned subtraction that follows from wrapping round.
  // The drop is 4 units for 12 tiles, 8 for 38 and 12 from 64 up.
  if (!tiles || taken < kKickFrom) return;
  Tweens& tw = board_.padre->platform.tweens;
  // The drop grows with the clear, up to a whole board.
  double drop = 4 + 8 * std::min(1.0, (taken - kKickFrom) / 52.0);
  // A kick may come while the last one is still running. Stopping it and putting the layer back
  // first makes the new one start from rest, so the drops do not add up and shift the board.
  tw.killTweensOf(*tiles);
  tiles->y = Panel::kBoardY;
  TweenOptions o;
  o.ease = Ease::quadOut();
  // One repeat played backwards brings the tiles up again, 0.14 seconds for both ways. The
  // completion then sets the exact resting place.
  o.repeat = 1;
  o.yoyo = true;
  o.onComplete = [tiles] { tiles->y = Panel::kBoardY; };
  tw.to(*tiles, {{Prop::Y, Panel::kBoardY + drop}}, 0.07, o);
  // The effects' layer makes the same move, so flashes and shards stay over their cells. It needs
  // its own completion, as the copied options would reset the tiles instead.
  if (layer_) {
    tw.killTweensOf(*layer_);
    layer_->y = Panel::kBoardY;
    TweenOptions l = o;
    l.onComplete = [this] { layer_->y = Panel::kBoardY; };
    tw.to(*layer_, {{Prop::Y, Panel::kBoardY + drop}}, 0.07, l);
  }
}

// Sets the text's scale and then shifts it by half its scaled size, so that its middle lies on the
// pop-up's origin and the pop-up grows from its centre. A box 100 wide at 1.4 goes to x = -70.
void BoardFx::paint(DisplayObject* popup, const Look& look) {
  if (auto* tf = dynamic_cast<TextField*>(popup->findByName("puntos"))) {
    tf->format.color = look.color;
    tf->scaleX = tf->scaleY = look.textScale;
    tf->x = -tf->boxWidth() * look.textScale / 2;
    tf->y = -tf->boxHeight() * look.textScale / 2;
  }
  if (look.glow) {
    Glow g;
    g.color = look.color;
    g.alpha = 0.7;
    g.blurX = g.blurY = 8;
    g.strength = 2;
    popup->glow = g;
  }
}

void BoardFx::dress(DisplayObject* popup, const std::string& text, std::int64_t points) {
  if (!popup) return;
  const Look look = lookFor(points);
  paint(popup, look);
  // Clears under 100 points have no hold, so they get the paint but no copy.
  if (look.holdSeconds <= 0) return;
  // The pop-up itself goes when its growth ends; a copy holds there a while and fades.
  const double px = popup->x, py = popup->y;
  Clip* bg = board_.background();
  // Text, look and position are captured by value, because the pop-up may be gone when this runs a
  // second later. The call is tied to the background's life, since the copy is added there.
  board_.padre->platform.scheduler.after(1000, [this, bg, text, look, px, py] {
    auto hold = board_.popup("showPuntosHold", text);
    paint(hold.get(), look);
    hold->x = px;
    hold->y = py;
    hold->scaleX = hold->scaleY = 2;
    hold->cacheAsBitmap = true;
    DisplayObject* raw = bg->addChild(std::move(hold));
    TweenOptions o;
    o.ease = Ease::cubicInOut();
    o.onComplete = [this, bg, raw] { removeLater(bg, raw); };
    // The copy rises 20 units as it fades; for 5000 points that takes 1.1 seconds after the first
    // one.
    board_.padre->platform.tweens.to(*raw, {{Prop::Alpha, 0.0}, {Prop::Y, py - 20}}, look.holdSeconds, o);
  }, bg->life());
}

void BoardFx::timesUp() {
  Clip* bg = board_.background();
  if (!bg) return;
  Tweens& tw = board_.padre->platform.tweens;
  // Drawn in the background's units, over everything the board shows.
  auto over = std::make_unique<DisplayObject>("timesUp");
  // The group is added to the board and not to the background, so it has to take on the
  // background's scale to use the same units.
  over->scaleX = bg->scaleX;
  over->scaleY = bg->scaleY;
  over->mouseEnabled = false;
  over->mouseChildren = false;

  auto red = std::make_unique<Shape>("timesUpFlash");
  red->rect(0, 0, Panel::kBackgroundW, Panel::kBackgroundH, Color{200, 20, 30}, 0.55);
  DisplayObject* flash = over->addChild(std::move(red));

  auto clock = board_.popup("timesUpClock", "00:00");
  Look look{2.2, {255, 90, 80}, 0, true};
  paint(clock.get(), look);
  // paint() has centred the text on the clock's origin, so placing that origin at the board's
  // middle centres the digits.
  clock->x = Panel::kBoardX + Panel::kBoardSize / 2;
  clock->y = Panel::kBoardY + Panel::kBoardSize / 2;
  clock->scaleX = clock->scaleY = 0.4;
  DisplayObject* c = over->addChild(std::move(clock));

  DisplayObject* raw = board_.addChild(std::move(over));
  TweenOptions fl;
  fl.ease = Ease::quadOut();
  tw.to(*flash, {{Prop::Alpha, 0.0}}, 0.8, fl);
  TweenOptions grow;
  grow.ease = Ease::elasticOut();
  tw.to(*c, {{Prop::ScaleX, 1.6}, {Prop::ScaleY, 1.6}}, 0.6, grow);
  TweenOptions fade;
  // The wait outlasts the 0.6 seconds of growth, so the two tweens do not fight over the scale.
  // This one ends last, at 1.2 seconds against the flash's 0.8, and therefore removes the whole
  // group.
  fade.delay = 0.75;
  fade.ease = Ease::quadOut();
  fade.onComplete = [this, raw] { removeLater(&board_, raw); };
  tw.to(*c, {{Prop::Alpha, 0.0}, {Prop::ScaleX, 2.0}, {Prop::ScaleY, 2.0}}, 0.45, fade);
}

}  // namespace gq
