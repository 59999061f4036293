#pragma once
// The display tree: named objects with children in a stack order (the last child on top), a
// transform, opacity and visibility, touch handling, and notices when they join the stage and
// at every frame. The tree is plain data: the game builds and plays it with no window, and a
// renderer only draws it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/Lifetime.h"

namespace gq {

class Stage;
class DisplayObject;

enum class TouchType { Down, Up, Tap };

struct TouchEvent {
  TouchType type = TouchType::Tap;
  Point stagePoint;
  DisplayObject* target = nullptr;         // the object that was hit
  DisplayObject* currentTarget = nullptr;  // the object whose handler runs
  bool stopped = false;                    // set to stop the bubbling
};
using TouchHandler = std::function<void(TouchEvent&)>;

// Bitmap effects, as the art tools describe them (the renderer approximates them).
struct DropShadow {
  double distance = 4, angle = 45;  // degrees
  Color color{0, 0, 0};
  double alpha = 1, blurX = 4, blurY = 4, strength = 1;
  int quality = 1;
};
struct Glow {
  Color color{255, 0, 0};
  double alpha = 1, blurX = 6, blurY = 6, strength = 2;
  int quality = 1;
};

// The notice an object gets at every frame while it is on the stage: a function that its owner
// is told about when it is set or cleared, so that the stage finds the objects that tick without
// looking at every other one.
class FrameNotice {
 public:
  explicit FrameNotice(DisplayObject* owner) : owner_(owner) {}
  FrameNotice(const FrameNotice&) = delete;
  FrameNotice& operator=(const FrameNotice&) = delete;
  FrameNotice& operator=(std::function<void()> fn);
  FrameNotice& operator=(std::nullptr_t) { return *this = std::function<void()>{}; }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  void operator()() const { fn_(); }
  const std::function<void()>& function() const { return fn_; }

 private:
  DisplayObject* owner_;
  std::function<void()> fn_;
};

// What an object draws, for the walks that draw and compare frames (cheaper than asking the
// type system at every object of every frame).
enum class DrawKind { Container, Clip, Bitmap, Shape, Text };

class DisplayObject {
 public:
  DisplayObject();
  explicit DisplayObject(std::string n) : DisplayObject() { name = std::move(n); }
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  // The class name, matched by automation paths when no object of that name is found.
  virtual const char* className() const { return "DisplayObject"; }

  // Public state, read and written directly, as the art tools' objects are.
  std::string name;
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1;
  double rotation = 0;  // degrees, clockwise
  double alpha = 1;
  bool visible = true;
  bool mouseEnabled = true;   // the object itself can be the target of a touch
  bool mouseChildren = true;  // its children can be; when false, a touch on them targets this
  bool cacheAsBitmap = false;
  std::optional<DropShadow> dropShadow;
  std::optional<Glow> glow;
  FrameNotice enterFrame{this};  // called at every frame while on the stage

  // Children, bottom first.
  template <class T>
  T* addChild(std::unique_ptr<T> child) {
    T* raw = child.get();
    insertChild(std::unique_ptr<DisplayObject>(std::move(child)), children_.size());
    return raw;
  }
  template <class T>
  T* addChildAt(std::unique_ptr<T> child, std::size_t index) {
    T* raw = child.get();
    insertChild(std::unique_ptr<DisplayObject>(std::move(child)), index);
    return raw;
  }
  // Detaches a child and hands it back (drop it to destroy it). Null when it is not a child.
  std::unique_ptr<DisplayObject> removeChild(DisplayObject* child);
  void removeChildren();
  // Moves an existing child to the top of the stack.
  void bringToTop(DisplayObject* child);
  void setChildIndex(DisplayObject* child, std::size_t index);
  std::size_t childIndex(const DisplayObject* child) const;
  std::size_t numChildren() const { return children_.size(); }
  DisplayObject* childAt(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  DisplayObject* getChildByName(const std::string& n) const;
  // Depth-first search of the whole subtree (this object excluded), top of the stack first.
  DisplayObject* findByName(const std::string& n) const;
  bool contains(const DisplayObject* o) const;

  DisplayObject* parent() const { return parent_; }
  Stage* stage() const { return stage_; }

  // Masking: only the parts of this object inside the mask object show. The mask itself is not
  // drawn. Pass null to unmask.
  void setMask(DisplayObject* m);
  DisplayObject* mask() const { return mask_; }
  bool isMask() const { return !maskUsers_.empty(); }

  // Transforms.
  Affine localMatrix() const { return Affine::make(x, y, scaleX, scaleY, rotation); }
  Affine worldMatrix() const;  // to stage units
  Point localToGlobal(Point p) const { return worldMatrix().apply(p); }
  Point globalToLocal(Point p) const { return worldMatrix().inverse().apply(p); }

  // Bounds of what this object and its children draw, in the given object's space (the parent's
  // when null).
  Rect getBounds(const DisplayObject* space = nullptr) const;
  // Width and height in the parent's space; setting them scales the object.
  double width() const { return getBounds().w; }
  double height() const { return getBounds().h; }
  void setWidth(double w);
  void setHeight(double h);

  // Whether this object is on the stage, visible with all its parents.
  bool shownOnStage() const;

  // Touch handlers; a touch bubbles from the target up to the stage.
  void on(TouchType type, TouchHandler h) { handlers_.push_back({type, std::move(h)}); }
  void off(TouchType type);
  bool hasTouchHandler(TouchType type) const;

  LifeToken life() const { return lifetime_.token(); }

  virtual DrawKind drawKind() const { return DrawKind::Container; }
  // In this object's subtree, itself included: the clips and the objects with a frame notice
  // (what the stage visits at a frame), and the playing clips and the objects with a frame
  // notice (what makes a frame busy).
  int frameNodes() const { return frameNodes_; }
  int busyNodes() const { return busyNodes_; }

  // What this object itself draws, in local units (not its children): empty for a container.
  virtual Rect contentBounds() const { return {}; }
  // Whether a local point falls on what this object itself draws.
  virtual bool hitContent(Point local) const { return contentBounds().contains(local); }

 protected:
  virtual void addedToStage() {}
  virtual void removedFromStage() {}

 private:
  friend class Stage;
  friend class Clip;
  friend class FrameNotice;
  // Adds to this object's counts and to those of every parent up the tree.
  void addCounts(int frame, int busy);
  void insertChild(std::unique_ptr<DisplayObject> child, std::size_t index);
  void setStage(Stage* s);
  bool dispatch(TouchEvent& e);

  std::vector<std::unique_ptr<DisplayObject>> children_;
  struct Handler {
    TouchType type;
    TouchHandler fn;
  };
  std::vector<Handler> handlers_;
  DisplayObject* parent_ = nullptr;
  Stage* stage_ = nullptr;
  DisplayObject* mask_ = nullptr;
  std::vector<DisplayObject*> maskUsers_;  // the objects masked by this one
  int frameNodes_ = 0, busyNodes_ = 0;
  Lifetime lifetime_;
};

// A container with numbered frames (from 1). Children that belong to a frame exist only while
// that frame shows; the others show on every frame, below the frame's own.
class Clip : public DisplayObject {
 public:
  Clip() { addCounts(1, 0); }
  explicit Clip(std::string n) : DisplayObject(std::move(n)) { addCounts(1, 0); }
  DrawKind drawKind() const final { return DrawKind::Clip; }
  const char* className() const override { return classOverride_.empty() ? "Clip" : classOverride_.c_str(); }

  unsigned currentFrame() const { return current_; }
  unsigned totalFrames() const { return frames_.empty() ? 1u : static_cast<unsigned>(frames_.size()); }
  void gotoAndStop(unsigned frame);
  void gotoAndPlay(unsigned frame);
  void play();
  void stop() { setPlaying(false); }
  bool isPlaying() const { return playing_; }

  double fps = 30;
  bool loop = true;

  // Building: adds a frame's children (frame 1 first). The first frame added shows at once.
  void addFrame(std::vector<std::unique_ptr<DisplayObject>> children);
  // The class name reported for an asset made by the clip library (its asset name).
  void setClassName(std::string n) { classOverride_ = std::move(n); }

  // Advances a playing clip by elapsed milliseconds; called by the stage at every frame.
  void tick(double ms);

  // The children of the frames that do not show now, kept for when they do (by frame, from 1;
  // the frame that shows has none kept).
  const std::vector<std::vector<std::unique_ptr<DisplayObject>>>& storedFrames() const { return frames_; }

 private:
  void showFrame(unsigned frame);
  void setPlaying(bool on);

  std::vector<std::vector<std::unique_ptr<DisplayObject>>> frames_;  // stored children per frame
  std::vector<DisplayObject*> live_;  // children of the frame that shows
  unsigned current_ = 1;
  bool playing_ = false;
  double acc_ = 0;
  std::string classOverride_;
};

// A picture: an image of the clip library's atlas, or a texture made at run time.
class Bitmap : public DisplayObject {
 public:
  using DisplayObject::DisplayObject;
  const char* className() const override { return "Bitmap"; }
  DrawKind drawKind() const final { return DrawKind::Bitmap; }
  int image = -1;         // index of an atlas picture
  std::string texture;    // or the key of a run-time texture
  Rect bounds;            // where it draws, in local units
  Rect contentBounds() const override { return bounds; }
};

// Filled rectangles and circles.
class Shape : public DisplayObject {
 public:
  using DisplayObject::DisplayObject;
  const char* className() const override { return "Shape"; }
  DrawKind drawKind() const final { return DrawKind::Shape; }
  struct Fill {
    enum Kind { Rectangle, Circle } kind = Rectangle;
    double x = 0, y = 0, w = 0, h = 0;  // a circle: centre (x, y), radius w
    Color color;
    double alpha = 1;
  };
  std::vector<Fill> fills;

  Shape& rect(double rx, double ry, double w, double h, Color c, double a = 1) {
    fills.push_back({Fill::Rectangle, rx, ry, w, h, c, a});
    return *this;
  }
  Shape& circle(double cx, double cy, double r, Color c, double a = 1) {
    fills.push_back({Fill::Circle, cx, cy, r, r, c, a});
    return *this;
  }
  Rect contentBounds() const override;
  bool hitContent(Point local) const override;
};

}  // namespace gq
