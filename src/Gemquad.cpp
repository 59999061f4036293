#include "Gemquad.h"

#include "data/Experience.h"
#include "data/Language.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/GenericBar.h"
#include "display/CompraItems.h"
#include "display/FadeAway.h"
#include "display/GenericRequest.h"
#include "display/Intro.h"
#include "display/PanelAd.h"
#include "display/PanelMarket.h"
#include "display/PanelRegistro.h"
#include "display/Ranking.h"
#include "display/MainMenu.h"
#include "display/PanelLanguage.h"
#include "display/Panel.h"
#include "display/Veil.h"
#include "engine/AdMobEngine.h"
#include "engine/LivesTimer.h"
#include "engine/LocalScore.h"
#include "engine/Market.h"
#include "engine/RewardActions.h"
#include "engine/Social.h"
#include "network/GameServer.h"
#include "network/INetworkInfo.h"
#include "runtime/Stage.h"

namespace gq {

Gemquad::Gemquad(Platform& p)
    : platform(p), misc(p.seed), server(std::make_unique<GameServer>(p.http, p.settings.serverBase)),
      pingTime_(p.scheduler, kNetworkCheckMs) {
  name = "gemquad";
  // The main music is long and plays most of the time: it streams, the rest is decoded.
  p.sound.setStreamed(kMainTrack);
  // The profile reads the network state to decide whether to fetch its server copy.
  checkNetwork();
  // Each service gets the pieces it works with, and nothing else of the root's.
  playerData = std::make_unique<PlayerData>(p.store, server.get(), [this] { return hasNet; });
  langData = std::make_unique<Language>(playerData->language());
  experience = std::make_unique<Experience>();
  rewards = std::make_unique<RewardActions>(*playerData, *experience);
  social = std::make_unique<Social>(
      makeSocialBridge(p.settings, p.scheduler), p.settings.socialAppId, *playerData,
      [this](unsigned id) { return text(id); }, [this](const std::string& message) { openRequest(message); });
  localScore = std::make_unique<LocalScore>(*playerData, *server);
  livesTimer = std::make_unique<LivesTimer>(*playerData, p.scheduler);
  textManager = std::make_unique<TextManager>(*playerData);
  market = std::make_unique<Market>(makeBillingService(p.settings, p.scheduler), p.settings.billingPublicKey, *playerData);
  adMob = std::make_unique<AdMobEngine>(makeAdService(p.settings, p.scheduler, p.stage), p.settings.adPublisherId,
                                        p.scheduler);
  playerData->recountLives = [this] { livesTimer->checkForLives(); };
  // A device that keeps refusing saves is told once, over whatever shows (at start, over the
  // menu that comes right after).
  playerData->warnWhenSavesFail([this] {
    platform.scheduler.after(0, [this] { openRequest(text(TextId::kProgressNotKept)); }, life());
  });
  pingTime_.onTimer = [this] { checkNetwork(); };
}

// A class's members are destroyed before its base, so screens left for the base to remove would
// outlive the services they use.
Gemquad::~Gemquad() {
  // Screens go first: they refer to the services.
  removeChildren();
}

void Gemquad::start() {
  // The menu, with its splash; then the music fading in, unless the player switched it off,
  // and the network check every 30 s.
  menu = addChild(std::make_unique<MainMenu>(this));
  musicIsOn = playerData->music();
  if (musicIsOn) {
    setUpMusic(false);
    fadeInMusic();
  }
  pingTime_.start();
  checkNetwork();
}

void Gemquad::checkNetwork() {
  netInfo = makeNetworkInfo(platform.osDescription, platform.interfaces);
  netInfo->getNetworkInfo();
  hasNet = netInfo->hasWIFI() || netInfo->hasMobile();
  // There is no bar yet on the early checks; hasNet keeps the result for setUpGenericBar to show.
  if (genericBar) genericBar->updateWireless(hasNet);
}


void Gemquad::enterGhost() { cursedTime_.enter(); }
void Gemquad::goGameCombo() { cursedTime_.open(); }
void Gemquad::finEnterGhost() { cursedTime_.opened(); }
void Gemquad::backToNormalGame() { cursedTime_.leave(); }
void Gemquad::finSalGhost() { cursedTime_.left(); }

DisplayObject* Gemquad::openDialog(std::unique_ptr<DisplayObject> dialog, bool accountVeil) {
  auto veil = std::make_unique<Shape>(accountVeil ? "veloKesto" : "velo");
  veil->rect(0, 0, platform.stage.stageWidth(), platform.stage.stageHeight(), kVeilColor, kVeilAlpha);
  DisplayObject* v = addChild(std::move(veil));
  DisplayObject* d = addChild(std::move(dialog));
  veils_[d] = v;
  shadeVeils();
  return d;
}

// Every dialog lies on the same warm veil; the lowest one darkens fully, and each one above it
// less, so that stacked dialogs keep one shade and the last one left darkens fully again.
void Gemquad::shadeVeils() {
  bool under = false;
  for (std::size_t i = 0; i < numChildren(); ++i) {
    auto* v = dynamic_cast<Shape*>(childAt(i));
    if (!v || v->fills.size() != 1) continue;
    bool ours = false;
    for (const auto& [d, laid] : veils_) ours = ours || laid == v;
    if (!ours) continue;
    v->fills[0].alpha = under ? kVeilOverVeilAlpha : kVeilAlpha;
    under = true;
  }
}

void Gemquad::goGameArcade(bool cannonballs, bool pearl, bool time, bool skull, bool howTo) {
  if (genericBar) genericBar->hide();
  if (menu) menu->visible = false;
  if ((playerData->experience() == 0 && !inTutorial) || howTo) {
    inTutorial = true;
    enterIntro();
    return;
  }
  auto board = std::make_unique<Panel>(this, 60000, 5000, 86, false, cannonballs, pearl, time, skull, inTutorial);
  inTutorial = false;
  board->x = board->y = 0;
  panel = addChild(std::move(board));
}

void Gemquad::enterIntro() {
  if (genericBar) genericBar->hide();
  if (intro) return;  // one comic at a time
  intro = addChild(std::make_unique<Intro>(this));
}

void Gemquad::finComic() {
  goGameArcade();
  if (intro) {
    platform.scheduler.deleteLater(removeChild(intro));
    intro = nullptr;
  }
}

void Gemquad::openBuy(unsigned item, BuyCaller* from) {
  if (panelCompraItems) return;  // one purchase at a time
  panelCompraItems = static_cast<CompraItems*>(openDialog(std::make_unique<CompraItems>(this, item)));
  caller = from;
  // The caller may be destroyed while the dialog is open; its life token lets closeBuy find that
  // out without touching the pointer.
  callerLife_ = from ? from->buyerLife() : LifeToken{};
}

void Gemquad::closeBuy() {
  if (panelCompraItems) {
    kill(panelCompraItems);
    panelCompraItems = nullptr;
  }
  BuyCaller* c = caller;
  caller = nullptr;
  if (c && !callerLife_.expired()) c->updateButtons();
  callerLife_.reset();
}

void Gemquad::setUpGenericBar() {
  if (genericBar) return;
  genericBar = addChild(std::make_unique<GenericBar>(this));
  genericBar->updateWireless(hasNet);
}

void Gemquad::setGenericToTop() {
  if (!genericBar) return;
  genericBar->y = 0;
  bringToTop(genericBar);
}

void Gemquad::setGenericToBottom() {
  if (!genericBar) return;
  // Leaves 5 units under the bar: on a stage 900 high, a bar of 60 would sit at y 835.
  genericBar->y = platform.stage.stageHeight() - genericBar->barHeight() - 5;
  bringToTop(genericBar);
}

void Gemquad::switchMusic(bool on) {
  if (!on) {
    silenceMusic();
    musicIsOn = false;
  } else {
    musicIsOn = true;
    if (musicHeard()) playMusicInUse();
  }
  playerData->music(musicIsOn);
  playerData->save(SaveMoment::SettingChanged);
}

void Gemquad::setUpLanguage() { openDialog(std::make_unique<PanelLanguage>(this)); }

void Gemquad::openMarket() {
  if (!market || !market->hasStore) {
    openRequest(text(TextId::kMarketUnavailable));
    return;
  }
  if (panelMarket) return;  // one store at a time
  panelMarket = static_cast<PanelMarket*>(openDialog(std::make_unique<PanelMarket>(this), true));
}

void Gemquad::openRegister() {
  if (panelRegistro) return;
  panelRegistro = static_cast<PanelRegistro*>(openDialog(std::make_unique<PanelRegistro>(this), true));
}

void Gemquad::openRanking() {
  if (panelRanking) return;
  panelRanking = static_cast<Ranking*>(openDialog(std::make_unique<Ranking>(this)));
}

void Gemquad::openRequest(const std::string& message) {
  // Messages may stack, as nothing here refuses a second one; genericRequest then points to the
  // newest, and kill clears it only for that one.
  genericRequest = static_cast<GenericRequest*>(openDialog(std::make_unique<GenericRequest>(this, message)));
}

void Gemquad::kill(DisplayObject* dialog, bool) {
  if (!dialog) return;
  // The dialog and its veil are gone at once; their look fades out as it came in.
  if (auto it = veils_.find(dialog); it != veils_.end()) {
    if (contains(it->second)) {
      fadeAway(platform, it->second);
      if (contains(it->second)) platform.scheduler.deleteLater(removeChild(it->second));
    }
    veils_.erase(it);
  }
  if (dialog == genericRequest) genericRequest = nullptr;
  if (contains(dialog)) fadeAwayChildren(platform, dialog);
  platform.scheduler.deleteLater(removeChild(dialog));
  shadeVeils();
}

void Gemquad::pauseApp() {
  // Once: the back key, then the window minimised, make one pause.
  if (appPaused) return;
  appPaused = true;
  if (musicIsOn) silenceMusic();
  if (Panel* b = boardInPlay()) b->pauseGame();
}

void Gemquad::resumeApp() {
  if (!appPaused) return;
  appPaused = false;
  if (musicIsOn) playMusicInUse();
  // The main board stays paused under a bonus board.
  if (Panel* b = boardInPlay()) b->resumeGame();
}

void Gemquad::handleActivate() {
  away = false;
  if (platform.keepAwake) platform.keepAwake();
  if (iniciando) {
    iniciando = false;
    return;
  }
  livesTimer->checkForLives();
  resumeApp();
}

void Gemquad::handleDeactivate() {
  away = true;
  pauseApp();
}

void Gemquad::handleKeys() { pauseApp(); }

void Gemquad::handleSuspend() {
  if (playerData) playerData->save(SaveMoment::Suspended);
  pauseApp();
}

void Gemquad::handleEnding() {
  if (playerData) playerData->save(SaveMoment::Ending);
}

void Gemquad::exitGame() {
  bool ghostWasUp = panelGhost != nullptr;
  if (panelGhost) {
    platform.scheduler.deleteLater(removeChild(panelGhost));
    panelGhost = nullptr;
  }
  if (ghostMask) {
    platform.scheduler.deleteLater(removeChild(ghostMask));
    ghostMask = nullptr;
  }
  if (panel) {
    platform.scheduler.deleteLater(removeChild(panel));
    panel = nullptr;
  }
  if (ghostWasUp) {
    stopMusicGhost();
    if (musicHeard()) resumeMusic();
  }
  // Back on the menu as it was left, the top bar at the top sliding in.
  if (genericBar) genericBar->hide();
  setGenericToTop();
  if (menu) menu->visible = true;
  if (genericBar) genericBar->show();
}

void Gemquad::openAd() {
  if (panelAd) return;  // one ad screen at a time
  panelAd = static_cast<PanelAd*>(openDialog(std::make_unique<PanelAd>(this)));
}

void Gemquad::killAd(DisplayObject* screen) {
  // Once per ad screen: a second press in the same frame starts no second round.
  if (!panelAd || (screen && screen != panelAd)) return;
  if (adMob) adMob->hideAd();
  kill(panelAd);
  panelAd = nullptr;
  // The next round starts only once the ad and its veil are off the screen and panelAd is free for
  // another.
  if (panel) panel->reInit();
}

std::string Gemquad::text(unsigned id) const { return langData->getString(id); }

}  // namespace gq
