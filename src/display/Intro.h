#pragma once
// The comic that tells the story before the tutorial: six strips, captions and speech bubbles
// in four scenes, each ended by the continue button. The last one hands over to the root,
// which starts the tutorial board. There is no other way out.

#include <functional>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Tween.h"

namespace gq {

class Gemquad;

class Intro : public Clip {
 public:
  static constexpr double kArtW = 768, kArtH = 1280;

  explicit Intro(Gemquad* owner);
  const char* className() const override { return "Intro"; }

  Gemquad* const padre;
  Clip* comic = nullptr;
  std::function<void()> activeFunction;  // what the continue button leads to
  Shape* dinaMask = nullptr;             // the iris of scene 3
  std::vector<DisplayObject*> strips;
  std::vector<DisplayObject*> bocadillos;

  int scene() const { return scene_; }
  bool waitingForContinue() const { return waiting_; }

  void scene1();
  void scene2();
  void scene3();
  void scene4();
  void end();

 protected:
  void addedToStage() override;

 private:
  DisplayObject* part(const char* name) const { return comic ? comic->findByName(name) : nullptr; }
  DisplayObject* strip(int n) const { return n >= 1 && n <= static_cast<int>(strips.size()) ? strips[n - 1] : nullptr; }
  void setText(DisplayObject* holder, unsigned id, bool caption = false);
  void hideAll();
  // Shows `o` transparent and fades it in; `then` when it is in.
  void fadeIn(DisplayObject* o, double seconds, std::function<void()> then = {});
  void showContinue(std::function<void()> next);
  TweenOptions after(std::function<void()> then, double delay = 0, Ease ease = Ease::quadOut());

  bool built_ = false;
  int scene_ = 0;
  bool waiting_ = false;
};

}  // namespace gq
