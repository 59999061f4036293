#include "automation/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "automation/Numbers.h"
#include "automation/Options.h"
#include "automation/Script.h"
#include "automation/ScriptDriver.h"
#include "gemquad_icon.h"
#include "runtime/AppLoop.h"
#include "runtime/BoundedRead.h"
#include "runtime/Platform.h"
#include "runtime/headless/HeadlessLoop.h"
#include "runtime/headless/NullSound.h"
#include "runtime/headless/ScriptedHttp.h"
#include "runtime/sdl/CurlHttp.h"
#include "runtime/sdl/FileStore.h"
#include "runtime/sdl/SdlFiles.h"
#include "runtime/sdl/SdlShot.h"
#include "runtime/sdl/SdlSound.h"
#include "runtime/sdl/SdlSystem.h"
#include "runtime/sdl/SdlText.h"
#include "runtime/sdl/SdlWindow.h"
#include "runtime/sdl/SystemInterfaces.h"

namespace gq {

namespace {

// The face shipped with the data, for text that finds no installed face.
constexpr const char* kShippedFace = "fonts/DejaVuSans.ttf";

// Where the art lives: the folder named on the command line; else the installed data folder,
// found from the program's own place (share/gemquad beside the bin or games folder); else
// assets/ beside the program; else the build tree's, a developer's fallback.
std::string findAssets(FileSource& files, const std::string& named) {
  if (!named.empty()) return named;
  auto has = [&files](const std::string& dir) {
    return files.look(dir + "/manifest.json").kind == FileSource::Kind::File;
  };
  if (std::string base = SdlSystem::programFolder(); !base.empty()) {
    for (const char* rel : {GEMQUAD_DATA_FROM_BIN, "assets"}) {
      std::string dir = std::filesystem::path(base + rel).lexically_normal().string();
      if (has(dir)) return dir;
    }
  }
  return GEMQUAD_ASSET_DIR;
}

// The window's own habits kept between runs (full screen or not), in window.json of the
// profile's folder.
bool rememberedFullscreen(const std::string& dataDir) {
  if (dataDir.empty()) return false;
  std::string text;
  if (readFile(dataDir + "/window.json", 4096, text) != FileRead::Read) return false;
  nlohmann::json j = readJson(text, 4096);
  // Anything but a boolean (a hand-edited file) reads as windowed, never as an exception.
  auto it = j.is_object() ? j.find("fullscreen") : j.end();
  return j.is_object() && it != j.end() && it->is_boolean() && it->get<bool>();
}

void rememberFullscreen(const std::string& dataDir, bool on) {
  if (dataDir.empty()) return;
  std::ofstream out(dataDir + "/window.json", std::ios::trunc);
  out << nlohmann::json{{"fullscreen", on}}.dump() << "\n";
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


// The script named on the command line, playing `root`, writing its screenshots with `shot`
// and sending the system's life events with `appEvent`; null (said on stderr) when it cannot be read.
std::unique_ptr<ScriptDriver> loadScript(const std::string& file, Stage& stage, Gemquad& root,
                                         std::function<bool(const std::string&)> shot,
                                         std::function<bool(const std::string&)> appEvent, Front& front,
                                         Script::Host::Window window = {}) {
  std::vector<std::string> lines;
  if (std::string why; !Script::load(file, lines, &why)) {
    std::fprintf(stderr, "gemquad: cannot read script %s (%s)\n", file.c_str(), why.c_str());
    return nullptr;
  }
  Script::Host host{stage, root, std::move(shot), &front, std::move(appEvent), std::move(window)};
  return std::make_unique<ScriptDriver>(std::make_unique<Script>(host, std::move(lines), file));
}

// What a script may do to the window: keys, clicks, the window's pixels, its state for `dump`.
Script::Host::Window windowHooks(SdlWindow& window) {
  Script::Host::Window hooks;
  hooks.key = &SdlWindow::postKey;
  hooks.click = &SdlWindow::postClick;
  hooks.shot = [&window](const std::string& file) { return window.shot(file); };
  hooks.state = [&window] {
    SdlWindow::Shape s = window.shape();
    return nlohmann::json{{"fullscreen", window.fullscreen()},
                          {"minimized", window.minimized()},
                          {"renderer", window.rendererName()},
                          {"width", s.width},
                          {"height", s.height},
                          {"canvas", {{"x", s.canvasX}, {"y", s.canvasY}, {"w", s.canvasW}, {"h", s.canvasH}}}};
  };
  return hooks;
}

}  // namespace

int runApp(int argc, char** argv) {
  const double startMs = realMs();
  gStartMs = startMs;
  Options o;
  std::string bad;
  switch (parseOptions(argc, argv, o, bad)) {
    case Parsed::Help: std::fputs(helpText().c_str(), stdout); return 0;
    case Parsed::Version: std::fputs(versionText().c_str(), stdout); return 0;
    case Parsed::Bad: std::fprintf(stderr, "gemquad: %s\nTry 'gemquad --help' for the options.\n", bad.c_str()); return 2;
    case Parsed::Run: break;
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
  // The data (art, sounds, the shipped face, the settings) through SDL's streams, which read
  // inside an app package too; the profile's folder is plain files.
  SdlFiles files;
  SdlText text;
  ClipLibrary clips;
  clips.setTextEngine(&text);
  clips.setFiles(&files);
  const std::string assets = findAssets(files, o.assets);
  if (!clips.load(assets)) {
    std::fprintf(stderr, "gemquad: the art was not found in %s\n", assets.c_str());
    return 1;
  }
  if (o.verbose) std::fprintf(stderr, "gemquad: art from %s\n", assets.c_str());
  text.setShippedFace(clips.dir() + "/" + kShippedFace);
  phase("clips");
  // Settings: the file named, else the user's own, else the defaults.
  std::vector<std::string> warnings;
  Settings settings;
  if (!o.settings.empty()) {
    settings = Settings::load(o.settings, warnings, files);
  } else if (std::string own = Settings::defaultFile();
             !own.empty() && files.look(own).kind != FileSource::Kind::Missing) {
    settings = Settings::load(own, warnings, files);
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
    SdlSound* heard = nullptr;  // started once the first frame shows
    if (o.headless) {
      auto quiet = std::make_unique<NullSound>(scheduler);
      quiet->loadLengths(soundDir, files);
      sound = std::move(quiet);
    } else {
      auto mixer = std::make_unique<SdlSound>(scheduler, soundDir, o.verbose);
      heard = mixer.get();
      sound = std::move(mixer);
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
    Front front({[g] { g->handleActivate(); }, [g] { g->handleDeactivate(); }, [g] { g->handleKeys(); },
                 [g] { g->handleSuspend(); }, [g] { g->handleEnding(); }});
    const LoopEvents& events = front.events();
    if (o.headless) {
      // Without a window the system's life events go to the game at once.
      auto appEvent = [&events, g](const std::string& name) {
        if (name == "background")
          events.suspended();
        else if (name == "foreground")
          g->handleActivate();
        else if (name == "terminating")
          events.ending();
        else
          return false;
        return true;
      };
      auto script = loadScript(o.script, stage, *g, shot, appEvent, front);
      code = script ? HeadlessLoop{scheduler, *http, o.realHttp}.run(*script, &front) : 2;
    } else {
      SdlWindow window(scheduler, stage, clips, text);
      SdlWindow::Options wo;
      wo.width = o.width;
      wo.height = o.height;
      wo.fullscreen = o.fullscreen || rememberedFullscreen(dataDir);
      wo.fullscreenChanged = [dataDir](bool on) { rememberFullscreen(dataDir, on); };
      wo.iconPng = kIconPng;
      wo.iconPngSize = sizeof kIconPng;
      wo.verbose = o.verbose;
      // The mixer is loaded and opened once the first frame shows, not before it.
      wo.phase = [heard](const char* name) {
        phase(name);
        if (heard && std::string(name) == "first frame") heard->start();
      };
      wo.startMs = startMs;
      std::unique_ptr<ScriptDriver> script;
      if (!window.open(wo))
        code = 1;
      else if (!o.script.empty() &&
               !(script = loadScript(o.script, stage, *g, shot, &SdlWindow::postAppEvent, front, windowHooks(window))))
        code = 2;
      else
        code = window.run(front, script.get());
    }
    stage.removeChildren();
  }
  return code;
}

}  // namespace gq
