#include "display/Bloque.h"

#include "Gemquad.h"
#include "display/Panel.h"
#include "engine/BoardRules.h"

namespace gq {

namespace {
constexpr double kArtCell = 96;  // the size the tile art is drawn at
}

std::string Bloque::getFichaIcon(unsigned kind) {
  static const char* const names[] = {"",        "FichaAzul", "FichaRoja", "FichaVerde", "FichaNegra", "FichaPerla",
                                      "Reloj",   "Petardo",   "Bomba",     "SacoOro",    "FichasX2",   "FichasX4",
                                      "FichasX6", "FichasX8", "FichasX10", "Skull"};
  return kind < std::size(names) ? names[kind] : "";
}

Bloque::Bloque(Panel* board, unsigned kind, unsigned c, unsigned f) : fila(f), col(c), board_(board), type_(kind) {
  name = "bloque";
  mouseChildren = false;
  std::string art = getFichaIcon(kind);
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
  return p.x >= -h && p.x < h && p.y >= -h && p.y < h;
}

void Bloque::seleccionar() {
  if (!seleccion_) return;  // extras have no mark and cannot be selected
  seleccion_->visible = true;
  selected_ = true;
}

void Bloque::deseleccionar() {
  if (seleccion_) seleccion_->visible = false;
  selected_ = false;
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
}

void Bloque::clear() {
  active = false;
  Tweens& tw = board_->padre->platform.tweens;
  tw.killTweensOf(*this);
  shake_.reset();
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
