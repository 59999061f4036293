/*
 * Keeps a tree of owned nodes together with what is derived from it: parent links, stage pointers,
 * mask back-links and the frame and busy totals of each subtree. insertChild and removeChild
 * update the list, the totals and the stage pointers together. Clip swaps its frames through them,
 * so the children of a frame that is not showing are off the stage but still owned by the clip.
 * Bounds and world matrices are not kept; each call works them out from the current transforms.
 */
#include "runtime/DisplayObject.h"

#include <algorithm>

#include "runtime/Stage.h"

namespace gq {

DisplayObject::DisplayObject() = default;

// Only a change between empty and set moves the counts: replacing one function with another leaves
// them as they were, while clearing takes 1 from both totals of the owner and its parents.
FrameNotice& FrameNotice::operator=(std::function<void()> fn) {
  bool was = static_cast<bool>(fn_);
  fn_ = std::move(fn);
  bool now = static_cast<bool>(fn_);
  if (was != now) owner_->addCounts(now ? 1 : -1, now ? 1 : -1);
  return *this;
}

void DisplayObject::addCounts(int frame, int busy) {
  for (DisplayObject* o = this; o; o = o->parent_) {
    o->frameNodes_ += frame;
    o->busyNodes_ += busy;
  }
}

DisplayObject::~DisplayObject() {
  // Takes this object off its mask's list of users, which would otherwise keep a pointer to a
  // destroyed object.
  setMask(nullptr);
  // A mask that goes first leaves the objects it masked unmasked, not pointing at it.
  for (DisplayObject* user : maskUsers_) user->mask_ = nullptr;
  maskUsers_.clear();
  // Children go first, while their parent is still whole.
  children_.clear();
}

void DisplayObject::insertChild(std::unique_ptr<DisplayObject> child, std::size_t index) {
  if (!child) return;
  if (child->parent_) {
    // Moving a child from another parent: take it out there first.
    auto own = child->parent_->removeChild(child.get());
    (void)own.release();
  }
  DisplayObject* raw = child.get();
  raw->parent_ = this;
  addCounts(raw->frameNodes_, raw->busyNodes_);
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
  // Comes last, so that addedToStage finds the child already in its place under this parent.
  if (stage_) raw->setStage(stage_);
}

std::unique_ptr<DisplayObject> DisplayObject::removeChild(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](auto& c) { return c.get() == child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<DisplayObject> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  addCounts(-out->frameNodes_, -out->busyNodes_);
  if (out->stage_) out->setStage(nullptr);
  return out;
}

void DisplayObject::removeChildren() {
  while (!children_.empty()) removeChild(children_.back().get());
}

void DisplayObject::bringToTop(DisplayObject* child) { setChildIndex(child, children_.size()); }

void DisplayObject::setChildIndex(DisplayObject* child, std::size_t index) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  std::unique_ptr<DisplayObject> own = std::move(*it);
  children_.erase(it);
  // The index counts places after the child is taken out: with A, B, C, moving A to 2 gives B, C,
  // A. bringToTop passes 3 here, which is cut to 2.
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), std::move(own));
}

std::size_t DisplayObject::childIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return i;
  return children_.size();
}

DisplayObject* DisplayObject::getChildByName(const std::string& n) const {
  for (auto& c : children_)
    if (c->name == n) return c.get();
  return nullptr;
}

DisplayObject* DisplayObject::findByName(const std::string& n) const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if ((*it)->name == n) return it->get();
    if (DisplayObject* d = (*it)->findByName(n)) return d;
  }
  return nullptr;
}

bool DisplayObject::contains(const DisplayObject* o) const {
  for (; o; o = o->parent_)
    if (o == this) return true;
  return false;
}

void DisplayObject::setMask(DisplayObject* m) {
  if (mask_ == m) return;
  if (mask_) std::erase(mask_->maskUsers_, this);
  mask_ = m;
  if (mask_) mask_->maskUsers_.push_back(this);
}

Affine DisplayObject::worldMatrix() const {
  Affine m = localMatrix();
  for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
  return m;
}

namespace {

// Bounds of `o` and its subtree in the space of `to`, the transform from o's space being `m`.
Rect subtreeBounds(const DisplayObject& o, const Affine& m) {
  Rect r;
  Rect own = o.contentBounds();
  if (!own.empty()) r = m.mapRect(own);
  for (std::size_t i = 0; i < o.numChildren(); ++i) {
    const DisplayObject* c = o.childAt(i);
    // Hidden children and masks add nothing to the bounds. The object first asked about is
    // measured even when it is itself hidden.
    if (!c->visible || c->isMask()) continue;
    r = r.united(subtreeBounds(*c, m * c->localMatrix()));
  }
  return r;
}

}  // namespace

Rect DisplayObject::getBounds(const DisplayObject* space) const {
  Affine m;
  if (!space) {
    m = localMatrix();
  } else if (space == this) {
    m = Affine{};
  } else {
    m = space->worldMatrix().inverse() * worldMatrix();
  }
  return subtreeBounds(*this, m);
}

void DisplayObject::setWidth(double w) {
  double cur = width();
  // Scales by the ratio: a width of 50 at scaleX 2, set to 100, gives scaleX 4. An object with no
  // width has no ratio and stays as it is.
  if (cur > 0) scaleX *= w / cur;
}

void DisplayObject::setHeight(double h) {
  double cur = height();
  if (cur > 0) scaleY *= h / cur;
}

bool DisplayObject::shownOnStage() const {
  if (!stage_) return false;
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->visible) return false;
  return true;
}

void DisplayObject::off(TouchType type) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [type](auto& h) { return h.type == type; }),
                  handlers_.end());
}

bool DisplayObject::hasTouchHandler(TouchType type) const {
  return std::any_of(handlers_.begin(), handlers_.end(), [type](auto& h) { return h.type == type; });
}

void DisplayObject::setStage(Stage* s) {
  if (stage_ == s) return;
  bool leaving = stage_ && !s;
  stage_ = s;
  // The whole subtree gets the new stage before this object's own hook runs, so children are
  // notified before their parent.
  for (auto& c : children_) c->setStage(s);
  if (s) addedToStage();
  if (leaving) removedFromStage();
}

// Returns false when a handler destroyed this object; the caller must not touch it after that.
bool DisplayObject::dispatch(TouchEvent& e) {
  // Handlers may replace the handler list or destroy this object: work on a copy and stop
  // as soon as this object is gone.
  LifeToken alive = life();
  std::vector<TouchHandler> run;
  for (auto& h : handlers_)
    if (h.type == e.type) run.push_back(h.fn);
  for (auto& fn : run) {
    e.currentTarget = this;
    fn(e);
    if (alive.expired()) return false;
  }
  return true;
}

// ---- Clip ----

void Clip::addFrame(std::vector<std::unique_ptr<DisplayObject>> children) {
  frames_.push_back(std::move(children));
  if (frames_.size() == 1) {
    // current_ starts at 1, which would make showFrame(1) return early as if the frame were
    // already showing.
    current_ = 0;  // nothing shows yet
    showFrame(1);
  }
}

void Clip::showFrame(unsigned frame) {
  if (frames_.empty()) {
    current_ = 1;
    return;
  }
  frame = std::clamp(frame, 1u, static_cast<unsigned>(frames_.size()));
  if (frame == current_) return;
  if (current_ >= 1) {
    auto& store = frames_[current_ - 1];
    for (DisplayObject* c : live_) {
      // Null when the child was taken out of the clip in the meantime; it then no longer belongs
      // to the frame and is not stored.
      auto own = removeChild(c);
      if (own) store.push_back(std::move(own));
    }
  }
  live_.clear();
  // The frame's children go on top of the children shared by all frames, which come first.
  std::size_t at = numChildren();
  auto& next = frames_[frame - 1];
  for (auto& c : next) {
    live_.push_back(c.get());
    addChildAt(std::move(c), at++);
  }
  // Moving out leaves null pointers behind; they must go before this frame's children are stored
  // here again.
  next.clear();
  current_ = frame;
}

void Clip::setPlaying(bool on) {
  if (on == playing_) return;
  playing_ = on;
  addCounts(0, on ? 1 : -1);
}

void Clip::gotoAndStop(unsigned frame) {
  setPlaying(false);
  showFrame(frame);
}

void Clip::gotoAndPlay(unsigned frame) {
  showFrame(frame);
  play();
}

void Clip::play() {
  if (frames_.size() > 1) {
    setPlaying(true);
    acc_ = 0;
  }
}

void Clip::tick(double ms) {
  if (!playing_) return;
  double step = 1000.0 / (fps > 0 ? fps : 30);
  acc_ += ms;
  // A late tick may pass several frames: at 20 fps a step is 50 ms, so 120 ms moves two frames and
  // keeps 20 for the next tick.
  while (acc_ >= step && playing_) {
    acc_ -= step;
    unsigned n = current_ + 1;
    if (n > totalFrames()) {
      if (!loop) {
        setPlaying(false);
        break;
      }
      n = 1;
    }
    showFrame(n);
    // A clip that does not loop stops on reaching its last frame. The check above is for one
    // started when already there.
    if (!loop && n == totalFrames()) setPlaying(false);
  }
}

// ---- Shape ----

Rect Shape::contentBounds() const {
  Rect r;
  for (auto& f : fills) {
    Rect b = f.kind == Fill::Circle ? Rect{f.x - f.w, f.y - f.w, 2 * f.w, 2 * f.w} : Rect{f.x, f.y, f.w, f.h};
    r = r.united(b);
  }
  return r;
}

bool Shape::hitContent(Point p) const {
  for (auto& f : fills) {
    if (f.kind == Fill::Circle) {
      double dx = p.x - f.x, dy = p.y - f.y;
      // Corners of the bounding box miss: with radius 4, an offset of (4, 4) gives 32, which is
      // over 16.
      if (dx * dx + dy * dy <= f.w * f.w) return true;
    } else if (Rect{f.x, f.y, f.w, f.h}.contains(p)) {
      return true;
    }
  }
  return false;
}

}  // namespace gq
