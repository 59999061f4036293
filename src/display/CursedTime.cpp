#include "display/CursedTime.h"

#include "Gemquad.h"
#include "display/BarraTiempo.h"
#include "display/Panel.h"
#include "runtime/Stage.h"

namespace gq {

// ---------------------------------------------------------------- the root's side

Shape* CursedTime::growingCircle(std::function<void()> then) {
  auto circle = std::make_unique<Shape>("ghostMask");
  circle->circle(0, 0, 50, Color{0, 0, 0});
  circle->x = root_.platform.stage.stageWidth() / 2;
  circle->y = root_.platform.stage.stageHeight() / 2;
  Shape* raw = root_.addChild(std::move(circle));
  TweenOptions o;
  o.onComplete = std::move(then);
  root_.platform.tweens.to(*raw, {{Prop::ScaleX, 10}, {Prop::ScaleY, 10}}, 0.5, o);
  portalRim(raw->x, raw->y);
  return raw;
}

// The circle's edge is a rim of ghost light, so the way in and out reads as a portal
// and not as a disc. It lies over everything, takes no touch, and goes by itself.
void CursedTime::portalRim(double x, double y) {
  Platform& pf = root_.platform;
  auto rim = pf.clips.create("CursedPortal");
  if (!rim || rim->getBounds().w <= 0) return;
  rim->x = x;
  rim->y = y;
  rim->mouseEnabled = rim->mouseChildren = false;
  Clip* raw = pf.stage.addChild(std::move(rim));
  LifeToken alive = raw->life();
  TweenOptions grow;
  grow.onComplete = [&pf, raw, alive] {
    if (alive.expired()) return;
    TweenOptions fade;
    fade.onComplete = [&pf, raw, alive] {
      if (!alive.expired() && raw->parent()) pf.scheduler.deleteLater(raw->parent()->removeChild(raw));
    };
    pf.tweens.to(*raw, {{Prop::Alpha, 0.0}}, kRimFadeSeconds, fade);
  };
  pf.tweens.to(*raw, {{Prop::ScaleX, 10}, {Prop::ScaleY, 10}}, 0.5, grow);
}

void CursedTime::enter() {
  Gemquad& r = root_;
  if (r.panelGhost) return;  // one bonus board at a time
  r.ghostMask = growingCircle([&r] { r.finEnterGhost(); });
  r.goGameCombo();
  r.panelGhost->setMask(r.ghostMask);
  // The music crosses over to the bonus track; away from the front, the bonus track is the one
  // to play when the game comes back.
  r.fadeOutMusic();
  if (r.musicHeard()) {
    r.setUpMusicGhost(false);
    r.fadeInMusicGhost();
  } else if (r.musicIsOn) {
    r.ghostMusic = true;
  }
}

void CursedTime::open() {
  Gemquad& r = root_;
  auto board = std::make_unique<Panel>(&r, 6000, 10000, 86, true, false, false, false, false, false);
  board->x = board->y = 0;
  r.panelGhost = r.addChild(std::move(board));
  r.bringToTop(r.ghostMask);
}

void CursedTime::opened() {
  Gemquad& r = root_;
  if (r.ghostMask) r.platform.scheduler.deleteLater(r.removeChild(r.ghostMask));
  r.ghostMask = nullptr;
  if (r.panelGhost) r.panelGhost->setMask(nullptr);
  if (r.panel) r.panel->visible = false;  // hidden, it takes no touches
}

void CursedTime::leave() {
  Gemquad& r = root_;
  if (!r.panel) return;
  r.ghostMask = growingCircle([&r] { r.finSalGhost(); });
  r.panel->visible = true;
  r.panel->setMask(r.ghostMask);
  r.bringToTop(r.panel);
  r.bringToTop(r.ghostMask);
  if (r.musicHeard()) {
    r.resumeMusic();
    r.fadeInMusic();
  }
  r.fadeOutMusicGhost();
}

void CursedTime::left() {
  Gemquad& r = root_;
  if (r.ghostMask) r.platform.scheduler.deleteLater(r.removeChild(r.ghostMask));
  r.ghostMask = nullptr;
  if (r.panel) r.panel->setMask(nullptr);
  if (r.panelGhost) {
    Panel* ghost = r.panelGhost;
    r.panelGhost = nullptr;
    r.platform.scheduler.deleteLater(r.removeChild(ghost));
  }
  if (r.panel) r.panel->backFromGhost(r.ghostPoints);
}

// ---------------------------------------------------------------- the boards' side

DisplayObject* CursedTimeBanners::banner(const std::string& text, double to, double seconds,
                                         std::function<void(DisplayObject*)> then) {
  Clip* background = board_.background_;
  auto pop = board_.popup("banner", text);
  // At the centre of the board's art.
  Point c{Panel::kBoardX + Panel::kBoardSize / 2, Panel::kBoardY + Panel::kBoardSize / 2};
  if (auto* art = background->getChildByName("fondo")) c = art->getBounds(background).center();
  pop->x = c.x;
  pop->y = c.y;
  pop->scaleX = pop->scaleY = 0.2;
  DisplayObject* raw = background->addChild(std::move(pop));
  TweenOptions o;
  o.onComplete = [then = std::move(then), raw] {
    if (then) then(raw);
  };
  board_.padre->platform.tweens.to(*raw, {{Prop::ScaleX, to}, {Prop::ScaleY, to}}, seconds, o);
  return raw;
}

void CursedTimeBanners::showEnter() {
  DisplayObject* b = banner("  \nCursed Time \n  ", 1.5, 1.0, [this](DisplayObject*) { board_.finShowComboEnter(); });
  b->alpha = 0.9;
  Glow g;
  g.color = Color::rgb(65484);
  g.alpha = 0.3;
  g.blurX = g.blurY = 30;
  g.strength = 2;
  g.quality = 1;
  b->glow = g;
  stamp(b);
}

// The banner's words stand on a large plate of their own that lands on the board and lifts
// away, so that they read against the fog; the banner keeps its growth, and with it the clock's
// start, but leaves the words to the plate.
void CursedTimeBanners::stamp(DisplayObject* banner) {
  Clip* background = board_.background_;
  Platform& pf = board_.padre->platform;
  auto plate = pf.clips.create("CursedStamp");
  if (!plate || plate->getBounds().w <= 0) return;
  if (auto* words = banner->findByName("puntos")) words->visible = false;
  plate->name = "stamp";
  plate->x = banner->x;
  plate->y = banner->y;
  plate->scaleX = plate->scaleY = kStampFrom;
  plate->alpha = 0;
  plate->mouseEnabled = plate->mouseChildren = false;
  Clip* raw = background->addChildAt(std::move(plate), background->childIndex(banner));
  LifeToken alive = raw->life();
  TweenOptions land;
  land.ease = Ease::cubicOut();
  land.onComplete = [&pf, raw, alive] {
    if (alive.expired()) return;
    TweenOptions lift;
    lift.delay = kStampHoldSeconds;
    lift.onComplete = [&pf, raw, alive] {
      if (!alive.expired() && raw->parent()) pf.scheduler.deleteLater(raw->parent()->removeChild(raw));
    };
    pf.tweens.to(*raw, {{Prop::Alpha, 0.0}}, kStampLiftSeconds, lift);
  };
  pf.tweens.to(*raw, {{Prop::ScaleX, 1.0}, {Prop::ScaleY, 1.0}, {Prop::Alpha, 1.0}}, kStampLandSeconds, land);
}

void CursedTimeBanners::entered() {
  Clip* background = board_.background_;
  if (auto* b = background->getChildByName("banner")) {
    b->glow.reset();
    b->alpha = 1;
    board_.padre->platform.scheduler.deleteLater(background->removeChild(b));
  }
  board_.barraTiempo->init();
}

void CursedTimeBanners::showBonus(std::uint32_t points) {
  // Each banner goes at the end of its own growth.
  banner("Cursed Bonus\n +" + std::to_string(points), 1.2, 1.0, [this](DisplayObject* b) {
    board_.padre->platform.scheduler.deleteLater(board_.background_->removeChild(b));
  });
}

}  // namespace gq
