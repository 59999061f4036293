#include "Gemquad.h"

#include "data/Language.h"
#include "data/TextManager.h"
#include "display/Panel.h"
#include "engine/LivesTimer.h"
#include "engine/LocalScore.h"
#include "network/GameServer.h"
#include "network/INetworkInfo.h"

namespace gq {

Gemquad::Gemquad(Platform& p)
    : platform(p), misc(p.seed), server(std::make_unique<GameServer>(p.http, p.settings.serverBase)),
      pingTime_(p.scheduler, kNetworkCheckMs) {
  name = "gemquad";
  // The profile reads the network state to decide whether to fetch its server copy.
  checkNetwork();
  playerData = std::make_unique<PlayerData>(this);
  langData = std::make_unique<Language>(playerData->language());
  localScore = std::make_unique<LocalScore>(this);
  livesTimer = std::make_unique<LivesTimer>(this);
  textManager = std::make_unique<TextManager>(this);
  playerData->recountLives = [this] { livesTimer->checkForLives(); };
  pingTime_.onTimer = [this] { checkNetwork(); };
}

Gemquad::~Gemquad() {
  // Screens go first: they refer to the services.
  removeChildren();
}

void Gemquad::start() {
  setUpMusic(false);
  fadeInMusic();
  auto board = std::make_unique<Panel>(this, 60000, 5000, 86, false, false, false, false, false, false);
  panel = addChild(std::move(board));
  pingTime_.start();
  checkNetwork();
}

void Gemquad::checkNetwork() {
  netInfo = makeNetworkInfo(platform.osDescription, platform.interfaces);
  netInfo->getNetworkInfo();
  hasNet = netInfo->hasWIFI() || netInfo->hasMobile();
  // The top bar shows the state once it exists.
}


void Gemquad::enterGhost() {}

void Gemquad::backToNormalGame() {}

void Gemquad::exitGame() {}

void Gemquad::openAd() { killAd(); }

void Gemquad::killAd() {
  if (panel) panel->reInit();
}

std::string Gemquad::text(unsigned id) const { return langData->getString(id); }

}  // namespace gq
