#pragma once
// SDL itself, for the length of a program: started with what the run needs (video and events
// for a window; nothing for a run without one, which still draws pictures and text through SDL,
// on its dummy drivers), PNG pictures, and what the operating system tells through SDL.

#include <memory>
#include <string>

namespace gq {

class SdlSystem {
 public:
  enum class Mode { Window, Headless };

  // A window's run also takes SIGTERM and SIGINT as the window's close button: a thread of its
  // own takes them and raises quitAsked(), which the window's loop looks at (twice a second
  // at least, while it sleeps). Threads started after this inherit the blocked signals.
  // SDL itself starts with start(): what needs no SDL may be made on another thread meanwhile
  // (a window's start talks to the display for some milliseconds).
  explicit SdlSystem(Mode mode);
  ~SdlSystem();
  SdlSystem(const SdlSystem&) = delete;
  SdlSystem& operator=(const SdlSystem&) = delete;

  // Starts SDL; without a display to show a window on, the start fails. Once only.
  bool start();
  // Whether the start is likely to find no display: a window's run on a desktop that names
  // neither an X nor a Wayland display, nor a video driver. Such a run starts SDL before it
  // makes anything else.
  bool displayUnnamed() const;
  // Whether SDL started; error() says why not, on one line.
  bool ok() const { return ok_; }
  std::string error() const;

  // Starts PNG pictures: the art's pages, the photos that come at run time, screenshots.
  void startPictures();

  // The program's own folder, with its trailing separator; empty when unknown.
  static std::string programFolder();
  // The user's folder for the application's preferences (created when missing); empty when
  // there is none.
  static std::string preferenceFolder(const char* organisation, const char* application);
  // The operating system's name ("Linux", "Windows", "Android", ...).
  static std::string platformName();
  // Keeps the screen from blanking while the game is in front.
  static void keepAwake();
  // Whether SIGTERM or SIGINT has come.
  static bool quitAsked();

 private:
  struct SignalWatch;
  Mode mode_;
  bool ok_ = false;
  bool pictures_ = false;
  std::string error_;
  std::unique_ptr<SignalWatch> signals_;
};

}  // namespace gq
