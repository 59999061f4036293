#pragma once
// The root of the game: it owns the services and every screen, and is the owner (`padre`)
// through which the screens reach them.

#include <array>
#include <map>
#include <memory>
#include <string>

#include "MusicTrack.h"
#include "data/PlayerData.h"
#include "display/CursedTime.h"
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
class GenericRequest;
class GenericBar;
class MainMenu;
class Experience;
class RewardActions;
class Social;
class CompraItems;
class BuyCaller;
class Intro;
class AdMobEngine;
class Market;
class PanelMarket;
class PanelRegistro;
class Ranking;
class PanelAd;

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
  std::unique_ptr<Experience> experience;
  std::unique_ptr<RewardActions> rewards;
  std::unique_ptr<Social> social;
  std::unique_ptr<LocalScore> localScore;
  std::unique_ptr<LivesTimer> livesTimer;
  std::unique_ptr<TextManager> textManager;
  std::unique_ptr<Market> market;
  std::unique_ptr<AdMobEngine> adMob;

  MainMenu* menu = nullptr;
  bool inTutorial = false;  // the next board to be made is the tutorial's
  Intro* intro = nullptr;   // the intro comic while it plays
  Panel* panel = nullptr;
  Panel* panelGhost = nullptr;
  std::uint32_t ghostPoints = 0;

  // Opens the first screen (until the menu exists, a round) and starts the network check's
  // timer.
  void start();

  // Starts a round (or, for a new player and How to Play, the intro and the tutorial first).
  void goGameArcade(bool cannonballs = false, bool pearl = false, bool time = false, bool skull = false,
                    bool howTo = false);
  void enterIntro();
  void finComic();
  // The item purchase dialog for an item (0 lives, 1 cannonballs, 2 pearls, 3 clocks, 4 cursed
  // skulls), on a veil; the caller, if any, is brought up to date when it closes.
  CompraItems* panelCompraItems = nullptr;
  BuyCaller* caller = nullptr;
  void openBuy(unsigned item = 0, BuyCaller* caller = nullptr);
  void closeBuy();

  // The text of an id in the player's language.
  std::string text(unsigned id) const;

  // ---- the top bar ----
  GenericBar* genericBar = nullptr;  // absent until the splash has gone
  void setUpGenericBar();
  void setGenericToTop();
  void setGenericToBottom();
  // The music switch of the top bar: stops both tracks, or starts the track in use, and keeps
  // the choice in the profile, which the next start-up follows.
  void switchMusic(bool on);

  // ---- dialogs, each on a veil of its own ----
  GenericRequest* genericRequest = nullptr;  // the last message dialog opened
  // Lays a veil (the one warm veil of every dialog; the account and store dialogs' veil keeps
  // its own name) and the dialog on it, on top of everything.
  DisplayObject* openDialog(std::unique_ptr<DisplayObject> dialog, bool accountVeil = false);
  void openRequest(const std::string& message);
  void setUpLanguage();
  // The coin store (the notice TextId::kMarketUnavailable where there is no store), the account
  // and the scores: their screens come with the online services; until then the first shows
  // the notice and the others are skipped.
  PanelMarket* panelMarket = nullptr;
  void openMarket();
  PanelRegistro* panelRegistro = nullptr;
  void openRegister();
  Ranking* panelRanking = nullptr;
  void openRanking();
  // Removes a dialog and the veil laid for it (a veil already gone is skipped).
  void kill(DisplayObject* dialog, bool accountVeil = false);
  // The failure handler of requests whose failure nobody needs to know about.
  void dropError(const std::string&) {}

  // ---- the application's life ----
  bool iniciando = true;  // the start-up activation has not come yet
  // From the application's pause to its resume: away from the front, or after the back key.
  bool appPaused = false;
  // From a deactivation to the next activation: the game is not in front.
  bool away = false;
  // The music and the board in play stop; a board the game creates meanwhile starts paused.
  void pauseApp();
  // The music and the board in play go on, as far as nothing else holds them: a board whose
  // pause panel is up waits for the player's Resume (Panel::resumeGame).
  void resumeApp();
  // The board whose clock runs: the bonus board while it is up, else the round's; or none.
  Panel* boardInPlay() const { return panelGhost ? panelGhost : panel; }
  void handleActivate();
  void handleDeactivate();
  // The platform's back key (Escape on desktop).
  void handleKeys();
  // A phone's system is about to send the game to the background (where it may be killed
  // unseen): the profile is saved and the game paused.
  void handleSuspend();
  // The program ends (the window closed, a signal, the system terminating it): the profile is
  // saved.
  void handleEnding();

  // Leaving a round, and the ad screen before every replay.
  void exitGame();
  PanelAd* panelAd = nullptr;
  void openAd();
  // Closes the ad screen and starts the board's next round.
  void killAd(DisplayObject* screen = nullptr);

  // Tells from the network interfaces whether the game is online.
  void checkNetwork();
  static constexpr double kNetworkCheckMs = 30000;

  // ---- music and effects ----
  static constexpr double kMusicVolume = MusicTrack::kVolume;
  static constexpr double kFadeSeconds = MusicTrack::kFadeSeconds;
  // The sound assets of the music and of a tile's landing.
  static constexpr const char* kMainTrack = "Track00";
  static constexpr const char* kBonusTrack = "Track01";
  static constexpr const char* kLandingSound = "FichaCae";
  // The effects, by the names that the board and the dialogs ask for, and the asset of each.
  static constexpr const char* kFxOk = "ok";            // a rectangle cleared
  static constexpr const char* kFxError = "error";      // corners that do not match
  static constexpr const char* kFxBoom = "boom";        // an explosion starts
  static constexpr const char* kFxAlert = "alert";      // the message dialog opens
  static constexpr const char* kFxDing = "ding";        // a star flies into the level bar
  static constexpr const char* kFxLevelUp = "levelUp";  // the level-up panel shows
  static constexpr const char* kFxTick = "tick";        // one of a round's last seconds goes
  struct Effect {
    const char* name;
    const char* asset;
  };
  static constexpr Effect kEffects[] = {{kFxAlert, "Alert"}, {kFxOk, "ClearOK"}, {kFxError, "ClearError"},
                                        {kFxBoom, "Boom"},   {kFxDing, "Ding"},  {kFxLevelUp, "LevelUp"},
                                        {kFxTick, "Tick"}};
  // Index 0 the main track, index 1 the bonus track.
  std::array<MusicTrack, 2> gameMusic{MusicTrack{platform.sound, platform.tweens, kMainTrack},
                                      MusicTrack{platform.sound, platform.tweens, kBonusTrack}};
  // The channel of a track's last start; null until it first starts.
  const ChannelPtr& gameMusicChannel(std::size_t track) const { return gameMusic[track].channel(); }
  bool musicIsOn = true;     // the player's switch, as the profile kept it at start-up
  bool ghostMusic = false;  // the bonus track is the one in use
  // Whether music is to be heard now: switched on, and the game in front.
  bool musicHeard() const { return musicIsOn && !appPaused; }
  // Where the bonus track was last paused, in ms; it always starts there.
  double pausePosGhost() const { return gameMusic[1].pausePos(); }
  ChannelPtr fxChannel;

  // The main track starts from its beginning, audible or silent until faded in; a pause stops
  // it, and it starts from its beginning again.
  void setUpMusic(bool audible = false) { gameMusic[0].start(0, audible); }
  void pauseMusic() { gameMusic[0].stop(); }
  void resumeMusic() { gameMusic[0].start(0, true); }
  void fadeInMusic() { gameMusic[0].fadeIn(); }
  void fadeOutMusic() { gameMusic[0].fadeOut(); }
  // The bonus track starts where it was last paused; while it is in use, `ghostMusic` is set.
  void setUpMusicGhost(bool audible = false) { gameMusic[1].start(pausePosGhost(), audible); }
  void pauseMusicGhost() { gameMusic[1].pause(); }
  void resumeMusicGhost() { gameMusic[1].start(pausePosGhost(), true); }
  void stopMusicGhost();
  void fadeInMusicGhost();
  void fadeOutMusicGhost();
  // Nothing is heard any more, at once: the track in use pauses (the bonus track keeps its
  // place) and the other stops with its fade. A bonus track on its way out is done with, as
  // the end of its fade would have it, so that the main track is the one in use afterwards.
  void silenceMusic();
  // The track in use plays again, audible: the bonus track where it was paused, else the main
  // track from its beginning.
  void playMusicInUse();
  // One effect by its name (one of kEffects); any other name plays nothing.
  void playFX(const std::string& name);
  // The sound of a tile landing: every tile that lands plays its own.
  void playLanding();
  // ---- Cursed Time: the bonus board opens and closes through a growing circle (CursedTime) ----
  Shape* ghostMask = nullptr;
  void enterGhost();
  void goGameCombo();
  void finEnterGhost();
  void backToNormalGame();
  void finSalGhost();

 private:
  CursedTime cursedTime_{*this};
  std::map<const DisplayObject*, DisplayObject*> veils_;
  void shadeVeils();
  LifeToken callerLife_;
  Timer pingTime_;
};

}  // namespace gq
