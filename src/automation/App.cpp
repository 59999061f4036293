#include "automation/App.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Gemquad.h"
#include "automation/Script.h"
#include "runtime/Platform.h"
#include "runtime/sdl/SdlRenderer.h"
#include "runtime/sdl/CurlHttp.h"
#include "runtime/sdl/FileStore.h"
#include "runtime/sdl/SdlShot.h"
#include "runtime/sdl/SystemInterfaces.h"
#include "runtime/headless/NullSound.h"
#include "runtime/headless/ScriptedHttp.h"
#include "runtime/sdl/SdlSound.h"
#include "runtime/sdl/SdlText.h"

namespace gq {

namespace {

struct Options {
  bool headless = false;
  std::optional<std::uint64_t> seed;
  std::string dataDir, settings, script, assets = GEMQUAD_ASSET_DIR;
  std::optional<std::string> interfaces;
  bool realHttp = false;  // headless runs talk to real servers too (a local test server)
  int width = 540, height = 900;
};

void usage() {
  std::fprintf(stderr,
               "usage: gemquad [--headless] [--seed N] [--data-dir DIR] [--settings FILE] [--script FILE]\n"
               "               [--assets DIR] [--size WxH] [--interfaces NAME:up|down,...] [--real-http]\n");
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      if (!end || *end) return false;
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--settings") {
      if (!value(o.settings)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--interfaces") {
      if (!value(v)) return false;
      o.interfaces = v;
    } else if (a == "--real-http") {
      o.realHttp = true;
    } else if (a == "--assets") {
      if (!value(o.assets)) return false;
    } else if (a == "--size") {
      if (!value(v) || std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 64 || o.height < 64)
        return false;
    } else {
      return false;
    }
  }
  return !(o.headless && o.script.empty());
}

// Where the art lives: the given folder, else beside the program.
std::string findAssets(const std::string& wanted) {
  auto has = [](const std::string& dir) { return std::ifstream(dir + "/manifest.json").good(); };
  if (has(wanted)) return wanted;
  if (char* base = SDL_GetBasePath()) {
    std::string here = std::string(base) + "assets";
    SDL_free(base);
    if (has(here)) return here;
  }
  return wanted;
}

int runHeadless(const Options& o, Platform& p, Gemquad& root, SdlText& text) {
  std::vector<std::string> lines;
  if (!Script::load(o.script, lines)) {
    std::fprintf(stderr, "gemquad: cannot read script %s\n", o.script.c_str());
    return 2;
  }
  std::unique_ptr<ShotRenderer> shots;
  Script::Host host{p.stage, root, [&](const std::string& file) {
                      if (!shots) shots = std::make_unique<ShotRenderer>(p.clips, text);
                      return shots->shot(p.stage, file);
                    }};
  Script script(host, std::move(lines), o.script);
  for (;;) {
    Script::Status st = script.step();
    if (st == Script::Status::Waiting) {
      if (!o.realHttp) {
        p.scheduler.advance(script.waitMs());
        continue;
      }
      // Against real servers the game's time passes frame by frame, giving their answers
      // (on real time) a moment to come in.
      for (double t = 0; t < script.waitMs(); t += 1000.0 / 60) {
        p.scheduler.advance(std::min(1000.0 / 60, script.waitMs() - t));
        if (p.http.inFlight() > 0) SDL_Delay(1);
      }
      continue;
    }
    if (st != Script::Status::Done) std::fprintf(stderr, "%s\n", script.message().c_str());
    return script.exitCode();
  }
}

double realMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Start-up milestones for the benchmarks, with GEMQUAD_TRACE_PHASES set.
double gStartMs = 0;
void phase(const char* name) {
  static const bool on = std::getenv("GEMQUAD_TRACE_PHASES") != nullptr;
  if (on) std::fprintf(stderr, "phase %s %.1f\n", name, realMs() - gStartMs);
}

int runWindow(const Options& o, Platform& p, Gemquad& root, SdlText& text, double startMs) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // When the frame is drawn in software, hand it to the window as it is, not through an OpenGL
  // texture (which would load a whole GL stack, software GL on machines without a GPU).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* win = SDL_CreateWindow("Gemquad", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) {
    std::fprintf(stderr, "gemquad: cannot open a window: %s\n", SDL_GetError());
    return 1;
  }
  // The first driver that works, an accelerated one where there is one; SDL_RENDER_DRIVER picks
  // one by name (asking for "accelerated" here would override a request for the software one).
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!ren) {
    std::fprintf(stderr, "gemquad: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(win);
    return 1;
  }
  phase("window");
  auto draw = std::make_unique<SdlRenderer>(ren, p.clips, text);
  draw->setIncremental(true);
  // Text input (and a phone's on-screen keyboard) only while an input field has the keyboard.
  SDL_StopTextInput();
  p.stage.onKeyboard = [](bool wanted) {
    if (wanted)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  };

  std::unique_ptr<Script> script;
  std::unique_ptr<ShotRenderer> shots;
  double scriptResume = 0;
  if (!o.script.empty()) {
    std::vector<std::string> lines;
    if (!Script::load(o.script, lines)) {
      std::fprintf(stderr, "gemquad: cannot read script %s\n", o.script.c_str());
      return 2;
    }
    Script::Host host{p.stage, root, [&](const std::string& file) {
                        if (!shots) shots = std::make_unique<ShotRenderer>(p.clips, text);
                        return shots->shot(p.stage, file);
                      }};
    script = std::make_unique<Script>(host, std::move(lines), o.script);
  }

  // Measurement hooks for the benchmarks: when the first frame shows, and every frame drawn.
  const bool traceFirstFrame = std::getenv("GEMQUAD_TRACE_FIRST_FRAME") != nullptr;
  const bool traceFrames = std::getenv("GEMQUAD_TRACE_FRAMES") != nullptr;
  bool firstFrame = true;
  std::uint64_t shown = 0;
  bool dirty = true;
  int exitCode = 0;
  double last = realMs();
  bool running = true;
  bool inFront = false;
  auto toCanvas = [&](int x, int y) {
    int w = 1, h = 1;
    SDL_GetWindowSize(win, &w, &h);
    return Point{x * Stage::kWidth / w, y * Stage::kHeight / h};
  };

  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: running = false; break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) p.stage.touchDown(toCanvas(e.button.x, e.button.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) p.stage.touchUp(toCanvas(e.button.x, e.button.y));
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) dirty = true;
          // The game is in front while the window has the focus and is not minimised; each
          // change is told once, whichever events bring it.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
              e.window.event == SDL_WINDOWEVENT_SHOWN) {
            if (!inFront) {
              inFront = true;
              root.handleActivate();
            }
          } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                     e.window.event == SDL_WINDOWEVENT_HIDDEN) {
            if (inFront) {
              inFront = false;
              root.handleDeactivate();
            }
          }
          break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_BACKSPACE && p.stage.focus())
            p.stage.backspace();
          else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
            root.handleKeys();
            // Then what the platform does with its back key: the game goes to the background,
            // and coming back resumes it (a paused round without its panel is no trap).
            SDL_MinimizeWindow(win);
          }
          break;
        case SDL_TEXTINPUT: p.stage.textInput(e.text.text); break;
        default: break;
      }
    }
    double now = realMs();
    // A long stall (a suspended laptop, a debugger) is not replayed frame by frame.
    p.scheduler.advance(std::min(now - last, 250.0));
    last = now;

    if (script && realMs() >= scriptResume) {
      Script::Status st = script->step();
      if (st == Script::Status::Waiting) {
        scriptResume = realMs() + script->waitMs();
      } else {
        if (st != Script::Status::Done) std::fprintf(stderr, "%s\n", script->message().c_str());
        exitCode = script->exitCode();
        running = false;
      }
    }

    std::uint64_t fp = SdlRenderer::fingerprint(p.stage);
    if (dirty || fp != shown) {
      if (dirty) draw->redrawAll();
      int w = 1, h = 1;
      double t0 = realMs();
      SDL_GetRendererOutputSize(ren, &w, &h);
      draw->draw(p.stage, w, h);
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
    double t = p.scheduler.now();
    if (p.scheduler.framesBusy()) {
      wait = p.scheduler.nextFrameDue() - t;
    } else {
      double due = p.scheduler.nextTimerDue();
      wait = due < 0 ? -1 : due - t;
    }
    // Art of screens that have gone is let go a few seconds on, even if nothing is drawn.
    if (draw->releaseHiddenPages()) wait = wait < 0 ? 1000 : std::min(wait, 1000.0);
    if (script) wait = wait < 0 ? std::max(0.0, scriptResume - realMs()) : std::min(wait, std::max(0.0, scriptResume - realMs()));
    if (!running) break;
    SDL_Event pending;
    int got = wait < 0 ? SDL_WaitEvent(&pending) : SDL_WaitEventTimeout(&pending, static_cast<int>(std::ceil(std::max(wait, 1.0))));
    if (got) SDL_PushEvent(&pending);
  }
  draw.reset();
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  return exitCode;
}

}  // namespace

int runApp(int argc, char** argv) {
  const double startMs = realMs();
  gStartMs = startMs;
  Options o;
  if (!parse(argc, argv, o)) {
    usage();
    return 2;
  }
  if (o.headless) {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  if (SDL_Init(o.headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "gemquad: %s\n", SDL_GetError());
    return 1;
  }
  phase("sdl");
  IMG_Init(IMG_INIT_PNG);
  phase("img");

  Scheduler scheduler;
  if (!o.headless) {
    scheduler.clock().setWallSource([] {
      using namespace std::chrono;
      return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    });
  }
  Tweens tweens(scheduler);
  SdlText text;
  ClipLibrary clips;
  clips.setTextEngine(&text);
  if (!clips.load(findAssets(o.assets))) {
    std::fprintf(stderr, "gemquad: the art was not found in %s\n", o.assets.c_str());
    return 1;
  }
  phase("clips");
  // Settings: the file named, else the user's own, else the defaults.
  std::vector<std::string> warnings;
  Settings settings;
  if (!o.settings.empty()) {
    settings = Settings::load(o.settings, warnings);
  } else if (std::string own = Settings::defaultFile(); !own.empty() && std::ifstream(own)) {
    settings = Settings::load(own, warnings);
  }
  for (auto& w : warnings) std::fprintf(stderr, "gemquad: %s\n", w.c_str());

  // The profile's store: the folder named, else the platform's preference folder; a headless
  // run without a folder keeps it in memory.
  std::unique_ptr<KeyValueStore> store;
  std::string dataDir = o.dataDir;
  if (dataDir.empty() && !o.headless) {
    if (char* pref = SDL_GetPrefPath("orvanti", "gemquad")) {
      dataDir = pref;
      SDL_free(pref);
    }
  }
  if (dataDir.empty())
    store = std::make_unique<MemoryStore>();
  else
    store = std::make_unique<FileStore>(dataDir, "gemquad");

  // The network: the machine's own interfaces and real HTTP in the window; headless runs have
  // no interface unless told, and HTTP that never leaves the process.
  std::unique_ptr<NetworkInterfaces> interfaces;
  if (o.interfaces) {
    auto fixed = std::make_unique<FixedInterfaces>();
    if (!fixed->parse(*o.interfaces)) {
      std::fprintf(stderr, "gemquad: --interfaces wants NAME:up or NAME:down, comma separated\n");
      return 2;
    }
    interfaces = std::move(fixed);
  } else if (o.headless) {
    interfaces = std::make_unique<FixedInterfaces>();
  } else {
    interfaces = std::make_unique<SystemInterfaces>();
  }
  std::unique_ptr<HttpClient> http;
  if (o.headless && !o.realHttp)
    http = std::make_unique<ScriptedHttp>(scheduler);
  else
    http = std::make_unique<CurlHttpClient>(scheduler);

  phase("services");
  int code = 0;
  {
    Stage stage(scheduler, tweens, &text);
    std::uint64_t seed = o.seed ? *o.seed
                                : (o.headless ? 1 : static_cast<std::uint64_t>(
                                                        std::chrono::system_clock::now().time_since_epoch().count()));
    // Sound: the mixer in the window (silent when there is no device), none headless; both keep
    // the same time.
    std::string soundDir = clips.dir() + "/sounds";
    std::unique_ptr<SoundSystem> sound;
    if (o.headless) {
      auto quiet = std::make_unique<NullSound>(scheduler);
      quiet->loadLengths(soundDir);
      sound = std::move(quiet);
    } else {
      sound = std::make_unique<SdlSound>(scheduler, soundDir);
    }
    phase("sound");
    Platform platform{scheduler, tweens,      stage,    clips, *store, *sound, *http, *interfaces, settings,
                      SDL_GetPlatform(), seed};
    if (!o.headless) platform.keepAwake = [] { SDL_DisableScreenSaver(); };
    auto root = std::make_unique<Gemquad>(platform);
    Gemquad* g = stage.addChild(std::move(root));
    phase("root");
    g->start();
    phase("start");
    code = o.headless ? runHeadless(o, platform, *g, text) : runWindow(o, platform, *g, text, startMs);
    stage.removeChildren();
  }
  IMG_Quit();
  SDL_Quit();
  return code;
}

}  // namespace gq
