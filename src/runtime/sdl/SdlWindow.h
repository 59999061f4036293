#pragma once
// The desktop (and phone) window and its loop: the player's input goes to the stage, real time
// to the scheduler, and a frame is drawn whenever what shows has changed. Between passes the
// loop sleeps until something is due: the next frame while anything moves, else the next
// timer, else the next event, so an idle screen costs no CPU.
//
// On a phone the canvas is stretched over the screen and the back key also sends the game to
// the background; a desktop window keeps the canvas's shape (bars where the window's shape
// differs), pauses on Escape without hiding itself, and goes full screen on F11 or Alt+Enter.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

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
    bool fullscreen = false;        // start full screen
    // Told when the player switches full screen on or off, to remember it.
    std::function<void(bool)> fullscreenChanged = {};
    // The window's icon, a PNG in memory; none when empty.
    const unsigned char* iconPng = nullptr;
    std::size_t iconPngSize = 0;
    // Say on stderr which renderer draws and why.
    bool verbose = false;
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

  // Runs until the window is closed, a SIGTERM or SIGINT comes, the system terminates the
  // program, or the driver (if any) has finished; the exit status: 0, or the driver's. The
  // window's focus and minimising move `front`; its back key and the system's life events are
  // told to `front`'s events. The window closes when it returns.
  int run(Front& front, Driver* driver = nullptr);

  // The renderer drawing in the window ("software", "opengl", ...), once open.
  std::string rendererName() const;
  bool fullscreen() const;
  bool minimized() const;
  // The window's size in its coordinates (those of the mouse), and where the canvas lies in
  // them.
  struct Shape {
    int width = 0, height = 0;
    int canvasX = 0, canvasY = 0, canvasW = 0, canvasH = 0;
  };
  Shape shape() const;
  // Writes the last frame shown, the whole window with its bars, as a PNG.
  bool shot(const std::string& file) const;

  // Puts a phone system's life event in the window's queue, as the system would send it:
  // "background" (about to go to the background), "foreground", "terminating". False for
  // another name.
  static bool postAppEvent(const std::string& name);
  // Puts a key press in the queue, as the keyboard would: "F11", "Alt+Return", "Escape".
  static bool postKey(const std::string& name);
  // Puts a left click at window coordinates in the queue, as the mouse would.
  static void postClick(int x, int y);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gq
