#pragma once
// SDL itself, for the length of a program: started with what the run needs (video and events
// for a window; nothing for a run without one, which still draws pictures and text through SDL,
// on its dummy drivers), PNG pictures, and what the operating system tells through SDL.

#include <string>

namespace gq {

class SdlSystem {
 public:
  enum class Mode { Window, Headless };

  explicit SdlSystem(Mode mode);
  ~SdlSystem();
  SdlSystem(const SdlSystem&) = delete;
  SdlSystem& operator=(const SdlSystem&) = delete;

  // Whether SDL started; error() says why not.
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

 private:
  bool ok_ = false;
  bool pictures_ = false;
};

}  // namespace gq
