#include "runtime/Stage.h"

#include <cmath>

namespace gq {

Stage::Stage(Scheduler& s, Tweens& t, TextEngine* text) : s_(s), t_(t), text_(text) {
  name = "stage";
  setStage(this);
  frameId_ = s_.onFrame([this] { frame(); }, life(), [this] { return framesBusy(); });
}

Stage::~Stage() {
  s_.cancel(frameId_);
  removeChildren();
}

namespace {

// The deepest object under `p` (`m` mapping o's space to the stage), honouring visibility and
// the touch flags. Within an object whose children take no touches of their own, every child
// that shows counts toward that object's area, whatever its own flags say (`shape`).
DisplayObject* hitIn(DisplayObject* o, const Affine& m, Point p, bool shape = false) {
  if (!o->visible || o->isMask()) return nullptr;
  // Something scaled to nothing covers nothing (and has no inverse to map the point back).
  if (std::abs(m.det()) < 1e-12) return nullptr;
  // The mask is tested in its own space, first by its content, then by its direct children's
  // bounds; a point outside it hides the object and everything under it from the touch.
  if (DisplayObject* mk = o->mask()) {
    Point inMask = mk->worldMatrix().inverse().apply(p);
    bool in = mk->hitContent(inMask);
    if (!in) {
      for (std::size_t i = 0; i < mk->numChildren() && !in; ++i) in = mk->childAt(i)->getBounds(mk).contains(inMask);
    }
    if (!in) return nullptr;
  }
  Point local = m.inverse().apply(p);
  bool takes = shape || o->mouseEnabled;
  for (std::size_t i = o->numChildren(); i-- > 0;) {
    DisplayObject* c = o->childAt(i);
    if (!o->mouseChildren || shape) {
      // Any child hit claims the touch for o. If o takes no touches either, null sends the search
      // on to whatever lies beneath o.
      if (hitIn(c, m * c->localMatrix(), p, true)) return takes ? o : nullptr;
    } else if (DisplayObject* hit = hitIn(c, m * c->localMatrix(), p)) {
      return hit;
    }
  }
  if (takes && o->hitContent(local)) return o;
  return nullptr;
}

}  // namespace

DisplayObject* Stage::hitTest(Point p) const {
  for (std::size_t i = numChildren(); i-- > 0;) {
    DisplayObject* c = childAt(i);
    if (DisplayObject* hit = hitIn(c, c->localMatrix(), p)) return hit;
  }
  return nullptr;
}

void Stage::dispatch(TouchType type, DisplayObject* target, Point p) {
  if (!target) return;
  TouchEvent e;
  e.type = type;
  e.stagePoint = p;
  e.target = target;
  // Bubble from the target up; an object destroyed by a handler ends the walk.
  std::vector<std::pair<DisplayObject*, LifeToken>> chain;
  // Taken before the first handler runs, so moving an object in the tree midway does not change
  // the route.
  for (DisplayObject* o = target; o && o != this; o = o->parent()) chain.emplace_back(o, o->life());
  for (auto& [o, alive] : chain) {
    if (alive.expired()) return;
    if (!o->dispatch(e)) return;
    if (e.stopped) return;
  }
}

void Stage::touchDown(Point p) {
  touching_ = true;
  DisplayObject* hit = hitTest(p);
  auto* field = dynamic_cast<TextField*>(hit);
  setFocus(field && field->editable() ? field : nullptr);
  pressedRaw_ = hit;
  pressed_ = hit ? hit->life() : LifeToken{};
  dispatch(TouchType::Down, hit, p);
}

void Stage::touchUp(Point p) {
  touching_ = false;
  DisplayObject* hit = hitTest(p);
  dispatch(TouchType::Up, hit, p);
  // The token rules out an object destroyed since the press, even if a new one now has its
  // address. Checked after the Up handlers, it also drops the tap when one of them destroyed the
  // object.
  bool same = hit && hit == pressedRaw_ && !pressed_.expired();
  pressedRaw_ = nullptr;
  pressed_.reset();
  if (same) dispatch(TouchType::Tap, hit, p);
}

void Stage::setFocus(TextField* field) {
  TextField* was = focus();
  if (was == field) return;
  if (was) was->caretShown = false;
  // Outside the check on `was`, since a destroyed field leaves its caret timer running.
  if (caretId_) {
    s_.cancel(caretId_);
    caretId_ = 0;
  }
  focusRaw_ = field;
  focus_ = field ? field->life() : LifeToken{};
  if (field) {
    field->caretShown = true;
    caretId_ = s_.every(kCaretMs, 0, [this] {
      if (TextField* f = focus()) f->caretShown = !f->caretShown;
    }, life());
  }
  // Told only when going between some field and none; moving from one field to another is silent.
  if ((was != nullptr) != (field != nullptr) && onKeyboard) onKeyboard(field != nullptr);
}

void Stage::textInput(const std::string& utf8) {
  if (TextField* f = focus()) {
    f->insertText(utf8);
    f->caretShown = true;
  }
}

void Stage::backspace() {
  if (TextField* f = focus()) {
    f->backspace();
    f->caretShown = true;
  }
}

namespace {

// The clips and the objects with a frame notice, in the order of the tree (each before its
// children); subtrees with none are not entered.
void collect(DisplayObject* o, std::vector<std::pair<DisplayObject*, LifeToken>>& out) {
  if (o->frameNodes() == 0) return;
  if (o->enterFrame || o->drawKind() == DrawKind::Clip) out.emplace_back(o, o->life());
  for (std::size_t i = 0; i < o->numChildren(); ++i) collect(o->childAt(i), out);
}

}  // namespace

bool Stage::framesBusy() const { return busyNodes() > 0; }

void Stage::frame() {
  list_.clear();
  for (std::size_t i = 0; i < numChildren(); ++i) collect(childAt(i), list_);
  // A frame notice may start another frame (a script's step inside it): work on this frame's own list.
  std::vector<std::pair<DisplayObject*, LifeToken>> list;
  list.swap(list_);
  for (auto& [o, alive] : list) {
    if (alive.expired() || o->stage() != this) continue;
    if (o->drawKind() == DrawKind::Clip) static_cast<Clip*>(o)->tick(Scheduler::kFrameMs);
    if (alive.expired()) continue;
    if (o->enterFrame) {
      auto fn = o->enterFrame.function();
      fn();
    }
  }
  if (list_.capacity() < list.capacity()) {
    list.clear();
    list_.swap(list);
  }
}

}  // namespace gq
