#include "runtime/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "runtime/CanvasFit.h"
#include "runtime/LoopPace.h"
#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/SdlSystem.h"
#include "runtime/sdl/SdlText.h"
#include "runtime/sdl/SdlVideo.h"

namespace gq {

namespace {

constexpr double kLongestSleepMs = 500;

double realMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Phones' screens have the shapes the art was made for: there the canvas fills the screen and
// the back key leaves for the system, as the phone's own habit is.
bool onPhone() {
  std::string p = SDL_GetPlatform();
  return p == "Android" || p == "iOS";
}

}  // namespace

struct SdlWindow::Impl {
  Impl(Scheduler& s, Stage& st, const ClipLibrary& c, SdlText& t) : scheduler(s), stage(st), clips(c), text(t) {}

  Scheduler& scheduler;
  Stage& stage;
  const ClipLibrary& clips;
  SdlText& text;
  Options options;
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  std::unique_ptr<SdlRenderer> draw;
  const bool phone = onPhone();

  void phase(const char* name) {
    if (options.phase) options.phase(name);
  }
  // Window coordinates (those of the mouse) to canvas units, through the frame's fit.
  Point toCanvas(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(win, &w, &h);
    return CanvasFit::of(w, h, Stage::kWidth, Stage::kHeight, phone).toCanvas(x, y, Stage::kWidth, Stage::kHeight);
  }
  bool isFullscreen() const { return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
  void toggleFullscreen() {
    bool on = !isFullscreen();
    if (SDL_SetWindowFullscreen(win, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    if (options.fullscreenChanged) options.fullscreenChanged(on);
  }
  void setIcon() {
    if (!options.iconPng || options.iconPngSize == 0) return;
    SDL_RWops* rw = SDL_RWFromConstMem(options.iconPng, static_cast<int>(options.iconPngSize));
    if (SDL_Surface* icon = rw ? IMG_LoadPNG_RW(rw) : nullptr) {
      SDL_SetWindowIcon(win, icon);
      SDL_FreeSurface(icon);
    }
    if (rw) SDL_RWclose(rw);
  }
  void close() {
    draw.reset();
    if (ren) SDL_DestroyRenderer(ren);
    if (win) SDL_DestroyWindow(win);
    ren = nullptr;
    win = nullptr;
  }
  int run(Front& front, Driver* driver);
};

SdlWindow::SdlWindow(Scheduler& scheduler, Stage& stage, const ClipLibrary& clips, SdlText& text)
    : impl_(std::make_unique<Impl>(scheduler, stage, clips, text)) {}

SdlWindow::~SdlWindow() {
  impl_->stage.onKeyboard = nullptr;
  impl_->close();
}

bool SdlWindow::open(const Options& o) {
  Impl& m = *impl_;
  m.options = o;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // When the frame is drawn in software, hand it to the window as it is, not through an OpenGL
  // texture (which would load a whole GL stack, software GL on machines without a GPU).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  RendererChoice choice = chooseRenderer();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m.win = SDL_CreateWindow("Gemquad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!m.win) {
    std::fprintf(stderr, "gemquad: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  m.setIcon();
  m.ren = createRenderer(m.win, choice);
  if (!m.ren) {
    std::fprintf(stderr, "gemquad: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(m.win);
    m.win = nullptr;
    return false;
  }
  if (o.verbose) std::fprintf(stderr, "gemquad: renderer %s (%s)\n", rendererName().c_str(), choice.why.c_str());
  m.phase("window");
  m.draw = std::make_unique<SdlRenderer>(m.ren, m.clips, m.text);
  m.draw->setIncremental(true);
  // Text input (and a phone's on-screen keyboard) only while an input field has the keyboard.
  SDL_StopTextInput();
  m.stage.onKeyboard = [](bool wanted) {
    if (wanted)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  };
  return true;
}

std::string SdlWindow::rendererName() const {
  SDL_RendererInfo info{};
  if (!impl_->ren || SDL_GetRendererInfo(impl_->ren, &info) != 0 || !info.name) return "";
  return info.name;
}

bool SdlWindow::fullscreen() const { return impl_->isFullscreen(); }

bool SdlWindow::minimized() const { return impl_->win && (SDL_GetWindowFlags(impl_->win) & SDL_WINDOW_MINIMIZED) != 0; }

SdlWindow::Shape SdlWindow::shape() const {
  Shape out;
  if (!impl_->win) return out;
  SDL_GetWindowSize(impl_->win, &out.width, &out.height);
  CanvasFit fit = CanvasFit::of(out.width, out.height, Stage::kWidth, Stage::kHeight, impl_->phone);
  out.canvasX = fit.x;
  out.canvasY = fit.y;
  out.canvasW = fit.w;
  out.canvasH = fit.h;
  return out;
}

bool SdlWindow::shot(const std::string& file) const {
  SDL_Renderer* ren = impl_->ren;
  if (!ren) return false;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(ren, &w, &h) != 0) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return false;
  SDL_Rect viewport;
  SDL_RenderGetViewport(ren, &viewport);
  SDL_RenderSetViewport(ren, nullptr);
  bool ok = SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0 &&
            IMG_SavePNG(s, file.c_str()) == 0;
  SDL_RenderSetViewport(ren, &viewport);
  SDL_FreeSurface(s);
  return ok;
}

bool SdlWindow::postKey(const std::string& name) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  if (name == "F11") {
    e.key.keysym.sym = SDLK_F11;
  } else if (name == "Alt+Return") {
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
  } else if (name == "Escape") {
    e.key.keysym.sym = SDLK_ESCAPE;
  } else {
    return false;
  }
  return SDL_PushEvent(&e) == 1;
}

void SdlWindow::postClick(int x, int y) {
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

bool SdlWindow::postAppEvent(const std::string& name) {
  SDL_Event e{};
  if (name == "background")
    e.type = SDL_APP_WILLENTERBACKGROUND;
  else if (name == "foreground")
    e.type = SDL_APP_DIDENTERFOREGROUND;
  else if (name == "terminating")
    e.type = SDL_APP_TERMINATING;
  else
    return false;
  return SDL_PushEvent(&e) == 1;
}

int SdlWindow::run(Front& front, Driver* driver) {
  if (!impl_->draw) return 1;
  int code = impl_->run(front, driver);
  impl_->close();
  return code;
}

int SdlWindow::Impl::run(Front& front, Driver* driver) {
  const LoopEvents& events = front.events();
  auto tell = [](const std::function<void()>& f) {
    if (f) f();
  };
  // Measurement hooks for the benchmarks: when the first frame shows, and every frame drawn.
  const bool traceFirstFrame = std::getenv("GEMQUAD_TRACE_FIRST_FRAME") != nullptr;
  const bool traceFrames = std::getenv("GEMQUAD_TRACE_FRAMES") != nullptr;
  const double startMs = options.startMs;
  bool firstFrame = true;
  std::uint64_t shown = 0;
  bool dirty = true;
  int exitCode = 0;
  LoopPace pace(scheduler, driver, realMs);
  bool running = true;
  bool ending = false;  // the program ends for the player or the system, not for the driver

  // One event: what it does to the stage, the game and the loop.
  auto handle = [&](const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:  // the window's close button
      case SDL_APP_TERMINATING:
        running = false;
        ending = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND: tell(events.suspended); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) stage.touchDown(toCanvas(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) stage.touchUp(toCanvas(e.button.x, e.button.y));
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) dirty = true;
        // The game is in front while the window has the focus and is not minimised; each
        // change is told once, whichever events bring it.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN) {
          front.gained();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                   e.window.event == SDL_WINDOWEVENT_HIDDEN) {
          front.lost();
        }
        break;
      case SDL_KEYDOWN: {
        SDL_Keycode key = e.key.keysym.sym;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_BACKSPACE && stage.focus()) {
          stage.backspace();
        } else if (!phone && !e.key.repeat &&
                   (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
          toggleFullscreen();
          dirty = true;
        } else if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
          tell(events.back);
          // Then what a phone does with its back key: the game goes to the background, and
          // coming back resumes it. A desktop window stays where it is, paused.
          if (phone) SDL_MinimizeWindow(win);
        }
        break;
      }
      case SDL_TEXTINPUT: stage.textInput(e.text.text); break;
      default: break;
    }
  };

  // The event that ended the last sleep, handled before the queue: put back in the queue it
  // would come after SDL's poll sentinel and be missed by the next poll.
  std::optional<SDL_Event> woken;
  while (running) {
    if (woken) handle(*woken);
    woken.reset();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (SdlSystem::quitAsked()) ending = true;
    if (ending) break;
    if (std::optional<int> finished = pace.advance()) {
      exitCode = *finished;
      running = false;
    }

    std::uint64_t fp = SdlRenderer::fingerprint(stage);
    if (dirty || fp != shown || draw->redoIn() == 0) {
      int w = 1, h = 1;
      double t0 = realMs();
      SDL_GetRendererOutputSize(ren, &w, &h);
      CanvasFit fit = CanvasFit::of(w, h, Stage::kWidth, Stage::kHeight, phone);
      if (dirty) {
        // The bars, where the window's shape differs from the canvas's.
        draw->redrawAll();
        SDL_RenderSetViewport(ren, nullptr);
        SDL_RenderSetClipRect(ren, nullptr);
        SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
        SDL_RenderClear(ren);
      }
      SDL_Rect area{fit.x, fit.y, fit.w, fit.h};
      SDL_RenderSetViewport(ren, &area);
      draw->draw(stage, fit.w, fit.h);
      SDL_RenderPresent(ren);
      if (traceFrames) std::fprintf(stderr, "frame %.1f %.2f\n", realMs() - startMs, realMs() - t0);
      shown = fp;
      dirty = false;
      // Said when the frame is on the screen, before what waits for it (the sound) starts.
      if (firstFrame && traceFirstFrame) std::fprintf(stderr, "first frame: %.1f ms\n", realMs() - startMs);
      if (firstFrame) phase("first frame");
      firstFrame = false;
    }

    // Sleep until something is due, or the next event. Art of screens that have gone is let
    // go a few seconds on, even if nothing is drawn.
    double wait = pace.sleepFor(draw->releaseHiddenPages());
    if (const double redo = draw->redoIn(); redo >= 0) wait = wait < 0 ? redo : std::min(wait, redo);
    if (!running) break;
    // SIGTERM and SIGINT only raise a flag: the loop looks at it at least twice a second.
    wait = wait < 0 ? kLongestSleepMs : std::min(wait, kLongestSleepMs);
    SDL_Event pending;
    int got = wait < 0 ? SDL_WaitEvent(&pending) : SDL_WaitEventTimeout(&pending, static_cast<int>(std::ceil(std::max(wait, 1.0))));
    if (got) woken = pending;
  }
  if (ending) tell(events.ending);
  return exitCode;
}

}  // namespace gq
