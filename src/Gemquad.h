#pragma once
// The root of the game: it owns the services and every screen, and is the owner (`padre`)
// through which the screens reach them.

#include <array>
#include <memory>
#include <string>

#include "data/PlayerData.h"
#include "runtime/DisplayObject.h"
#include "runtime/Platform.h"
#include "runtime/Scheduler.h"
#include "runtime/SoundSystem.h"
#include "runtime/Tween.h"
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

  // ---- the application's life ----
  bool iniciando = true;  // the start-up activation has not come yet
  void pauseApp();
  void resumeApp();
  void handleActivate();
  void handleDeactivate();
  // The platform's back key (Escape on desktop).
  void handleKeys();

  // Leaving a round, and the ad screen before a replay; the menu and the ad panel plug in here.
  void exitGame();
  void openAd();
  void killAd();

  // Tells from the network interfaces whether the game is online.
  void checkNetwork();
  static constexpr double kNetworkCheckMs = 30000;

  // ---- music and effects ----
  static constexpr double kMusicVolume = 0.35;
  static constexpr double kFadeSeconds = 0.5;
  const std::array<std::string, 2> gameMusic{"Track00", "Track01"};
  std::array<ChannelPtr, 2> gameMusicChannel;
  bool musicIsOn = true;
  bool ghostMusic = false;
  double pausePosGhost = 0;
  ChannelPtr fxChannel;

  void setUpMusic(bool audible = false);
  void pauseMusic();
  void resumeMusic();
  void fadeInMusic();
  void fadeOutMusic();
  void setUpMusicGhost(bool audible = false);
  void pauseMusicGhost();
  void resumeMusicGhost();
  void stopMusicGhost();
  void fadeInMusicGhost();
  void fadeOutMusicGhost();
  // One effect by its name ("ok", "error", "boom", "alert", "ding", "levelUp"); any other name
  // plays nothing.
  void playFX(const std::string& name);
  // The sound of a tile landing: every tile that lands plays its own.
  void playFichaCae();
  // ---- Cursed Time: the bonus board opens and closes through a growing circle ----
  Shape* ghostMask = nullptr;
  void enterGhost();
  void goGameCombo();
  void finEnterGhost();
  void backToNormalGame();
  void finSalGhost();

 private:
  void startTrack(int track, double from, bool audible);
  void fade(int track, double to, std::function<void()> then = {});
  Timer pingTime_;
  std::array<TweenPtr, 2> fades_;
};

}  // namespace gq
