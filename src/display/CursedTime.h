#pragma once
// Cursed Time, the bonus board that a skull opens. A circle grows from the middle of the screen
// and uncovers a second board of six seconds while the music crosses over to the bonus track;
// a banner opens the bonus board's clock. When that clock runs out, the circle grows back over
// the main board, which takes the bonus board's points under a banner of its own and resumes.

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/DisplayObject.h"

namespace gq {

class Gemquad;
class Panel;

// The root's side: the circle, the second board and the music. The root's operations of the
// same moments hand over to it.
class CursedTime {
 public:
  explicit CursedTime(Gemquad& root) : root_(root) {}

  void enter();   // a skull was taken: the bonus board opens
  void open();    // the bonus board is made, under the circle
  void opened();  // the circle has grown: the main board hides
  void leave();   // the bonus board's clock ran out: the circle grows over the main board
  void left();    // the main board is back and takes the bonus points

 private:
  // A circle of radius 50 in the middle of the screen, on top of everything, that grows ten
  // times in half a second and then calls `then`.
  Shape* growingCircle(std::function<void()> then);
  void portalRim(double x, double y);
  static constexpr double kRimFadeSeconds = 0.2;

  Gemquad& root_;
};

// The boards' side: the banners that open the bonus board and that bring its points home.
class CursedTimeBanners {
 public:
  explicit CursedTimeBanners(Panel& board) : board_(board) {}

  // On the bonus board: "Cursed Time" grows, and its clock starts when the banner has grown.
  void showEnter();
  void entered();
  // On the main board: the bonus points' banner, gone at the end of its growth.
  void showBonus(std::uint32_t points);

 private:
  // A banner (the pop-up art) at the centre of the board's art, growing from 0.2 to `to`.
  DisplayObject* banner(const std::string& text, double to, double seconds, std::function<void(DisplayObject*)> then);
  // The entry banner's large plate: it lands, holds and lifts away.
  void stamp(DisplayObject* banner);
  static constexpr double kStampFrom = 2.2, kStampLandSeconds = 0.3, kStampHoldSeconds = 0.9, kStampLiftSeconds = 0.5;

  Panel& board_;
};

}  // namespace gq
