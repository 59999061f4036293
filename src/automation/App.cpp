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
#include <thread>
#include <utility>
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
void phaseAt(const char* name, double ms) {
  static const bool on = std::getenv("GEMQUAD_TRACE_PHASES") != nullptr;
  if (on) std::fprintf(stderr, "phase %s %.1f\n", name, ms);
}
void phase(const char* name) { phaseAt(name, realMs() - gStartMs); }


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

// What the game lives on, for the length of the run. None of it needs SDL started, so it is
// made on a thread of its own while a window's SDL talks to the display.
struct Session {
  Scheduler scheduler;
  Tweens tweens{scheduler};
  // The data (art, sounds, the shipped face, the settings) through SDL's streams, which read
  // inside an app package too; the profile's folder is plain files.
  SdlFiles files;
  SdlText text;
  ClipLibrary clips;
  Settings settings;
  std::string dataDir;
  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<NetworkInterfaces> interfaces;
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<SoundSystem> sound;
  SdlSound* heard = nullptr;  // started once the first frame shows
  std::unique_ptr<Platform> platform;
  Gemquad* root = nullptr;
  // What is to be said on stderr, said once SDL has started (a window's start silences it).
  std::vector<std::string> said;
  std::vector<std::pair<std::string, double>> phases;

  ~Session() {
    if (stage) stage->removeChildren();
  }
  void phase(const char* name) { phases.emplace_back(name, realMs() - gStartMs); }
  void say(std::string line) { said.push_back("gemquad: " + std::move(line)); }
};

// Makes the game up to its first screen; 0, or the run's exit status when it cannot.
int prepare(Session& s, const Options& o) {
  if (!o.headless) {
    s.scheduler.clock().setWallSource([] {
      using namespace std::chrono;
      return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
    });
  }
  s.clips.setTextEngine(&s.text);
  s.clips.setFiles(&s.files);
  const std::string assets = findAssets(s.files, o.assets);
  if (!s.clips.load(assets)) {
    s.say("the art was not found in " + assets);
    return 1;
  }
  if (o.verbose) s.say("art from " + assets);
  s.text.setShippedFace(s.clips.dir() + "/" + kShippedFace);
  s.phase("clips");
  // Settings: the file named, else the user's own, else the defaults.
  std::vector<std::string> warnings;
  if (!o.settings.empty()) {
    s.settings = Settings::load(o.settings, warnings, s.files);
  } else if (std::string own = Settings::defaultFile();
             !own.empty() && s.files.look(own).kind != FileSource::Kind::Missing) {
    s.settings = Settings::load(own, warnings, s.files);
  }
  for (auto& w : warnings) s.say(w);

  // The profile's store: the folder named, else the platform's preference folder; a headless
  // run without a folder keeps it in memory.
  s.dataDir = o.dataDir;
  if (s.dataDir.empty() && !o.headless) s.dataDir = SdlSystem::preferenceFolder("orvanti", "gemquad");
  if (s.dataDir.empty())
    s.store = std::make_unique<MemoryStore>();
  else
    s.store = std::make_unique<FileStore>(s.dataDir, PlayerData::kStoreName);

  // The network: the machine's own interfaces and real HTTP in the window; headless runs have
  // no interface unless told, and HTTP that never leaves the process.
  if (o.interfaces) {
    auto fixed = std::make_unique<FixedInterfaces>();
    if (!fixed->parse(*o.interfaces)) {
      s.say("--interfaces wants NAME:up or NAME:down, comma separated");
      return 2;
    }
    s.interfaces = std::move(fixed);
  } else if (o.headless) {
    s.interfaces = std::make_unique<FixedInterfaces>();
  } else {
    s.interfaces = std::make_unique<SystemInterfaces>();
  }
  if (o.headless && !o.realHttp)
    s.http = std::make_unique<ScriptedHttp>(s.scheduler);
  else
    s.http = std::make_unique<CurlHttpClient>(s.scheduler);
  s.phase("services");

  s.stage = std::make_unique<Stage>(s.scheduler, s.tweens, &s.text);
  std::uint64_t seed = o.seed ? *o.seed
                              : (o.headless ? 1 : static_cast<std::uint64_t>(
                                                      std::chrono::system_clock::now().time_since_epoch().count()));
  // Sound: the mixer in the window (silent when there is no device), none headless; both keep
  // the same time.
  std::string soundDir = s.clips.dir() + "/sounds";
  if (o.headless) {
    auto quiet = std::make_unique<NullSound>(s.scheduler);
    quiet->loadLengths(soundDir, s.files);
    s.sound = std::move(quiet);
  } else {
    auto mixer = std::make_unique<SdlSound>(s.scheduler, soundDir, o.verbose);
    s.heard = mixer.get();
    s.sound = std::move(mixer);
  }
  s.phase("sound");
  s.platform = std::make_unique<Platform>(Platform{s.scheduler, s.tweens, *s.stage, s.clips, *s.store, *s.sound,
                                                   *s.http, *s.interfaces, s.settings, SdlSystem::platformName(), seed});
  if (!o.headless) s.platform->keepAwake = [] { SdlSystem::keepAwake(); };
  s.root = s.stage->addChild(std::make_unique<Gemquad>(*s.platform));
  s.phase("root");
  s.root->start();
  s.phase("start");
  return 0;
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
  sdl.startPictures();
  // The game is made while SDL starts; both are done before either is used. Where there is
  // likely no display, SDL starts first, and nothing is made (nor stored) if it fails.
  Session session;
  int code = 0;
  double sdlAt = 0;
  if (sdl.displayUnnamed()) {
    sdl.start();
    sdlAt = realMs() - gStartMs;
    if (sdl.ok()) code = prepare(session, o);
  } else {
    std::thread making([&session, &o, &code] { code = prepare(session, o); });
    sdl.start();
    sdlAt = realMs() - gStartMs;
    making.join();
  }
  phaseAt("sdl", sdlAt);
  for (auto& [name, at] : session.phases) phaseAt(name.c_str(), at);
  for (auto& line : session.said) std::fprintf(stderr, "%s\n", line.c_str());
  if (!sdl.ok()) {
    std::fprintf(stderr, "gemquad: %s\n", sdl.error().c_str());
    return 1;
  }
  if (code != 0) return code;
  {
    Stage& stage = *session.stage;
    Gemquad* g = session.root;
    ClipLibrary& clips = session.clips;
    SdlText& text = session.text;
    Scheduler& scheduler = session.scheduler;
    HttpClient& http = *session.http;
    SdlSound* heard = session.heard;
    const std::string& dataDir = session.dataDir;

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
      code = script ? HeadlessLoop{scheduler, http, o.realHttp}.run(*script, &front) : 2;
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
  }
  return code;
}

}  // namespace gq
