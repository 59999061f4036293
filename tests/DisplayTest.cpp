// The display tree: stacking, hit testing from the top, touch flags, bubbling, masks, frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Stage.h"

namespace gq {
namespace {

// Builds small display trees and sends touches or clock time through them, checking which object
// answers. A hit test looks from the top of the stack down, and a tap then bubbles from the object
// found up through its parents. Clips advance only when a test advances the scheduler s. The
// members of World must keep their order, because the tweens are built on the scheduler and the
// stage on both, and they are destroyed in reverse.
struct World {
  Scheduler s;
  Tweens t{s};
  Stage stage{s, t};
};

// The rectangle is drawn from the local origin and placed through x and y, so scale and rotation
// act about its top left corner. The caller owns the result until addChild takes it over; the raw
// pointer that addChild returns is then only borrowed.
std::unique_ptr<Shape> box(const std::string& name, double x, double y, double w, double h) {
  auto s = std::make_unique<Shape>(name);
  s->rect(0, 0, w, h, Color{255, 0, 0});
  s->x = x;
  s->y = y;
  return s;
}

TEST(HitTest, TheTopOfTheStackTakesTheTouch) {
  World w;
  auto* below = w.stage.addChild(box("below", 0, 0, 200, 200));
  auto* above = w.stage.addChild(box("above", 100, 100, 200, 200));
  // (150,150) lies in both boxes, since below spans 0 to 200 and above spans 100 to 300, so only
  // the stacking order decides.
  EXPECT_EQ(w.stage.hitTest({150, 150}), above);
  EXPECT_EQ(w.stage.hitTest({50, 50}), below);
  EXPECT_EQ(w.stage.hitTest({500, 500}), nullptr);
  w.stage.bringToTop(below);
  EXPECT_EQ(w.stage.hitTest({150, 150}), below);
}

TEST(HitTest, AVeilCatchesTouchesAndHiddenObjectsTakeNone) {
  World w;
  auto* tile = w.stage.addChild(box("tile", 10, 10, 50, 50));
  int taps = 0;
  tile->on(TouchType::Tap, [&](TouchEvent&) { ++taps; });
  auto* veil = w.stage.addChild(box("veil", 0, 0, Stage::kWidth, Stage::kHeight));
  w.stage.tap({20, 20});
  // The veil has no handler, yet the tap ends there: events bubble to parents, not to siblings
  // lying underneath.
  EXPECT_EQ(taps, 0);
  veil->visible = false;
  w.stage.tap({20, 20});
  EXPECT_EQ(taps, 1);
  tile->mouseEnabled = false;
  w.stage.tap({20, 20});
  EXPECT_EQ(taps, 1);
}

TEST(HitTest, TransformsAreHonoured) {
  World w;
  auto* holder = w.stage.addChild(std::make_unique<DisplayObject>("holder"));
  holder->x = 100;
  holder->scaleX = holder->scaleY = 2;
  holder->rotation = 90;
  // The far corner (10,20) doubles to (20,40), turns to (-40,20) and shifts by 100 to (60,20),
  // which gives the area checked below.
  auto* b = holder->addChild(box("b", 0, 0, 10, 20));
  // Rotated a quarter turn clockwise and doubled: the box covers x 60..100, y 0..20.
  EXPECT_EQ(w.stage.hitTest({80, 10}), b);
  EXPECT_EQ(w.stage.hitTest({110, 10}), nullptr);
  Rect r = b->getBounds(&w.stage);
  // The quarter turn goes through floating point, so the bounds are compared with a tolerance.
  EXPECT_NEAR(r.x, 60, 1e-9);
  EXPECT_NEAR(r.w, 40, 1e-9);
  EXPECT_NEAR(r.h, 20, 1e-9);
}

TEST(HitTest, SomethingScaledToNothingTakesNoTouch) {
  World w;
  auto* under = w.stage.addChild(box("under", 0, 0, 300, 300));
  auto* bar = w.stage.addChild(box("emptyBar", 0, 0, 137, 18));
  // A zero scale cannot be inverted to map a touch back into the bar. (0,0) is the telling point
  // below, because it lies on the line the bar collapses to.
  bar->scaleX = 0;  // a progress bar at 0 %
  EXPECT_EQ(w.stage.hitTest({50, 200}), under);
  EXPECT_EQ(w.stage.hitTest({0, 0}), under);
}

TEST(Touch, ChildrenThatDoNotTakeTouchesPassThemToTheirParentAndEventsBubble) {
  World w;
  auto* button = w.stage.addChild(std::make_unique<DisplayObject>("button"));
  button->addChild(box("face", 0, 0, 100, 40));
  // The button draws nothing itself; its touch area comes from the face. With this flag off, a hit
  // on the face is reported with the button as its target.
  button->mouseChildren = false;
  std::vector<std::string> log;
  button->on(TouchType::Tap, [&](TouchEvent& e) { log.push_back("button:" + e.target->name); });
  w.stage.tap({50, 20});
  button->mouseChildren = true;
  w.stage.tap({50, 20});
  EXPECT_EQ(log, (std::vector<std::string>{"button:button", "button:face"}));
}

TEST(Touch, ALabelLetsTouchesThroughButCountsInsideAButton) {
  World w;
  auto* button = w.stage.addChild(box("button", 0, 0, 100, 40));
  int taps = 0;
  button->on(TouchType::Tap, [&](TouchEvent&) { ++taps; });
  auto label = std::make_unique<TextField>("label");
  label->setBox(300, 100);  // wider than the button, and on top of it
  w.stage.addChild(std::move(label));
  w.stage.tap({50, 20});
  EXPECT_EQ(taps, 1);
  // Inside a button that keeps its children's touches, a label is part of the button.
  auto* other = w.stage.addChild(std::make_unique<DisplayObject>("other"));
  other->x = 400;
  // Here the label's box counts: (450,20) is (50,20) inside other, within the 100 by 40 caption.
  other->mouseChildren = false;
  auto inner = std::make_unique<TextField>("caption");
  inner->setBox(100, 40);
  other->addChild(std::move(inner));
  EXPECT_EQ(w.stage.hitTest({450, 20}), other);
}

TEST(Touch, APressAndAReleaseOnDifferentObjectsMakeNoTap) {
  World w;
  auto* a = w.stage.addChild(box("a", 0, 0, 100, 100));
  auto* b = w.stage.addChild(box("b", 200, 0, 100, 100));
  int taps = 0;
  a->on(TouchType::Tap, [&](TouchEvent&) { ++taps; });
  b->on(TouchType::Tap, [&](TouchEvent&) { ++taps; });
  w.stage.touchDown({50, 50});
  w.stage.touchUp({250, 50});
  EXPECT_EQ(taps, 0);
}

TEST(Touch, AHandlerMayDestroyTheObjectThatWasTouched) {
  World w;
  auto* panel = w.stage.addChild(std::make_unique<DisplayObject>("panel"));
  auto* close = panel->addChild(box("close", 0, 0, 50, 50));
  int outer = 0;
  panel->on(TouchType::Tap, [&](TouchEvent&) { ++outer; });
  // The returned owner is dropped at once, which destroys the panel, the box and this very handler
  // while the tap is being delivered. The dispatch must not touch them afterwards, and the panel's
  // own handler no longer runs.
  close->on(TouchType::Tap, [&](TouchEvent&) { w.stage.removeChild(panel); });
  w.stage.tap({10, 10});
  EXPECT_EQ(w.stage.numChildren(), 0u);
  EXPECT_EQ(outer, 0);
}

TEST(Mask, OnlyWhatLiesInsideTheMaskTakesTouches) {
  World w;
  auto* layer = w.stage.addChild(std::make_unique<DisplayObject>("layer"));
  auto* above = layer->addChild(box("aboveBoard", 0, 0, 100, 100));
  auto* clip = w.stage.addChild(box("clip", 0, 50, 100, 100));
  layer->setMask(clip);
  EXPECT_EQ(w.stage.hitTest({50, 20}), nullptr);  // outside the mask
  // The clip is above the layer and also covers this point, but an object in use as a mask takes
  // no touches itself.
  EXPECT_EQ(w.stage.hitTest({50, 70}), above);
  EXPECT_TRUE(clip->isMask());
  layer->setMask(nullptr);
  EXPECT_FALSE(clip->isMask());
}

TEST(Clip, FramesSwapTheirOwnChildren) {
  Clip c;
  c.addChild(std::make_unique<DisplayObject>("always"));
  for (int f = 1; f <= 3; ++f) {
    std::vector<std::unique_ptr<DisplayObject>> kids;
    kids.push_back(std::make_unique<DisplayObject>("only" + std::to_string(f)));
    c.addFrame(std::move(kids));
  }
  EXPECT_EQ(c.totalFrames(), 3u);
  EXPECT_EQ(c.currentFrame(), 1u);
  EXPECT_NE(c.getChildByName("only1"), nullptr);
  // The pointer stays valid while frame 2 is shown, because the clip keeps the children of frames
  // that are off display.
  DisplayObject* keep = c.getChildByName("only1");
  c.gotoAndStop(2);
  EXPECT_EQ(c.getChildByName("only1"), nullptr);
  EXPECT_NE(c.getChildByName("only2"), nullptr);
  EXPECT_NE(c.getChildByName("always"), nullptr);
  c.gotoAndStop(1);
  EXPECT_EQ(c.getChildByName("only1"), keep);  // the same object comes back
  // A frame number past the end is held to the last frame, here 3.
  c.gotoAndStop(99);
  EXPECT_EQ(c.currentFrame(), 3u);
}

TEST(Clip, APlayingClipAdvancesAtItsSpeedAndStopsAtItsEndUnlessItLoops) {
  World w;
  auto* c = w.stage.addChild(std::make_unique<Clip>("anim"));
  for (int f = 1; f <= 5; ++f) c->addFrame({});
  c->fps = 30;
  c->loop = false;
  c->gotoAndPlay(1);
  EXPECT_TRUE(w.stage.framesBusy());
  // At 30 frames a second a frame lasts about 33.3 ms, so 70 ms makes two steps, from 1 to 3.
  w.s.advance(70);  // a little over two frames of the clip
  EXPECT_EQ(c->currentFrame(), 3u);
  w.s.advance(1000);
  EXPECT_EQ(c->currentFrame(), 5u);
  EXPECT_FALSE(c->isPlaying());
  EXPECT_FALSE(w.stage.framesBusy());
  c->loop = true;
  c->gotoAndPlay(4);
  // Two steps again: from 4 to 5, then round to 1.
  w.s.advance(70);
  EXPECT_EQ(c->currentFrame(), 1u);
}

TEST(Tree, NamesParentsAndStageMembership) {
  World w;
  auto holder = std::make_unique<DisplayObject>("holder");
  auto* inner = holder->addChild(std::make_unique<DisplayObject>("inner"));
  EXPECT_EQ(inner->stage(), nullptr);
  // Only ownership moves, so inner still points to a live object, and it gains the stage through
  // its parent.
  auto* h = w.stage.addChild(std::move(holder));
  EXPECT_EQ(inner->stage(), &w.stage);
  EXPECT_EQ(w.stage.findByName("inner"), inner);
  EXPECT_EQ(h->getChildByName("inner"), inner);
  EXPECT_TRUE(inner->shownOnStage());
  h->visible = false;
  // An ancestor's flag is enough to hide inner, whose own flag is untouched.
  EXPECT_FALSE(inner->shownOnStage());
  // Holding the result keeps the detached subtree alive for the two checks below; dropping it
  // would destroy inner. Removal cuts the link to the stage but not the links within the subtree.
  auto out = w.stage.removeChild(h);
  EXPECT_EQ(inner->stage(), nullptr);
  EXPECT_EQ(inner->parent(), h);
}

}  // namespace
}  // namespace gq

namespace gq {
namespace {

// A mask that goes before the objects it masks (a sibling earlier in the list, say) leaves them
// unmasked; an object that goes before its mask takes itself off the mask's users.
TEST(Masks, EitherSideMayGoFirst) {
  {
    DisplayObject holder;
    DisplayObject* window = holder.addChild(std::make_unique<DisplayObject>("window"));
    DisplayObject* text = holder.addChild(std::make_unique<DisplayObject>("text"));
    text->setMask(window);
    EXPECT_TRUE(window->isMask());
    auto gone = holder.removeChild(window);
    gone.reset();
    // Once the window is destroyed, the text must hold null, not a dangling pointer.
    EXPECT_EQ(text->mask(), nullptr);
  }
  {
    auto window = std::make_unique<DisplayObject>("window");
    auto text = std::make_unique<DisplayObject>("text");
    text->setMask(window.get());
    // The opposite order: the masked object goes first, and the surviving window must stop
    // counting as a mask.
    text.reset();
    EXPECT_FALSE(window->isMask());
  }
  // The holder's own teardown, mask first: nothing is touched after it is gone.
  auto holder = std::make_unique<DisplayObject>();
  DisplayObject* window = holder->addChild(std::make_unique<DisplayObject>("window"));
  holder->addChild(std::make_unique<DisplayObject>("text"))->setMask(window);
  // No check follows, since no object is left to ask; the test passes if the teardown completes.
  holder.reset();
}

}  // namespace
}  // namespace gq
