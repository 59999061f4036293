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
class LivesTimer;
class LocalScore;
class Language;
class TextManager;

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
  std::unique_ptr<Language> langData;
  std::unique_ptr<LocalScore> localScore;
  std::unique_ptr<LivesTimer> livesTimer;
  std::unique_ptr<TextManager> textManager;

  Panel* panel = nullptr;
  Panel* panelGhost = nullptr;
  std::uint32_t ghostPoints = 0;

  // Opens the first screen (until the menu exists, a round) and starts the network check's
  // timer.
  void start();

  // The text of an id in the player's language.
  std::string text(unsigned id) const;

  // Leaving a round, and the ad screen before a replay; the menu and the ad panel plug in here.
  void exitGame();
  void openAd();
  void killAd();

  // Tells from the network interfaces whether the game is online.
  void checkNetwork();
  static constexpr double kNetworkCheckMs = 30000;

  // Sound effects by name; the sound system plugs in here.
  void playFX(const std::string& name);
  void playFichaCae();
  // Opens the Cursed Time bonus board, and brings the main board back from it.
  void enterGhost();
  void backToNormalGame();

 private:
  Timer pingTime_;
};

}  // namespace gq
