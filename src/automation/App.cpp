#include "automation/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "automation/Numbers.h"
#include "automation/Script.h"
#include "runtime/AppLoop.h"
#include "runtime/Platform.h"
#include "runtime/headless/HeadlessLoop.h"
#include "runtime/headless/NullSound.h"
#include "runtime/headless/ScriptedHttp.h"
#include "runtime/sdl/CurlHttp.h"
#include "runtime/sdl/FileStore.h"
#include "runtime/sdl/SdlShot.h"
#include "runtime/sdl/SdlSound.h"
#include "runtime/sdl/SdlSystem.h"
#include "runtime/sdl/SdlText.h"
#include "runtime/sdl/SdlWindow.h"
#include "runtime/sdl/SystemInterfaces.h"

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

// A window's side, in pixels.
constexpr int kMinSide = 64, kMaxSide = 16384;

void usage() {
  std::fprintf(stderr,
               "usage: gemquad [--headless] [--seed N] [--data-dir DIR] [--settings FILE] [--script FILE]\n"
               "               [--assets DIR] [--size WxH] [--interfaces NAME:up|down,...] [--real-http]\n");
}

// Reads the command line into `o`; false when it does not fit, with `problem` saying why when
// there is more to say than the usage.
bool parse(int argc, char** argv, Options& o, std::string& problem) {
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
      auto s = readUnsigned(v);
      if (!s) {
        problem = "--seed wants a whole number from 0 to " + std::to_string(UINT64_MAX) + ", not " + v;
        return false;
      }
      o.seed = *s;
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
      if (!value(v)) return false;
      const auto x = v.find('x');
      auto w = x == std::string::npos ? std::nullopt : readWhole(std::string_view(v).substr(0, x), kMinSide, kMaxSide);
      auto h = x == std::string::npos ? std::nullopt : readWhole(std::string_view(v).substr(x + 1), kMinSide, kMaxSide);
      if (!w || !h) {
        problem = "--size wants WIDTHxHEIGHT, each from " + std::to_string(kMinSide) + " to " + std::to_string(kMaxSide) +
                  ", not " + v;
        return false;
      }
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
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
  if (std::string base = SdlSystem::programFolder(); !base.empty()) {
    std::string here = base + "assets";
    if (has(here)) return here;
  }
  return wanted;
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

// A script as the loops' driver: it says what went wrong when it stops short.
class ScriptDriver : public Driver {
 public:
  explicit ScriptDriver(std::unique_ptr<Script> script) : script_(std::move(script)) {}
  std::optional<double> step() override {
    Script::Status st = script_->step();
    if (st == Script::Status::Waiting) return script_->waitMs();
    if (st != Script::Status::Done) std::fprintf(stderr, "%s\n", script_->message().c_str());
    return std::nullopt;
  }
  int exitCode() const override { return script_->exitCode(); }

 private:
  std::unique_ptr<Script> script_;
};

// The script named on the command line, playing `root` and writing its screenshots with
// `shot`; null (said on stderr) when it cannot be read.
std::unique_ptr<ScriptDriver> loadScript(const std::string& file, Stage& stage, Gemquad& root,
                                         std::function<bool(const std::string&)> shot, Front& front) {
  std::vector<std::string> lines;
  if (std::string why; !Script::load(file, lines, &why)) {
    std::fprintf(stderr, "gemquad: cannot read script %s (%s)\n", file.c_str(), why.c_str());
    return nullptr;
  }
  Script::Host host{stage, root, std::move(shot), &front};
  return std::make_unique<ScriptDriver>(std::make_unique<Script>(host, std::move(lines), file));
}

}  // namespace

int runApp(int argc, char** argv) {
  const double startMs = realMs();
  gStartMs = startMs;
  Options o;
  if (std::string problem; !parse(argc, argv, o, problem)) {
    if (!problem.empty()) std::fprintf(stderr, "gemquad: %s\n", problem.c_str());
    usage();
    return 2;
  }
  // SDL even without a window: text is measured and screenshots drawn as the window would.
  SdlSystem sdl(o.headless ? SdlSystem::Mode::Headless : SdlSystem::Mode::Window);
  if (!sdl.ok()) {
    std::fprintf(stderr, "gemquad: %s\n", sdl.error().c_str());
    return 1;
  }
  phase("sdl");
  sdl.startPictures();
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
  if (dataDir.empty() && !o.headless) dataDir = SdlSystem::preferenceFolder("orvanti", "gemquad");
  if (dataDir.empty())
    store = std::make_unique<MemoryStore>();
  else
    store = std::make_unique<FileStore>(dataDir, PlayerData::kStoreName);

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
                      SdlSystem::platformName(), seed};
    if (!o.headless) platform.keepAwake = [] { SdlSystem::keepAwake(); };
    auto root = std::make_unique<Gemquad>(platform);
    Gemquad* g = stage.addChild(std::move(root));
    phase("root");
    g->start();
    phase("start");

    // A script's screenshots: the renderer the window draws with, on a canvas-sized surface
    // made at the first shot.
    std::unique_ptr<ShotRenderer> shots;
    auto shot = [&](const std::string& file) {
      if (!shots) shots = std::make_unique<ShotRenderer>(clips, text);
      return shots->shot(stage, file);
    };
    // The game's place in front, which the window's focus moves, and a script's lines too.
    Front front({[g] { g->handleActivate(); }, [g] { g->handleDeactivate(); }, [g] { g->handleKeys(); }});
    if (o.headless) {
      auto script = loadScript(o.script, stage, *g, shot, front);
      code = script ? HeadlessLoop{scheduler, *http, o.realHttp}.run(*script, &front) : 2;
    } else {
      SdlWindow window(scheduler, stage, clips, text);
      std::unique_ptr<ScriptDriver> script;
      if (!window.open({o.width, o.height, phase, startMs}))
        code = 1;
      else if (!o.script.empty() && !(script = loadScript(o.script, stage, *g, shot, front)))
        code = 2;
      else
        code = window.run(front, script.get());
    }
    stage.removeChildren();
  }
  return code;
}

}  // namespace gq
