// The services on their own: each is made from the few pieces it works with (a store, a
// scheduler, the server, the profile, a bridge) and runs with no root, no stage and no art.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/Experience.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "engine/AdMobEngine.h"
#include "engine/LivesTimer.h"
#include "engine/LocalScore.h"
#include "engine/Market.h"
#include "engine/RewardActions.h"
#include "engine/Social.h"
#include "network/GameServer.h"
#include "runtime/KeyValueStore.h"
#include "runtime/Scheduler.h"
#include "runtime/TextField.h"
#include "runtime/headless/ScriptedHttp.h"
#include "util/Text.h"

namespace gq {
namespace {

using nlohmann::json;

// Counts one signal of one source.
struct Count {
  int n = 0;
  Count(GameEvents& from, const char* signal) { from.listen(signal, this, [this](const std::string&, GameEvents&) { ++n; }); }
};

TEST(Services, TheProfileAsksWhetherItIsOnlineEachTimeItTalksToTheServer) {
  Scheduler scheduler;
  MemoryStore store;
  ScriptedHttp http(scheduler);
  GameServer server(http, "https://games.example.com");
  bool online = false;
  PlayerData p(store, &server, [&] { return online; });
  EXPECT_EQ(json::parse(store.flushed.at("userPref")), PlayerData::defaults());
  p.saveData();
  EXPECT_TRUE(http.requests().empty()) << "offline";
  online = true;
  p.saveData();
  ASSERT_EQ(http.requests().size(), 1u);
  EXPECT_EQ(http.requests()[0].url, "https://games.example.com/game/gemquadcd");
  // A player with an account, starting online, asks for the server's copy.
  p.KestoId("k7");
  p.saveData(false);
  PlayerData again(store, &server, [&] { return online; });
  ASSERT_EQ(http.requests().size(), 2u);
  EXPECT_EQ(http.requests()[1].method, "GET");
  // Without a server the profile lives on the device alone, online or not.
  PlayerData local(store);
  local.saveData();
  EXPECT_EQ(http.requests().size(), 2u);
}

TEST(Services, TheLivesClockNeedsOnlyTheProfileAndTheScheduler) {
  Scheduler scheduler;
  MemoryStore store;
  PlayerData p(store);
  p.lives(4);
  p.lastLiveTime(scheduler.clock().wallMs() - 1000);  // one second already served
  LivesTimer timer(p, scheduler);
  ASSERT_TRUE(timer.running());
  EXPECT_EQ(timer.nextIn(), 209000u);
  Count lives(timer, GameEvents::NEW_LIVES);
  scheduler.advance(209000);
  EXPECT_EQ(p.lives(), 4u);
  scheduler.advance(1000);
  EXPECT_EQ(p.lives(), 5u);
  EXPECT_EQ(lives.n, 1);
  EXPECT_FALSE(timer.running());
}

TEST(Services, ARewardNeedsOnlyTheProfileAndTheExperienceTable) {
  MemoryStore store;
  PlayerData p(store);
  Experience table;
  RewardActions rewards(p, table);
  p.level(4);
  p.lives(3);
  Count lives(rewards, GameEvents::NEW_LIVES);
  const int flushes = store.flushes;
  rewards.upgradeLevel();
  EXPECT_EQ(p.lives(), 5u);
  EXPECT_EQ(p.nextLiveTime(), 230000);
  EXPECT_EQ(lives.n, 1);
  EXPECT_EQ(store.flushes, flushes + 1);
}

TEST(RewardActions, EveryCodeThatALevelGrantsHasARowAndEveryRowIsGranted) {
  Experience table;
  std::set<unsigned> granted;
  for (unsigned i = 0; i < Experience::kRows; ++i) {
    const unsigned code = table.getReward(i);
    if (code == Experience::kNothing) continue;
    granted.insert(code);
    EXPECT_NE(RewardActions::reward(code), nullptr) << "level " << i + 1 << ", code " << code;
  }
  EXPECT_EQ(RewardActions::reward(Experience::kNothing), nullptr);
  for (unsigned code = 0; code < 1000; ++code)
    if (RewardActions::reward(code)) {
      EXPECT_TRUE(granted.count(code)) << "code " << code << " is no level's";
    }
}

TEST(Services, TheSocialGatewayTalksThroughTheBridgeAndTheNoticeItIsHanded) {
  Scheduler scheduler;
  MemoryStore store;
  PlayerData p(store);
  Language texts("en");
  std::vector<std::string> shown;
  Social social(std::make_unique<SandboxSocialBridge>(scheduler, SandboxSocialBridge::Script{}), "123456789012345", p,
                [&](unsigned id) { return texts.getString(id); }, [&](const std::string& m) { shown.push_back(m); });
  ASSERT_TRUE(social.isSocial);
  EXPECT_EQ(social.bridge().calls.at(0).what, "init");
  EXPECT_EQ(social.bridge().calls.at(0).path, "123456789012345");
  Count logged(social, GameEvents::FB_LOGGED);
  social.FBLogin();
  scheduler.advance(1000);
  EXPECT_EQ(logged.n, 1);
  EXPECT_EQ(p.FBId(), SandboxSocialBridge::Script{}.id);
  bool posted = false;
  for (const auto& c : social.bridge().calls)
    if (c.what == "photo") posted = c.params.at("message") == texts.getString(TextId::kPlayingGemquad);
  EXPECT_TRUE(posted);
  const std::uint32_t lives = p.lives();
  social.useFBGrafh("me/feed", {});
  scheduler.advance(1000);
  EXPECT_EQ(p.lives(), lives + 2);
  EXPECT_EQ(shown, std::vector<std::string>{replaceAll(texts.getString(TextId::kLivesAdded), "%vid%", "2")});
}

TEST(Services, TheCoinStoreNeedsOnlyItsBillingAndTheProfile) {
  Scheduler scheduler;
  MemoryStore store;
  PlayerData p(store);
  Market market(std::make_unique<SandboxBillingService>(scheduler, std::vector<std::string>{"succeed"}), "KEY", p);
  ASSERT_TRUE(market.hasStore);
  Count ok(market, GameEvents::BUY_OK);
  market.buyZoruvi(1500);
  scheduler.advance(1000);
  EXPECT_EQ(market.service().asked, std::vector<std::string>{Market::KESTO1500});
  EXPECT_EQ(p.kestoCoins(), 1500u);
  EXPECT_EQ(ok.n, 1);
  // With no billing on the device there is no store, and nothing is asked.
  Market none(std::make_unique<NoBillingService>(), "KEY", p);
  EXPECT_FALSE(none.hasStore);
}

// An ad service of the test's own: always there, it counts what reaches it.
struct CountingAds : AdService {
  std::string publisher;
  bool supported() const override { return true; }
  void init(const std::string& id) override { publisher = id; }
  void show(double, double) override { ++shows; }
  void hide() override { ++hides; }
  bool showing() const override { return shows > hides; }
};

TEST(Services, TheAdEngineDrivesWhateverServiceItIsHanded) {
  Scheduler scheduler;
  auto owned = std::make_unique<CountingAds>();
  CountingAds& ads = *owned;
  AdMobEngine engine(std::move(owned), "0123456789abcde", scheduler);
  ASSERT_TRUE(engine.hasAd);
  EXPECT_EQ(ads.publisher, "0123456789abcde");
  engine.showAd();
  EXPECT_EQ(ads.shows, 1u);
  ads.onReport(AdService::Report::NoAd);
  scheduler.advance(AdMobEngine::kFirstRetryMs - 1);
  EXPECT_EQ(ads.shows, 1u);
  scheduler.advance(1);
  EXPECT_EQ(ads.shows, 2u) << "asked again a moment later";
  ads.onReport(AdService::Report::LeftApplication);
  EXPECT_EQ(ads.hides, 1u);
}

TEST(Services, TheTextManagerReadsTheLanguageOfTheProfileAtEachCall) {
  MemoryStore store;
  PlayerData p(store);
  TextManager manager(p);
  TextField field;
  p.language("ru");
  manager.setText(field, "да");
  EXPECT_EQ(field.format.font, "Cyrillic");
  p.language("th");
  manager.setText(field, "ไทย");
  EXPECT_EQ(field.format.font, "Thai");
}

TEST(Services, TheScoresNeedOnlyTheProfileAndTheServer) {
  Scheduler scheduler;
  MemoryStore store;
  ScriptedHttp http(scheduler);
  GameServer server(http, "https://games.example.com");
  PlayerData p(store);
  p.KestoId("k7");
  LocalScore scores(p, server);
  scores.pushScore(1200);
  EXPECT_EQ(p.localScore(), std::vector<std::uint32_t>{1200});
  Count friends(scores, GameEvents::FB_FRIENDS);
  scores.getFriendsScore();
  ASSERT_EQ(http.pending().size(), 1u);
  EXPECT_EQ(http.pending()[0].fields, (Fields{{"userid", "k7"}}));
  http.reply(http.pending()[0].id,
             json{{"success", true}, {"data", {{{"name", "Ana"}, {"fbid", "1"}, {"score", 900}, {"level", 3}}}}}.dump());
  scheduler.advance(1);
  EXPECT_EQ(friends.n, 1);
  ASSERT_EQ(scores.getScores().size(), 2u);
  EXPECT_EQ(scores.getScores()[0].points, 1200u) << "the player's own row, with the best score";
}

}  // namespace
}  // namespace gq
