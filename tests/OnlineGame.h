#pragma once
// The whole game on a scheduler of the test's own, with libcurl HTTP, an empty profile store,
// one Wi-Fi interface and a game server at `base`: for tests that talk to a real server on the
// loopback.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "runtime/ClipLibrary.h"
#include "runtime/Platform.h"
#include "runtime/headless/NullSound.h"
#include "runtime/sdl/CurlHttp.h"

namespace gq::test {

struct OnlineGame {
  Scheduler scheduler;
  Tweens tweens{scheduler};
  ClipLibrary clips;
  MemoryStore store;
  NullSound sound{scheduler};
  CurlHttpClient http{scheduler};
  FixedInterfaces interfaces;
  Settings settings;
  Stage stage{scheduler, tweens};
  std::unique_ptr<Platform> platform;
  Gemquad* root = nullptr;

  OnlineGame(const std::string& base, nlohmann::json sandbox) {
    clips.load(GEMQUAD_ASSET_DIR);
    interfaces.parse("wifi0:up");
    settings.serverBase = base;
    settings.sandbox = std::move(sandbox);
    platform = std::make_unique<Platform>(
        Platform{scheduler, tweens, stage, clips, store, sound, http, interfaces, settings, "Linux", 3});
    root = stage.addChild(std::make_unique<Gemquad>(*platform));
  }
  ~OnlineGame() { stage.removeChildren(); }
  OnlineGame(const OnlineGame&) = delete;
  OnlineGame& operator=(const OnlineGame&) = delete;
  PlayerData& profile() { return *root->playerData; }
};

}  // namespace gq::test
