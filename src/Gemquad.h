#pragma once
// The root of the game: it owns the services and every screen, and is the owner (`padre`)
// through which the screens reach them.

#include <memory>
#include <string>

#include "data/PlayerData.h"
#include "runtime/DisplayObject.h"
#include "runtime/Platform.h"
#include "runtime/Scheduler.h"
#include "util/math/Misc.h"

namespace gq {

class Panel;
class GameServer;
class INetworkInfo;

class Gemquad : public Clip {
 public:
  explicit Gemquad(Platform& p);
  ~Gemquad() override;
  const char* className() const override { return "Gemquad"; }

  Platform& platform;
  Misc misc;
  std::unique_ptr<GameServer> server;
  std::unique_ptr<INetworkInfo> netInfo;  // the last network check's
  bool hasNet = false;
  std::unique_ptr<PlayerData> playerData;

  Panel* panel = nullptr;
  Panel* panelGhost = nullptr;

  // Opens the first screen (until the menu exists, an untimed board) and starts the network
  // check's timer.
  void start();

  // Tells from the network interfaces whether the game is online.
  void checkNetwork();
  static constexpr double kNetworkCheckMs = 30000;

  // Sound effects by name; the sound system plugs in here.
  void playFX(const std::string& name);
  void playFichaCae();
  // Opens the Cursed Time bonus board.
  void enterGhost();

 private:
  Timer pingTime_;
};

}  // namespace gq
