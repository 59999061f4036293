#pragma once
// The desktop (and phone) window and its loop: the player's input goes to the stage, real time
// to the scheduler, and a frame is drawn whenever what shows has changed. Between passes the
// loop sleeps until something is due: the next frame while anything moves, else the next
// timer, else the next event, so an idle screen costs no CPU.

#include <functional>
#include <memory>

#include "runtime/AppLoop.h"
#include "runtime/ClipLibrary.h"
#include "runtime/Scheduler.h"
#include "runtime/Stage.h"

namespace gq {

class SdlText;

class SdlWindow {
 public:
  struct Options {
    int width = 540, height = 900;  // the window's first size, in screen pixels
    // Start-up milestones ("window", "first frame"), for the benchmarks.
    std::function<void(const char*)> phase = {};
    // When the program started, in milliseconds of std::chrono::steady_clock: frame traces
    // count from there.
    double startMs = 0;
  };

  SdlWindow(Scheduler& scheduler, Stage& stage, const ClipLibrary& clips, SdlText& text);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Opens the window and a renderer in it; false (said on stderr) when it cannot.
  bool open(const Options& o);

  // Runs until the window is closed, or the driver (if any) has finished; the exit status: 0,
  // or the driver's. The window's focus and minimising move `front`; its back key is told to
  // `front`'s events. The window closes when it returns.
  int run(Front& front, Driver* driver = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gq
