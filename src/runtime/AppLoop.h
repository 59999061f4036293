#pragma once
// How a backend runs the program: its loop feeds the scheduler time and the stage the player's
// input until the player, or a driver playing from outside (a script), ends it. The window's
// loop passes real time; a run without a window passes game time at once. What either loop
// tells the program and asks of it is here; the program composes the two sides.

#include <functional>
#include <optional>
#include <utility>

namespace gq {

// What a loop tells the program about its life.
struct LoopEvents {
  std::function<void()> activated;    // it came to the front (focus, restored, shown)
  std::function<void()> deactivated;  // it left the front (focus lost, minimised, hidden)
  std::function<void()> back;         // the platform's back key (Escape on desktop)
  // A phone's system is about to send the program to the background, where it may be killed
  // without another word: what must last is kept now.
  std::function<void()> suspended;
  // The program is ending: its window closed, a signal (SIGTERM, SIGINT), or the system
  // terminating it. Told once, before the loop returns.
  std::function<void()> ending;
};

// Whether the program is in front, telling the program each change once, whatever brings it:
// the window's focus, its minimising and restoring, or a script's `background` and
// `foreground` lines. A program starts away from the front; its first arrival there is the
// start-up activation.
class Front {
 public:
  explicit Front(LoopEvents events) : events_(std::move(events)) {}

  const LoopEvents& events() const { return events_; }
  bool inFront() const { return inFront_; }
  // It came to the front: `activated`, unless it was there already.
  void gained() {
    if (inFront_) return;
    inFront_ = true;
    if (events_.activated) events_.activated();
  }
  // It left the front: `deactivated`, unless it was away already.
  void lost() {
    if (!inFront_) return;
    inFront_ = false;
    if (events_.deactivated) events_.deactivated();
  }

 private:
  LoopEvents events_;
  bool inFront_ = false;
};

// Plays the program from outside, a step at a time, between waits.
class Driver {
 public:
  virtual ~Driver() = default;
  // Runs what is due now. Returns how many milliseconds of game time to let pass before the
  // next step, or nothing once finished.
  virtual std::optional<double> step() = 0;
  // The exit status of a finished run.
  virtual int exitCode() const = 0;
};

}  // namespace gq
