#pragma once
// A whole game on a manual clock with no window: scheduler, tweens, stage, the cooked art and
// the root, for tests that play the board as a player would.

#include <memory>

#include "Gemquad.h"
#include "display/Bloque.h"
#include "display/Panel.h"
#include "engine/Social.h"
#include "runtime/ClipLibrary.h"
#include "runtime/Platform.h"
#include "runtime/headless/NullSound.h"
#include "runtime/headless/ScriptedHttp.h"

namespace gq::test {

// A board row by row, from a string of 64 hex digits (spaces ignored): "2" red, "a" coins ×2...
inline Grid gridOf(const char* text) {
  Grid g{};
  int i = 0;
  for (const char* p = text; *p && i < 64; ++p) {
    char ch = *p;
    if (ch == ' ' || ch == '\n') continue;
    unsigned v = (ch >= '0' && ch <= '9') ? unsigned(ch - '0') : unsigned(ch - 'a' + 10);
    g[i / 8][i % 8] = v;
    ++i;
  }
  return g;
}

// The services a game runs on, scripted: a memory store, HTTP that never leaves the process,
// a fixed list of network interfaces (none: offline) and default settings.
struct Services {
  Scheduler scheduler;
  Tweens tweens{scheduler};
  ClipLibrary clips;
  MemoryStore store;
  NullSound sound{scheduler};
  ScriptedHttp http{scheduler};
  FixedInterfaces interfaces;
  Settings settings;
  Stage stage{scheduler, tweens};
  std::unique_ptr<Platform> platform;

  explicit Services(std::uint64_t seed = 7) {
    clips.load(GEMQUAD_ASSET_DIR);
    // Lengths as the cooked sounds have them, whatever files there are.
    for (const char* fx : {"Alert", "ClearOK", "ClearError", "Boom", "Ding", "LevelUp", "FichaCae", "Tick"}) sound.setLength(fx, 600);
    sound.setLength("Track00", 32000);  // round figures, whatever the rendered lengths are
    sound.setLength("Track01", 24000);
    platform = std::make_unique<Platform>(
        Platform{scheduler, tweens, stage, clips, store, sound, http, interfaces, settings, "Linux", seed});
  }
};

struct Game : Services {
  Gemquad* root = nullptr;

  explicit Game(std::uint64_t seed = 7) : Services(seed) {
    root = stage.addChild(std::make_unique<Gemquad>(*platform));
  }
  ~Game() { stage.removeChildren(); }

  // A board as the game creates it, shown on the stage.
  Panel* board(bool comboMode = false, bool bomba = false, bool pearl = false, bool time = false, bool skull = false,
               unsigned gameTime = 60000) {
    auto p = std::make_unique<Panel>(root, gameTime, comboMode ? 10000 : 5000, 86, comboMode, bomba, pearl, time, skull,
                                     false);
    Panel* raw = root->addChild(std::move(p));
    root->panel = raw;
    return raw;
  }

  // The social gateway made again on the settings as the test has set them (a sandbox bridge),
  // handed the root's profile, texts and message dialog as the root hands them.
  void remakeSocial() {
    Gemquad* r = root;
    r->social = std::make_unique<Social>(
        makeSocialBridge(settings, scheduler), settings.socialAppId, *r->playerData,
        [r](unsigned id) { return r->text(id); }, [r](const std::string& message) { r->openRequest(message); });
  }

  void touch(Panel* p, int fila, int col) {
    stage.tap(p->tileLayer()->localToGlobal(Panel::cellCenter(fila, col)));
  }
  void wait(double ms) { scheduler.advance(ms); }
};

}  // namespace gq::test
