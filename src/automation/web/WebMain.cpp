// The program's start in the browser: the page has mounted the profile's folder and fetched
// the script named in its address (?script=PATH) before main runs. The game is composed on the
// SDL backend's renderer, text and sound, with the browser's HTTP, network state, store and
// loop, and keeps running on the browser's frames after main returns.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Gemquad.h"
#include "automation/Script.h"
#include "automation/ScriptDriver.h"
#include "data/PlayerData.h"
#include "display/Panel.h"
#include "runtime/AppLoop.h"
#include "runtime/Platform.h"
#include "runtime/sdl/SdlShot.h"
#include "runtime/sdl/SdlSound.h"
#include "runtime/sdl/SdlSystem.h"
#include "runtime/sdl/SdlText.h"
#include "runtime/web/WebHttp.h"
#include "runtime/web/WebLoop.h"
#include "runtime/web/WebNetwork.h"
#include "runtime/web/WebPage.h"
#include "runtime/web/WebStore.h"

#include <emscripten.h>

namespace gq {

namespace {


// Everything the game lives on, for as long as the page.
struct WebApp {
  SdlSystem sdl{SdlSystem::Mode::Window};
  Scheduler scheduler;
  Tweens tweens{scheduler};
  SdlText text;
  ClipLibrary clips;
  Settings settings;
  std::unique_ptr<KeyValueStore> store;
  WebNetwork interfaces;
  WebHttpClient http{scheduler};
  std::unique_ptr<Stage> stage;
  std::unique_ptr<SoundSystem> sound;
  std::unique_ptr<Platform> platform;
  Gemquad* root = nullptr;
  std::unique_ptr<Front> front;
  std::unique_ptr<ShotRenderer> shots;
  std::unique_ptr<ScriptDriver> script;
  std::unique_ptr<WebLoop> loop;
};

WebApp* gApp = nullptr;

// Tells the page (and a test watching its console) that a script has ended.
void quitLine(int code) {
  std::printf("gemquad-quit %d\n", code);
  std::fflush(stdout);
}

int start() {
  const double startMs = WebPage::nowMs();
  auto phase = [startMs](const char* name) { WebPage::phase(name, WebPage::nowMs() - startMs); };
  gApp = new WebApp;
  WebApp& a = *gApp;
  if (!a.sdl.start()) {
    std::fprintf(stderr, "gemquad: %s\n", a.sdl.error().c_str());
    return 1;
  }
  a.sdl.startPictures();
  a.scheduler.clock().setWallSource([] {
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
  });
  a.clips.setTextEngine(&a.text);
  if (!a.clips.load("/assets")) {
    std::fprintf(stderr, "gemquad: the art was not found\n");
    return 1;
  }
  phase("clips");
  std::vector<std::string> warnings;
  a.settings = Settings::load(WebPage::settingsFile(), warnings);
  for (auto& w : warnings) std::fprintf(stderr, "gemquad: %s\n", w.c_str());
  a.store = std::make_unique<WebStore>(WebPage::profileFolder(), PlayerData::kStoreName);

  a.stage = std::make_unique<Stage>(a.scheduler, a.tweens, &a.text);
  // The mixer is linked into the page, so there is nothing to hold back: it opens at once (the
  // browser lets it be heard from the first touch).
  auto mixer = std::make_unique<SdlSound>(a.scheduler, a.clips.dir() + "/sounds");
  mixer->start();
  a.sound = std::move(mixer);
  // The system's name is the platform's ("Emscripten"), never the browser's user agent: the
  // game reads a phone's network interfaces by the system's name, and the browser has one of
  // its own.
  const std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  a.platform = std::make_unique<Platform>(Platform{a.scheduler, a.tweens, *a.stage, a.clips, *a.store, *a.sound,
                                                   a.http, a.interfaces, a.settings, SdlSystem::platformName(), seed});
  a.root = a.stage->addChild(std::make_unique<Gemquad>(*a.platform));
  a.root->start();
  phase("start");

  Gemquad* g = a.root;
  a.front = std::make_unique<Front>(
      LoopEvents{[g] { g->handleActivate(); }, [g] { g->handleDeactivate(); }, [g] { g->handleKeys(); }});
  a.loop = std::make_unique<WebLoop>(a.scheduler, *a.stage, a.clips, a.text);
  WebLoop::Options lo;
  lo.phase = phase;
  lo.finished = quitLine;
  if (!a.loop->open(lo)) return 1;

  if (std::string file = WebPage::scriptFile(); !file.empty() || WebPage::scriptWanted()) {
    std::vector<std::string> lines;
    std::string why = "not fetched";
    if (file.empty() || !Script::load(file, lines, &why)) {
      std::fprintf(stderr, "gemquad: cannot read script %s (%s)\n", file.c_str(), why.c_str());
      quitLine(2);
      return 2;
    }
    auto shot = [&a](const std::string& f) {
      if (!a.shots) a.shots = std::make_unique<ShotRenderer>(a.clips, a.text);
      return a.shots->shot(*a.stage, f);
    };
    auto dump = [](const std::string&, const std::string& json) {
      std::printf("gemquad-dump %s\n", json.c_str());
      std::fflush(stdout);
      return true;
    };
    Script::Host host{*a.stage, *a.root, shot, a.front.get(), {}, {}, dump};
    a.script = std::make_unique<ScriptDriver>(std::make_unique<Script>(host, std::move(lines), file));
  }
  // The start-up activation, unless the page opened in the background.
  if (WebPage::shown()) a.front->gained();
  a.loop->start(*a.front, a.script.get());
  WebPage::started();
  return 0;
}

// A script without lines, for looking at the game from the page (the tests' window into it).
Script& inspector() {
  static Script s(Script::Host{*gApp->stage, *gApp->root, {}, gApp->front.get()}, {}, "page");
  return s;
}

std::string gReply;  // the last answer handed to the page

}  // namespace

}  // namespace gq

extern "C" {
// The state as a script's `dump` has it, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* gq_state() {
  if (!gq::gApp || !gq::gApp->root) return "null";
  gq::gReply = gq::inspector().state().dump();
  return gq::gReply.c_str();
}
// Where the shown object at a dot path is, in canvas units: "[x, y, w, h]", or "null".
EMSCRIPTEN_KEEPALIVE const char* gq_where(const char* path) {
  if (!gq::gApp || !gq::gApp->root) return "null";
  gq::DisplayObject* o = gq::inspector().find(path, true);
  if (!o) return "null";
  gq::Rect b = o->getBounds(gq::gApp->stage.get());
  gq::gReply = nlohmann::json::array({b.x, b.y, b.w, b.h}).dump();
  return gq::gReply.c_str();
}
// Where the centre of a board cell is, in canvas units: "[x, y]", or "null" with no board.
EMSCRIPTEN_KEEPALIVE const char* gq_cell(int row, int col) {
  if (!gq::gApp || !gq::gApp->root) return "null";
  gq::Gemquad& g = *gq::gApp->root;
  gq::Panel* p = g.panelGhost ? g.panelGhost : g.panel;
  if (!p || !p->tileLayer() || row < 0 || row > 7 || col < 0 || col > 7) return "null";
  gq::Point at = p->tileLayer()->localToGlobal(gq::Panel::cellCenter(row, col));
  gq::gReply = nlohmann::json::array({at.x, at.y}).dump();
  return gq::gReply.c_str();
}
}

int main() { return gq::start(); }
