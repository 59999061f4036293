#include "runtime/web/WebLoop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <sys/stat.h>

#include "runtime/LoopPace.h"
#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/SdlText.h"

namespace gq {

namespace {

WebLoop* gLoop = nullptr;
bool gPaused = false;    // the loop asks for no frames until woken
long gTimeout = 0;       // the pending wake-up timer (emscripten_set_timeout), or 0
bool gLoopStarted = false;

void wakeByTimer(void*) {
  gTimeout = 0;
  webWake();
}

// Every event SDL takes from the page wakes the loop to handle it.
int wakeOnEvent(void*, SDL_Event*) {
  webWake();
  return 1;
}

bool fileThere(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

void webWake() {
  if (gTimeout) {
    emscripten_clear_timeout(gTimeout);
    gTimeout = 0;
  }
  if (gPaused && gLoopStarted) {
    gPaused = false;
    emscripten_resume_main_loop();
  }
}

struct WebLoop::Impl {
  Impl(Scheduler& s, Stage& st, const ClipLibrary& c, SdlText& t) : scheduler(s), stage(st), clips(c), text(t) {}

  Scheduler& scheduler;
  Stage& stage;
  const ClipLibrary& clips;
  SdlText& text;
  Options options;
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  std::unique_ptr<SdlRenderer> draw;
  Front* front = nullptr;
  Driver* driver = nullptr;
  bool dirty = true, firstFrame = true, running = true;
  std::uint64_t shown = 0;
  std::optional<LoopPace> pace;
  SDL_FingerID finger = 0;
  bool fingerDown = false;
  int fitW = 0, fitH = 0;  // the size the page asks for, when it changed
  std::set<std::string> asked;  // pages asked for from the server
  int pagesOnTheirWay = 0;
  bool contentShown = false;  // a frame with every page it asked for has been drawn

  void phase(const char* name) {
    if (options.phase) options.phase(name);
  }
  Point fromWindow(int x, int y) const {
    int w = 1, h = 1;
    SDL_GetWindowSize(win, &w, &h);
    return Point{x * Stage::kWidth / std::max(w, 1), y * Stage::kHeight / std::max(h, 1)};
  }
  Point fromTouch(float x, float y) const { return Point{x * Stage::kWidth, y * Stage::kHeight}; }
  bool havePage(const std::string& file);
  void events();
  void frame();
  void sleep();
};

WebLoop::WebLoop(Scheduler& scheduler, Stage& stage, const ClipLibrary& clips, SdlText& text)
    : impl_(std::make_unique<Impl>(scheduler, stage, clips, text)) {
  gLoop = this;
}

WebLoop::~WebLoop() {
  if (gLoop == this) gLoop = nullptr;
  impl_->draw.reset();
  if (impl_->ren) SDL_DestroyRenderer(impl_->ren);
  if (impl_->win) SDL_DestroyWindow(impl_->win);
}

bool WebLoop::open(const Options& o) {
  Impl& m = *impl_;
  m.options = o;
  // Touches come as touches; the mouse of a desktop browser is a touch too, told apart.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Keys go to the page only while the canvas has them (a page's own controls keep theirs).
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  int w = m.fitW > 0 ? m.fitW : 360, h = m.fitH > 0 ? m.fitH : 600;
  m.win = SDL_CreateWindow("Gemquad", 0, 0, w, h, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (!m.win) {
    std::fprintf(stderr, "gemquad: cannot open the canvas: %s\n", SDL_GetError());
    return false;
  }
  m.ren = SDL_CreateRenderer(m.win, -1, SDL_RENDERER_ACCELERATED);
  if (!m.ren) m.ren = SDL_CreateRenderer(m.win, -1, SDL_RENDERER_SOFTWARE);
  if (!m.ren) {
    std::fprintf(stderr, "gemquad: cannot draw on the canvas: %s\n", SDL_GetError());
    return false;
  }
  m.fitW = m.fitH = 0;
  m.phase("window");
  m.draw = std::make_unique<SdlRenderer>(m.ren, m.clips, m.text);
  m.draw->setIncremental(true);
  m.draw->setPageSource([&m](const std::string& file) { return m.havePage(file); });
  SDL_StopTextInput();
  m.stage.onKeyboard = [](bool wanted) {
    if (wanted)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  };
  SDL_AddEventWatch(wakeOnEvent, nullptr);
  return true;
}

// An atlas page is in the file system once fetched; until then it is fetched from beside the
// page, once, and the frame after its arrival is drawn whole.
bool WebLoop::Impl::havePage(const std::string& file) {
  if (fileThere(file)) return true;
  if (asked.insert(file).second) {
    ++pagesOnTheirWay;
    std::string url = file[0] == '/' ? file.substr(1) : file;
    emscripten_async_wget(
        url.c_str(), file.c_str(), [](const char*) { if (gLoop) gLoop->pageArrived(); },
        [](const char* f) {
          std::fprintf(stderr, "gemquad: could not fetch %s\n", f);
          if (gLoop) gLoop->pageArrived();
        });
  }
  return false;
}

void WebLoop::pageArrived() {
  if (impl_->pagesOnTheirWay > 0) --impl_->pagesOnTheirWay;
  if (impl_->draw) impl_->draw->redrawAll();
  impl_->dirty = true;
  webWake();
}

void WebLoop::visibility(bool shown) {
  if (!impl_->front) return;
  if (shown) {
    impl_->dirty = true;
    impl_->front->gained();
  } else {
    impl_->front->lost();
  }
  webWake();
}

void WebLoop::fit(int cssWidth, int cssHeight) {
  impl_->fitW = cssWidth;
  impl_->fitH = cssHeight;
  webWake();
}

void WebLoop::start(Front& front, Driver* driver) {
  Impl& m = *impl_;
  m.front = &front;
  m.driver = driver;
  m.pace.emplace(m.scheduler, driver, [] { return emscripten_get_now(); });
  gLoopStarted = true;
  emscripten_set_main_loop_arg([](void* arg) { static_cast<Impl*>(arg)->frame(); }, &m, 0, 0);
}

void WebLoop::Impl::events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_FINGERDOWN:
        // One finger plays; others that land meanwhile are ignored.
        if (fingerDown) break;
        fingerDown = true;
        finger = e.tfinger.fingerId;
        stage.touchDown(fromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (!fingerDown || e.tfinger.fingerId != finger) break;
        fingerDown = false;
        stage.touchUp(fromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          stage.touchDown(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          stage.touchUp(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          dirty = true;
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_BACKSPACE && stage.focus())
          stage.backspace();
        else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
          if (front && front->events().back) front->events().back();
        break;
      case SDL_TEXTINPUT: stage.textInput(e.text.text); break;
      default: break;
    }
  }
}

void WebLoop::Impl::frame() {
  if (!running) return;
  if (fitW > 0 && fitH > 0) {
    SDL_SetWindowSize(win, fitW, fitH);
    fitW = fitH = 0;
    dirty = true;
  }
  events();
  if (std::optional<int> code = pace->advance()) {
    running = false;
    emscripten_cancel_main_loop();
    if (options.finished) options.finished(*code);
    return;
  }

  std::uint64_t fp = SdlRenderer::fingerprint(stage);
  if (dirty || fp != shown || draw->redoIn() == 0) {
    if (dirty) draw->redrawAll();
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(ren, &w, &h);
    draw->draw(stage, w, h);
    SDL_RenderPresent(ren);
    shown = fp;
    dirty = false;
    if (firstFrame) {
      phase("first frame");
      EM_ASM({ if (typeof Module.gqFirstFrame === 'function') Module.gqFirstFrame(); });
    }
    firstFrame = false;
    // The first screen whole, with the art it asked for: the benchmarks' "first content".
    if (!contentShown && !asked.empty() && pagesOnTheirWay == 0) {
      contentShown = true;
      phase("first content");
    }
  }
  sleep();
}

// Keeps the frames coming while anything moves; otherwise stops them until the next timer or
// the driver's next step, or until an event wakes the loop.
void WebLoop::Impl::sleep() {
  if (scheduler.framesBusy() || draw->redoIn() >= 0) return;
  double wait = pace->sleepFor(draw->releaseHiddenPages());
  // Something due within a frame: stay on the frames.
  if (wait >= 0 && wait < 16) return;
  gPaused = true;
  emscripten_pause_main_loop();
  if (wait >= 0) gTimeout = emscripten_set_timeout(wakeByTimer, wait, nullptr);
}

}  // namespace gq

extern "C" {
// The page's reports to the loop.
EMSCRIPTEN_KEEPALIVE void gq_page_arrived() {
  if (gq::gLoop) gq::gLoop->pageArrived();
}
EMSCRIPTEN_KEEPALIVE void gq_visibility(int shown) {
  if (gq::gLoop) gq::gLoop->visibility(shown != 0);
}
EMSCRIPTEN_KEEPALIVE void gq_fit(int w, int h) {
  if (gq::gLoop) gq::gLoop->fit(w, h);
}
EMSCRIPTEN_KEEPALIVE void gq_online() { gq::webWake(); }
}
