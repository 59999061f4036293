/*
 * Holds the helpers that place dialog art, slide it in and wire its buttons, and the message
 * dialog built on them. When the dialog reaches the stage it fits its art to the screen, fills in
 * the message, centres a single OK button and slides up into place. A message taller than its
 * window then scrolls in a loop for as long as the dialog lives.
 */
#include "display/GenericRequest.h"

#include "Gemquad.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "runtime/Stage.h"

namespace gq {

// Fits the art to the stage width, starts it half a screen low and returns the y where it should
// come to rest. Bounds of 384 by 256 at the origin on a 768 by 1024 stage give k = 2, a rest of
// (1024 - 512) / 2 = 256 and a start at 768. Art without width is left as it is.
double placeDialog(Clip& art, double stageW, double stageH) {
  Rect b = art.getBounds(&art);
  if (b.w <= 0) return 0;
  double k = stageW / b.w;
  art.scaleX = art.scaleY = k;
  art.x = -b.x * k;
  double rest = (stageH - b.h * k) / 2 - b.y * k;
  art.y = rest + stageH / 2;
  return rest;
}

void slideDialogIn(Tweens& tweens, DisplayObject& art, double restY) {
  TweenOptions in;
  in.ease = Ease::elasticOut();
  tweens.to(art, {{Prop::Y, restY}}, 0.5, in);
}

Clip* addSlidingArt(Clip& screen, Platform& p, const std::string& asset, Ease ease) {
  constexpr double kArtW = 768;
  auto made = p.clips.create(asset);
  made->scaleX = made->scaleY = p.stage.stageWidth() / kArtW;
  made->y = p.stage.stageHeight() / 2;
  Clip* art = screen.addChild(std::move(made));
  TweenOptions in;
  in.ease = ease;
  p.tweens.to(*art, {{Prop::Y, 0.0}}, 0.5, in);
  return art;
}

void onTap(DisplayObject* button, std::function<void()> fn) {
  if (!button) return;
  button->mouseChildren = false;
  // Dropping the earlier tap handler first means that wiring a button again replaces its action
  // instead of running both.
  button->off(TouchType::Tap);
  button->on(TouchType::Tap, [fn = std::move(fn)](TouchEvent&) { fn(); });
}

GenericRequest::GenericRequest(Gemquad* owner, std::string m) : padre(owner), mensaje(std::move(m)) {
  name = "genericRequest";
}

void GenericRequest::addedToStage() {
  if (built_) return;
  built_ = true;
  Stage& stage = padre->platform.stage;
  auto made = padre->platform.clips.create("PanelRequest");
  double restY = placeDialog(*made, stage.stageWidth(), stage.stageHeight());
  art = addChild(std::move(made));

  text_ = dynamic_cast<TextField*>(art->findByName("labelTienes"));
  window_ = art->findByName("mascara");
  if (text_) {
    // The centre is taken before the message goes in, because auto-sizing changes the box width
    // and x must be worked out again from it.
    double centre = text_->x + text_->boxWidth() / 2;
    text_->autoSize = AutoSize::Center;
    text_->multiline = true;
    padre->textManager->setText(*text_, mensaje);
    text_->x = centre - text_->boxWidth() / 2;
    textOriY = text_->y;
  }
  if (auto* t = dynamic_cast<TextField*>(art->findByName("label_buy"))) padre->textManager->setText(*t, padre->text(TextId::kOk));
  if (auto* t = dynamic_cast<TextField*>(art->findByName("label_exit"))) padre->textManager->setText(*t, padre->text(TextId::kClose));
  // One button: OK in the middle; the close button stays hidden.
  for (const char* part : {"bt_exit", "label_exit", "botonRojo"})
    if (auto* o = art->findByName(part)) o->visible = false;
  Rect whole = art->getBounds(art);
  for (const char* part : {"bt_ok", "label_buy", "botonVerde"}) {
    if (auto* o = art->findByName(part)) {
      Rect b = o->getBounds(art);
      o->x += (whole.x + whole.w / 2) - (b.x + b.w / 2);
    }
  }
  if (auto* ok = art->findByName("bt_ok")) {
    ok->mouseChildren = false;
    ok->on(TouchType::Tap, [this](TouchEvent&) { padre->kill(this); });
  }
  slideDialogIn(padre->platform.tweens, *art, restY);
  padre->playFX(Gemquad::kFxAlert);
  if (text_ && window_) {
    text_->setMask(window_);
    if (text_->textHeight() > window_->height()) scroll();
  }
}

// Up by the overflow at 40 units a second after 3 s, 5 s at the end, back, and again.
void GenericRequest::scroll() {
  // Runs only when the text is taller than the window, so the overflow is positive: text of 320 in
  // a window of 200 travels 120 units in 3 s.
  double overflow = text_->textHeight() - window_->height();
  text_->y = textOriY;
  TweenOptions up;
  up.ease = Ease::linear();
  up.delay = 3;
  // The life token ties the wait to this dialog, so the next round does not run on one that is
  // gone.
  up.onComplete = [this] { padre->platform.scheduler.after(5000, [this] { scroll(); }, life()); };
  padre->platform.tweens.to(*text_, {{Prop::Y, textOriY - overflow}}, overflow / 40.0, up);
}

}  // namespace gq
