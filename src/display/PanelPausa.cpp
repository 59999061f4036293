/*
 * Lays the pause art over the board, fades it in and keeps a sleeping face moving. Resume and Menu
 * hand straight over to the board. The mouth and the three letters run on tweens that start their
 * successors when they end, so no frame handler is needed.
 */
#include "display/PanelPausa.h"

#include <algorithm>

#include "Gemquad.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/GenericBar.h"
#include "display/Panel.h"
#include "runtime/Stage.h"

namespace gq {

namespace {
// How far above the tiles a panel over the board starts, as a share of the board: the frame.
constexpr double kOverFrame = 0.05;
}  // namespace

PanelPausa::PanelPausa(Panel* board) : padre(board) { name = "panelPausa"; }

void PanelPausa::addedToStage() {
  if (built_) return;
  built_ = true;
  Gemquad& root = *padre->padre;
  Stage& stage = root.platform.stage;
  auto art = root.platform.clips.create("PauseMenu");
  Rect b = art->getBounds();
  if (b.w > 0) {
    // The art takes 1/1.2 of the stage's width: 640 on a stage 768 wide, with 64 left on each
    // side. Its bounds need not start at its origin, so their scaled offset is taken off both
    // positions.
    double k = stage.stageWidth() / 1.2 / b.w;
    art->scaleX = art->scaleY = k;
    art->x = (stage.stageWidth() - b.w * k) / 2 - b.x * k;
    art->y = (stage.stageHeight() - b.h * k) / 2 - b.y * k;
    // The panel's ribbon lies over the board's frame, so that no row of tiles peeks above it.
    const Rect board = padre->boardOnStage();
    // A board at y 200 and 700 high puts the panel's top at 200 - 35 = 165. It never starts above
    // the stage.
    if (board.h > 0) art->y = std::max(0.0, board.y - kOverFrame * board.h) - b.y * k;
  }
  art->alpha = 0;
  panelPausa = addChild(std::move(art));
  setTexts();
  if (auto* r = panelPausa->findByName("bt_resume")) {
    r->mouseChildren = false;
    r->on(TouchType::Tap, [this](TouchEvent&) { padre->resumirJuego(); });
  }
  if (auto* e = panelPausa->findByName("bt_exit")) {
    e->mouseChildren = false;
    e->on(TouchType::Tap, [this](TouchEvent&) { padre->exitGame(); });
  }
  root.platform.tweens.to(*panelPausa, {{Prop::Alpha, 1.0}}, 1.0);
  breathe();
  // The first letter's place is where every rise begins again, so it is read before any rise
  // starts.
  if (auto* z0 = panelPausa->findByName("z0")) {
    oriXz = z0->x;
    oriYz = z0->y;
  }
  for (int i = 0; i < 3; ++i)
    if (auto* z = panelPausa->findByName("z" + std::to_string(i))) {
      z->alpha = 0;
      z->scaleX = z->scaleY = 0.2;
      // The index is the delay in seconds, so the letters set out one second apart.
      rise(z, i);
    }
  root.setGenericToBottom();
  if (root.genericBar) root.genericBar->show();
}

void PanelPausa::text(const char* field, unsigned id) {
  if (auto* t = dynamic_cast<TextField*>(panelPausa->findByName(field)))
    padre->padre->textManager->setText(*t, padre->padre->text(id));
}

void PanelPausa::setTexts() {
  // The texts may be asked for before the art exists.
  if (!panelPausa) return;
  text("label_inPause", TextId::kGamePaused);
  text("label_continue", TextId::kResume);
  text("label_exit", TextId::kMenu);
}

// The mouth closes over 3 seconds and opens in 0.3, then the cycle calls itself again.
void PanelPausa::breathe() {
  DisplayObject* boca = panelPausa->findByName("boca");
  if (!boca) return;
  Tweens& tw = padre->padre->platform.tweens;
  TweenOptions close;
  close.ease = Ease::circOut();
  close.fps = kFaceFps;
  close.onComplete = [this, boca] {
    TweenOptions open;
    open.ease = Ease::circOut();
    open.fps = kFaceFps;
    open.onComplete = [this] { breathe(); };
    padre->padre->platform.tweens.to(*boca, {{Prop::ScaleY, 1.0}}, 0.3, open);
  };
  tw.to(*boca, {{Prop::ScaleY, 0.2}}, 3.0, close);
}

// One rise takes 3 seconds, towards a point 70 left of and above the start. The delay counts for
// the first rise only; later ones follow at once, and as all last equally long, the letters keep
// their spacing.
void PanelPausa::rise(DisplayObject* z, double delay) {
  TweenOptions o;
  o.ease = Ease::linear();
  o.delay = delay;
  o.fps = kFaceFps;
  o.onComplete = [this, z] {
    z->x = oriXz;
    z->y = oriYz;
    z->alpha = 0;
    z->scaleX = z->scaleY = 0.2;
    rise(z, 0);
  };
  padre->padre->platform.tweens.to(*z, {{Prop::X, oriXz - 70}, {Prop::Y, oriYz - 70}, {Prop::ScaleX, 1.0}, {Prop::ScaleY, 1.0}, {Prop::Alpha, 1.0}},
                                   3.0, o);
}

}  // namespace gq
