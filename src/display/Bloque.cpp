#include "display/Bloque.h"

#include <cmath>

#include "Gemquad.h"
#include "display/Panel.h"
#include "display/fx/BoardFx.h"
#include "engine/BoardRules.h"

namespace gq {

namespace {
constexpr double kArtCell = 96;  // the size the tile art is drawn at
constexpr double kLift = 1.12;   // a first corner stands this much larger, and a little raised
}

double Bloque::iconScale() const { return Panel::fw / kArtCell; }

std::string Bloque::getFichaIcon(unsigned kind) {
  static const char* const names[] = {"",        "FichaAzul", "FichaRoja", "FichaVerde", "FichaNegra", "FichaPerla",
                                      "Reloj",   "Petardo",   "Bomba",     "SacoOro",    "FichasX2",   "FichasX4",
                                      "FichasX6", "FichasX8", "FichasX10", "Skull"};
  // A kind is its place in the table, so the order must hold: 6 gives Reloj, while 16 and above
  // give the same empty name as 0.
  return kind < std::size(names) ? names[kind] : "";
}

Bloque::Bloque(Panel* board, unsigned kind, unsigned c, unsigned f) : fila(f), col(c), board_(board), type_(kind) {
  name = "bloque";
  mouseChildren = false;
  std::string art = getFichaIcon(kind);
  // An empty cell stops here with icon_, seleccion_ and shine_ null, which is why the methods
  // below test them.
  if (art.empty()) return;
  auto icon = board_->padre->platform.clips.create(art);
  icon->scaleX = icon->scaleY = Panel::fw / kArtCell;
  icon->mouseChildren = false;
  icon->cacheAsBitmap = true;
  icon_ = addChild(std::move(icon));
  seleccion_ = icon_->getChildByName("seleccion");
  if (seleccion_) seleccion_->visible = false;
  if (kind >= kBlue && kind <= kPearl) {
    shine_ = dynamic_cast<Clip*>(icon_->getChildByName("shine"));
    hideShine();
  }
}

Bloque::~Bloque() = default;

bool Bloque::hitContent(Point p) const {
  const double h = Panel::fw / 2;
  // The box is centred on the tile's origin and half open, so adjoining boxes do not both claim a
  // point on their shared edge.
  return p.x >= -h && p.x < h && p.y >= -h && p.y < h;
}

void Bloque::seleccionar() {
  if (!seleccion_) return;  // extras have no mark and cannot be selected
  seleccion_->visible = true;
  selected_ = true;
  Tweens& tw = board_->padre->platform.tweens;
  // The jewel lifts out of the board on a pulsing glow of its own colour ringed in white.
  if (!halo_) {
    // A sheen over the jewel and a ring of gold beads around it, drawn above the icon so that
    // no colour of jewel hides it.
    const double r = Panel::fw / 2;
    auto halo = std::make_unique<Shape>("halo");
    halo->circle(0, 0, r * 0.8, Color{255, 255, 255}, 0.22);
    for (int i = 0; i < 16; ++i) {
      double a = i * 3.14159265358979323846 / 8;
      halo->circle(std::cos(a) * r * 1.02, std::sin(a) * r * 1.02, r * 0.12, Color{120, 70, 10}, 0.8)
          .circle(std::cos(a) * r * 1.02, std::sin(a) * r * 1.02, r * 0.085, i % 2 ? Color{255, 214, 90} : Color{255, 255, 255});
    }
    halo->mouseEnabled = false;
    halo_ = addChild(std::move(halo));
  }
  if (icon_) {
    Glow g;
    g.color = Color{255, 220, 120};
    g.alpha = 0.9;
    g.blurX = g.blurY = 10;
    g.strength = 2;
    icon_->glow = g;
  }
  halo_->visible = true;
  halo_->alpha = 1;
  halo_->scaleX = halo_->scaleY = 1;
  tw.killTweensOf(*halo_);
  TweenOptions pulse;
  pulse.ease = Ease::cubicInOut();
  pulse.repeat = 400;  // minutes of pulsing; a pick never waits that long
  pulse.yoyo = true;
  tw.to(*halo_, {{Prop::ScaleX, 1.08}, {Prop::ScaleY, 1.08}, {Prop::Alpha, 0.7}}, 0.4, pulse);
  // Lifted above its neighbours, so its glow and ring lie over them.
  if (parent()) parent()->bringToTop(this);
  if (icon_) {
    TweenOptions lift;
    lift.ease = Ease::elasticOut();
    tw.to(*icon_, {{Prop::ScaleX, iconScale() * kLift}, {Prop::ScaleY, iconScale() * kLift}, {Prop::Y, -4}}, 0.35, lift);
  }
}

void Bloque::deseleccionar() {
  if (seleccion_) seleccion_->visible = false;
  selected_ = false;
  Tweens& tw = board_->padre->platform.tweens;
  hideHalo();
  if (icon_ && icon_->visible) {
    tw.killTweensOf(*icon_);
    TweenOptions down;
    down.ease = Ease::quadOut();
    tw.to(*icon_, {{Prop::ScaleX, iconScale()}, {Prop::ScaleY, iconScale()}, {Prop::Y, 0}}, 0.12, down);
  }
}

void Bloque::fallo() {
  if (!icon_ || !active) return;
  // A shake always runs from the tile's full size and back to it: a shake still under way is cut
  // off at rest first (only the shake: the tile may be falling meanwhile).
  if (shake_) shake_->stop();
  scaleX = scaleY = kRestScale;
  TweenOptions o;
  o.ease = Ease::cubicOut();
  o.repeat = 1;
  o.yoyo = true;
  o.onComplete = [this] { scaleX = scaleY = kRestScale; };
  const double s = kRestScale - 0.1;
  shake_ = board_->padre->platform.tweens.to(*this, {{Prop::ScaleX, s}, {Prop::ScaleY, s}}, 0.2, o);
  flashRed();
}

void Bloque::hideHalo() {
  if (icon_) icon_->glow.reset();
  if (!halo_) return;
  board_->padre->platform.tweens.killTweensOf(*halo_);
  halo_->visible = false;
}

// A wrong pick's tiles blush red over the shake.
void Bloque::flashRed() {
  DisplayObject* red = getChildByName("wrongFlash");
  if (!red) {
    auto shape = std::make_unique<Shape>("wrongFlash");
    const double r = Panel::fw / 2;
    shape->circle(0, 0, r * 0.95, Color{255, 30, 30}, 0.45).circle(0, 0, r * 0.6, Color{255, 60, 40}, 0.35);
    shape->mouseEnabled = false;
    red = addChild(std::move(shape));
  }
  Tweens& tw = board_->padre->platform.tweens;
  tw.killTweensOf(*red);
  red->visible = true;
  red->alpha = 1;
  TweenOptions o;
  o.ease = Ease::quadOut();
  o.delay = 0.12;
  o.onComplete = [red] { red->visible = false; };
  tw.to(*red, {{Prop::Alpha, 0.0}}, 0.33, o);
}

// The jewel swells for an instant before the clear shrinks it away.
void Bloque::popIcon() {
  if (!icon_) return;
  Tweens& tw = board_->padre->platform.tweens;
  tw.killTweensOf(*icon_);
  TweenOptions o;
  o.ease = Ease::quadOut();
  tw.to(*icon_, {{Prop::ScaleX, iconScale() * 1.3}, {Prop::ScaleY, iconScale() * 1.3}}, 0.08, o);
}

void Bloque::squash() {
  if (!icon_) return;
  Tweens& tw = board_->padre->platform.tweens;
  tw.killTweensOf(*icon_);
  const double s = iconScale();
  icon_->scaleX = s * 1.14;
  icon_->scaleY = s * 0.8;
  icon_->y = Panel::fw * 0.08;
  TweenOptions o;
  o.ease = Ease::elasticOut();
  tw.to(*icon_, {{Prop::ScaleX, s}, {Prop::ScaleY, s}, {Prop::Y, 0}}, 0.3, o);
}

void Bloque::clear() {
  active = false;
  Tweens& tw = board_->padre->platform.tweens;
  tw.killTweensOf(*this);
  shake_.reset();
  hideHalo();
  popIcon();
  TweenOptions o;
  o.ease = Ease::cubicOut();
  o.onComplete = [this] {
    if (icon_) icon_->visible = false;
    finished();
  };
  tw.to(*this, {{Prop::ScaleX, 0}, {Prop::ScaleY, 0}}, 0.2, o);
}

void Bloque::explode(double delaySeconds) {
  active = false;
  Scheduler& s = board_->padre->platform.scheduler;
  if (delaySeconds <= 0) {
    doBoom();
  } else {
    s.after(delaySeconds * 1000.0, [this] { doBoom(); }, life());
  }
}

void Bloque::doBoom() {
  if (icon_) icon_->visible = false;
  hideHalo();
  auto boom = board_->padre->platform.clips.create("BoomAnim");
  boom->scaleX = boom->scaleY = 2 * Panel::fw / kArtCell;
  boom->mouseEnabled = false;
  boom->loop = false;
  boom_ = addChild(std::move(boom));
  boom_->gotoAndPlay(1);
  // Watch the burst until its last frame shows.
  enterFrame = [this] {
    if (boom_->currentFrame() >= boom_->totalFrames() || !boom_->isPlaying()) {
      enterFrame = nullptr;
      boom_->visible = false;
      finished();
    }
  };
}

void Bloque::finished() { send(GameEvents::BLOCK_CLEARED); }

void Bloque::playShine() {
  if (!shine_) return;
  shine_->visible = true;
  shine_->loop = false;
  shine_->gotoAndPlay(1);
}

void Bloque::hideShine() {
  if (!shine_) return;
  shine_->gotoAndStop(1);
  shine_->visible = false;
}

void Bloque::suenaFichaCae() { board_->padre->playLanding(); }

}  // namespace gq
