#pragma once
// The browser's window and its loop: the game's canvas, driven by the browser's frames
// (emscripten's main loop on requestAnimationFrame). Each frame takes the player's touches to
// the stage, real time to the scheduler, and draws only when what shows has changed. When
// nothing moves the loop stops asking for frames and sleeps until the next timer, an event
// (a touch, a key, a resize), a reply or an art page arrives: an idle screen costs no CPU.
//
// The page tells the loop when it is hidden or shown (the application's deactivation and
// activation) and when the canvas is fitted anew.

#include <functional>
#include <memory>
#include <string>

#include "runtime/AppLoop.h"
#include "runtime/ClipLibrary.h"
#include "runtime/Scheduler.h"
#include "runtime/Stage.h"

namespace gq {

class SdlText;

class WebLoop {
 public:
  struct Options {
    // Start-up milestones ("window", "first frame"), for the benchmarks.
    std::function<void(const char*)> phase = {};
    // Called once the driver (a script) has finished, with its exit status.
    std::function<void(int)> finished = {};
  };

  WebLoop(Scheduler& scheduler, Stage& stage, const ClipLibrary& clips, SdlText& text);
  ~WebLoop();
  WebLoop(const WebLoop&) = delete;
  WebLoop& operator=(const WebLoop&) = delete;

  // Opens the window on the page's canvas, at the page's fitted size; false when it cannot.
  bool open(const Options& o);
  // Starts the frames; returns at once (the browser calls the loop from then on). The loop,
  // `front` and `driver` must outlive the page.
  void start(Front& front, Driver* driver);

  // The page: shown or hidden; the canvas fitted to w × h CSS pixels.
  void visibility(bool shown);
  void fit(int cssWidth, int cssHeight);
  // An art page has arrived: the next frame is drawn whole.
  void pageArrived();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Wakes a sleeping loop for a frame now (a reply, a page, a change of the network's state).
void webWake();

}  // namespace gq
