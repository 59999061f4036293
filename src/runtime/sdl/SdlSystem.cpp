#include "runtime/sdl/SdlSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "runtime/sdl/QuietStderr.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <signal.h>
#define GQ_SIGNALS 1
#endif

namespace gq {

namespace {
std::atomic<bool> gQuitAsked{false};
}  // namespace

bool SdlSystem::quitAsked() { return gQuitAsked; }

#if GQ_SIGNALS
// SIGTERM and SIGINT are blocked in every thread (SDL's and the mixer's start later and inherit
// the mask) and taken by one thread of their own, which only raises a flag for the loop: an
// SDL event pushed from that thread can leave Xlib blocked on the main thread. The thread is
// told to stop by a signal of its own when the program ends.
struct SdlSystem::SignalWatch {
  sigset_t set{};
  std::atomic<bool> stopping{false};
  std::thread thread;

  SignalWatch() {
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    thread = std::thread([this] {
      for (;;) {
        int sig = 0;
        if (sigwait(&set, &sig) != 0) continue;
        if (stopping) return;
        gQuitAsked = true;
      }
    });
  }
  ~SignalWatch() {
    stopping = true;
    pthread_kill(thread.native_handle(), SIGTERM);
    thread.join();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  }
};
#else
struct SdlSystem::SignalWatch {};
#endif

SdlSystem::SdlSystem(Mode mode) : mode_(mode) {
  if (mode == Mode::Headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    return;
  }
  // SDL's own handlers would only queue SDL_QUIT for a loop that may sleep without seeing it.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  signals_ = std::make_unique<SignalWatch>();
}

bool SdlSystem::displayUnnamed() const {
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  auto named = [](const char* var) {
    const char* v = std::getenv(var);
    return v && *v;
  };
  return mode_ == Mode::Window && !named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER");
#else
  return false;
#endif
}

bool SdlSystem::start() {
  if (mode_ == Mode::Headless) {
    ok_ = SDL_Init(0) == 0;
    if (!ok_) error_ = SDL_GetError();
    return ok_;
  }
  // Without a display SDL falls back to its offscreen driver, where a window would run unseen;
  // that driver is only for those who ask for it by name.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  {
    QuietStderr quiet;  // the drivers SDL tries and drops (Wayland's) say so on stderr
    ok_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  if (!ok_) {
    error_ = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!(asked && *asked) && (driver == "offscreen" || driver == "dummy")) {
    // Named but not there (a display closed since, a typing error) is said as such.
    std::string named;
    for (const char* var : {"WAYLAND_DISPLAY", "DISPLAY"})
      if (const char* v = std::getenv(var); v && *v) named = std::string(var) + "=" + v + " does not answer";
    error_ = "no display to open a window on (" + (named.empty() ? "DISPLAY and WAYLAND_DISPLAY are unset" : named) +
             "); --headless plays without one";
    SDL_Quit();
    ok_ = false;
  }
  return ok_;
}

SdlSystem::~SdlSystem() {
  if (pictures_) IMG_Quit();
  if (ok_) SDL_Quit();
  signals_.reset();
}

std::string SdlSystem::error() const { return error_; }

void SdlSystem::startPictures() {
  IMG_Init(IMG_INIT_PNG);
  pictures_ = true;
}

std::string SdlSystem::programFolder() {
  std::string out;
  if (char* base = SDL_GetBasePath()) {
    out = base;
    SDL_free(base);
  }
  return out;
}

std::string SdlSystem::preferenceFolder(const char* organisation, const char* application) {
  std::string out;
  if (char* pref = SDL_GetPrefPath(organisation, application)) {
    out = pref;
    SDL_free(pref);
  }
  return out;
}

std::string SdlSystem::platformName() { return SDL_GetPlatform(); }

void SdlSystem::keepAwake() { SDL_DisableScreenSaver(); }

}  // namespace gq
