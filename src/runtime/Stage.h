#pragma once
// The root of the display tree: the fixed design canvas of 768 × 1280 units, stretched over the
// window in both directions. It finds what a touch hits, from the top of the stack down, and
// drives per-frame notices and clip playback.

#include "runtime/DisplayObject.h"
#include "runtime/TextField.h"
#include "runtime/Scheduler.h"
#include "runtime/TextField.h"
#include "runtime/Tween.h"

namespace gq {

class Stage : public DisplayObject {
 public:
  static constexpr double kWidth = 768;
  static constexpr double kHeight = 1280;

  Stage(Scheduler& s, Tweens& t, TextEngine* text = nullptr);
  ~Stage() override;
  const char* className() const override { return "Stage"; }

  Scheduler& scheduler() const { return s_; }
  Tweens& tweens() const { return t_; }
  TextEngine* textEngine() const { return text_; }

  double stageWidth() const { return kWidth; }
  double stageHeight() const { return kHeight; }

  // Touches in canvas units. A press and a release on the same object make a tap.
  void touchDown(Point p);
  void touchUp(Point p);
  void tap(Point p) {
    touchDown(p);
    touchUp(p);
  }

  // Whether a finger is down (between a press and its release, wherever they land).
  bool touching() const { return touching_; }

  // The object a touch at `p` would reach, or null (the stage itself takes no touches).
  DisplayObject* hitTest(Point p) const;

  // ---- the keyboard ----
  // The input field that has the keyboard: a touch on an input field gives it the keyboard, a
  // touch anywhere else takes it away. `onKeyboard` is told when the keyboard is wanted or not
  // (the window starts and stops text input; a phone shows its on-screen keyboard).
  TextField* focus() const { return focus_.expired() ? nullptr : focusRaw_; }
  void setFocus(TextField* field);
  void textInput(const std::string& utf8);
  void backspace();
  std::function<void(bool wanted)> onKeyboard;
  static constexpr double kCaretMs = 530;

  // Whether anything on the stage moves by itself at every frame (a playing clip or a
  // per-frame notice): the desktop loop may sleep otherwise.
  bool framesBusy() const;

 private:
  void frame();
  void dispatch(TouchType type, DisplayObject* target, Point p);

  Scheduler& s_;
  Tweens& t_;
  TextEngine* text_;
  Scheduler::Id frameId_ = 0;
  LifeToken pressed_;
  LifeToken focus_;
  bool touching_ = false;
  TextField* focusRaw_ = nullptr;
  Scheduler::Id caretId_ = 0;
  DisplayObject* pressedRaw_ = nullptr;
  std::vector<std::pair<DisplayObject*, LifeToken>> list_;  // kept between frames for its room
};

}  // namespace gq
