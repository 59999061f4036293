/*
 * Plays the comic as a chain of callbacks: the end of one tween starts the next step, and each
 * scene closes by giving the continue button the scene that follows. addedToStage builds the art
 * once, collects its parts and enters scene1. Where a piece of art is missing, its step is passed
 * over and the next one is called directly, so the chain still reaches end(), which hands control
 * to the root. The scenes share the parts' visibility: scenes 2 and 4 clear it first, while scene
 * 3 draws over what scene 2 left.
 */
#include "display/Intro.h"

#include "Gemquad.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"

namespace gq {

Intro::Intro(Gemquad* owner) : padre(owner) { name = "intro"; }

// built_ makes this a one-time job, even if the clip is added to the stage again. The raw pointers
// collected here stay good after the move into addChild, since only the ownership changes hands.
void Intro::addedToStage() {
  if (built_) return;
  built_ = true;
  Stage& stage = padre->platform.stage;
  auto art = padre->platform.clips.create("Comic");
  art->scaleX = stage.stageWidth() / kArtW;
  art->scaleY = stage.stageHeight() / kArtH;
  comic = art.get();
  // A part the art lacks is stored as nullptr rather than left out, so strip n is found at index n
  // - 1 and the balloons can be indexed from 0 to 2 unchecked.
  for (int i = 1; i <= 6; ++i) strips.push_back(part(("tira" + std::to_string(i)).c_str()));
  for (int i = 1; i <= 3; ++i) bocadillos.push_back(part(("bocadillo" + std::to_string(i)).c_str()));
  hideAll();
  setText(part("cartel1"), TextId::kComicCaption1, true);
  setText(part("cartel2"), TextId::kComicCaption2, true);
  setText(bocadillos[0], TextId::kComicBalloon1);
  setText(bocadillos[1], TextId::kComicBalloon2);
  // This balloon lies inside strip 4, so it shows and is masked along with it. That is why the
  // fourth text goes to bocadillos[2].
  setText(strip(4) ? strip(4)->findByName("bocadillo") : nullptr, TextId::kComicBalloon3);
  setText(bocadillos[2], TextId::kComicBalloon4);
  addChild(std::move(art));
  scene1();
}

void Intro::setText(DisplayObject* holder, unsigned id, bool caption) {
  auto* t = dynamic_cast<TextField*>(holder ? holder->findByName("msg") : nullptr);
  if (!t) return;
  if (caption) {
    // A caption grows to fit its text, which stays centred on the caption's middle.
    const Rect box{t->x, t->y, t->boxWidth(), t->boxHeight()};
    // The box was measured above, before these settings and the new text can change it. With a box
    // at x 100, 200 wide, the middle is 200; if the text makes it 260 wide, x becomes 200 - 130 =
    // 70 and the middle stays.
    t->autoSize = AutoSize::Center;
    t->multiline = true;
    padre->textManager->setText(*t, padre->text(id));
    t->x = box.x + box.w / 2 - t->boxWidth() / 2;
    t->y = box.y + box.h / 2 - t->textHeight() / 2;
  } else {
    padre->textManager->setText(*t, padre->text(id));
  }
}

void Intro::hideAll() {
  for (auto* list : {&strips, &bocadillos})
    for (DisplayObject* o : *list)
      if (o) o->visible = false;
  for (const char* p : {"cartel1", "cartel2", "bt_seguir"})
    if (auto* o = part(p)) o->visible = false;
}

// Packs the options for a step of the chain; an empty `then` ends the branch there.
TweenOptions Intro::after(std::function<void()> then, double delay, Ease ease) {
  TweenOptions o;
  o.delay = delay;
  o.ease = ease;
  o.onComplete = std::move(then);
  return o;
}

// Without an object the time still passes before `then` runs, 0.5 s becoming 500 ms for the
// scheduler, so the scene keeps its rhythm.
void Intro::fadeIn(DisplayObject* o, double seconds, std::function<void()> then) {
  if (!o) {
    if (then) padre->platform.scheduler.after(seconds * 1000, std::move(then), life());
    return;
  }
  o->visible = true;
  o->alpha = 0;
  padre->platform.tweens.to(*o, {{Prop::Alpha, 1.0}}, seconds, after(std::move(then)));
}

// The button shows at once but transparent, fades in after 2 s, and answers from the start.
void Intro::showContinue(std::function<void()> next) {
  activeFunction = std::move(next);
  waiting_ = true;
  DisplayObject* bt = part("bt_seguir");
  if (!bt) {
    // Art without its button must not hold the player: go on.
    waiting_ = false;
    // Taken out of the member before the call, because the step may reach showContinue again and
    // store its own successor there.
    auto go = std::move(activeFunction);
    activeFunction = nullptr;
    if (go) go();
    return;
  }
  bt->visible = true;
  bt->alpha = 0;
  bt->mouseChildren = false;
  // The one button serves all four scenes, so the fade and tap handler of an earlier showing are
  // dropped before new ones are set; otherwise one tap could run two steps.
  padre->platform.tweens.killTweensOf(*bt);
  padre->platform.tweens.to(*bt, {{Prop::Alpha, 1.0}}, 0.5, after({}, 2));
  bt->off(TouchType::Tap);
  bt->on(TouchType::Tap, [this, bt](TouchEvent&) {
    bt->off(TouchType::Tap);
    waiting_ = false;
    // The fade ends 2.5 s after the button is shown, so an early tap finds it pending or running.
    padre->platform.tweens.killTweensOf(*bt);
    bt->visible = false;
    auto next = std::move(activeFunction);
    activeFunction = nullptr;
    if (next) next();
  });
}

// The steps are written from the inside out, as each lambda needs the next one to exist: strip 1,
// caption 1, caption 2, strip 2, balloon 1, button. With all parts present, that takes 0.5 + 0.7 +
// 3.7 + 1.3 + 0.5 = 6.7 s.
void Intro::scene1() {
  scene_ = 1;
  fadeIn(strip(1), 0.5, [this] {
    Tweens& tw = padre->platform.tweens;
    DisplayObject* c1 = part("cartel1");
    auto caption2 = [this] {
      Tweens& tw = padre->platform.tweens;
      DisplayObject* c2 = part("cartel2");
      auto strip2 = [this] {
        Tweens& tw = padre->platform.tweens;
        DisplayObject* t2 = strip(2);
        auto bubble = [this] { fadeIn(bocadillos[0], 0.5, [this] { showContinue([this] { scene2(); }); }); };
        if (!t2) return bubble();
        const double rest = t2->y;
        t2->visible = true;
        // Starts 2000 below its resting place, more than the page's height of 1280, and slides up
        // from there.
        t2->y = rest + 2000;
        tw.to(*t2, {{Prop::Y, rest}}, 0.8, after(bubble, 0.5, Ease::circOut()));
      };
      if (!c2) return strip2();
      c2->visible = true;
      c2->alpha = 0;
      c2->scaleX = c2->scaleY = 0.3;
      tw.to(*c2, {{Prop::ScaleX, 1.0}, {Prop::ScaleY, 1.0}, {Prop::Alpha, 1.0}}, 0.7, after(strip2, 3, Ease::elasticOut()));
    };
    if (!c1) return caption2();
    c1->visible = true;
    c1->scaleX = c1->scaleY = 0.3;
    tw.to(*c1, {{Prop::ScaleX, 1.3}, {Prop::ScaleY, 1.3}}, 0.7, after(caption2, 0, Ease::elasticOut()));
  });
}

// Both fades run side by side; the strip's alone leads on to the button.
void Intro::scene2() {
  scene_ = 2;
  hideAll();
  fadeIn(bocadillos[1], 0.5);
  fadeIn(strip(3), 0.5, [this] { showContinue([this] { scene3(); }); });
}

// Opens strip 4 through a growing circle: radius 50 scaled by 12 gives 600. The iris is a child of
// this clip, not of the scaled art, so its centre is set in stage measures.
void Intro::scene3() {
  scene_ = 3;
  Stage& stage = padre->platform.stage;
  DisplayObject* t4 = strip(4);
  auto iris = std::make_unique<Shape>("dinaMask");
  iris->circle(0, 0, 50, Color{0, 0, 0});
  iris->x = stage.stageWidth() / 2;
  iris->y = stage.stageHeight() / 2;
  dinaMask = addChild(std::move(iris));
  auto next = [this] { showContinue([this] { scene4(); }); };
  if (!t4) return next();
  t4->visible = true;
  t4->alpha = 1;
  t4->setMask(dinaMask);
  padre->platform.tweens.to(*dinaMask, {{Prop::ScaleX, 12.0}, {Prop::ScaleY, 12.0}}, 0.5, after(next));
}

void Intro::scene4() {
  scene_ = 4;
  hideAll();
  // The mask comes off before the iris is removed, so the strip is not left pointing at a deleted
  // shape.
  if (DisplayObject* t4 = strip(4)) t4->setMask(nullptr);
  if (dinaMask) {
    padre->platform.scheduler.deleteLater(removeChild(dinaMask));
    dinaMask = nullptr;
  }
  DisplayObject* t5 = strip(5);
  DisplayObject* back = t5 ? t5->findByName("animBack") : nullptr;
  if (back) {
    back->visible = true;
    back->scaleX = back->scaleY = 1;
    if (auto* c = dynamic_cast<Clip*>(back)) c->play();
  }
  fadeIn(t5, 0.5, [this, back] {
    DisplayObject* t6 = strip(6);
    auto bubble = [this] { fadeIn(bocadillos[2], 0.5, [this] { showContinue([this] { end(); }); }); };
    if (!t6) return bubble();
    const double rest = t6->x;
    t6->visible = true;
    t6->alpha = 1;
    t6->x = rest + 2000;
    TweenOptions o = after(bubble, 1, Ease::circOut());
    // The moving background inside strip 5 is hidden as strip 6 begins to slide in from the right,
    // after its 1 s delay.
    o.onStart = [back] {
      if (back) back->visible = false;
    };
    padre->platform.tweens.to(*t6, {{Prop::X, rest}}, 0.8, o);
  });
}

void Intro::end() {
  scene_ = 5;
  padre->finComic();
}

}  // namespace gq
