#include "runtime/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/SdlText.h"

namespace gq {

namespace {

double realMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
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

  void phase(const char* name) {
    if (options.phase) options.phase(name);
  }
  Point toCanvas(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(win, &w, &h);
    return Point{x * Stage::kWidth / w, y * Stage::kHeight / h};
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
  m.win = SDL_CreateWindow("Gemquad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                           SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m.win) {
    std::fprintf(stderr, "gemquad: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  // The first driver that works, an accelerated one where there is one; SDL_RENDER_DRIVER picks
  // one by name (asking for "accelerated" here would override a request for the software one).
  m.ren = SDL_CreateRenderer(m.win, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!m.ren) m.ren = SDL_CreateRenderer(m.win, -1, SDL_RENDERER_SOFTWARE);
  if (!m.ren) {
    std::fprintf(stderr, "gemquad: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(m.win);
    m.win = nullptr;
    return false;
  }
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
  double last = realMs();
  double driverResume = 0;  // real time at which the driver's wait is over
  bool running = true;

  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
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
              e.window.event == SDL_WINDOWEVENT_SHOWN)
            front.gained();
          else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                   e.window.event == SDL_WINDOWEVENT_HIDDEN)
            front.lost();
          break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_BACKSPACE && stage.focus())
            stage.backspace();
          else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
            tell(events.back);
            // Then what the platform does with its back key: the game goes to the background,
            // and coming back resumes it (a paused round without its panel is no trap).
            SDL_MinimizeWindow(win);
          }
          break;
        case SDL_TEXTINPUT: stage.textInput(e.text.text); break;
        default: break;
      }
    }
    double now = realMs();
    // A long stall (a suspended laptop, a debugger) is not replayed frame by frame.
    scheduler.advance(std::min(now - last, 250.0));
    last = now;

    if (driver && realMs() >= driverResume) {
      if (std::optional<double> wait = driver->step()) {
        driverResume = realMs() + *wait;
      } else {
        exitCode = driver->exitCode();
        running = false;
      }
    }

    std::uint64_t fp = SdlRenderer::fingerprint(stage);
    if (dirty || fp != shown) {
      if (dirty) draw->redrawAll();
      int w = 1, h = 1;
      double t0 = realMs();
      SDL_GetRendererOutputSize(ren, &w, &h);
      draw->draw(stage, w, h);
      SDL_RenderPresent(ren);
      if (traceFrames) std::fprintf(stderr, "frame %.1f %.2f\n", realMs() - startMs, realMs() - t0);
      shown = fp;
      dirty = false;
      if (firstFrame) phase("first frame");
      if (firstFrame && traceFirstFrame) std::fprintf(stderr, "first frame: %.1f ms\n", realMs() - startMs);
      firstFrame = false;
    }

    // Sleep until something is due: the next frame while anything moves, else the next timer,
    // else the next event.
    double wait;
    double t = scheduler.now();
    if (scheduler.framesBusy()) {
      wait = scheduler.nextFrameDue() - t;
    } else {
      double due = scheduler.nextTimerDue();
      wait = due < 0 ? -1 : due - t;
    }
    // Art of screens that have gone is let go a few seconds on, even if nothing is drawn.
    if (draw->releaseHiddenPages()) wait = wait < 0 ? 1000 : std::min(wait, 1000.0);
    if (driver) {
      double untilDriver = std::max(0.0, driverResume - realMs());
      wait = wait < 0 ? untilDriver : std::min(wait, untilDriver);
    }
    if (!running) break;
    SDL_Event pending;
    int got = wait < 0 ? SDL_WaitEvent(&pending) : SDL_WaitEventTimeout(&pending, static_cast<int>(std::ceil(std::max(wait, 1.0))));
    if (got) SDL_PushEvent(&pending);
  }
  return exitCode;
}

}  // namespace gq
