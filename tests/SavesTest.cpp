// Saves that the device refuses: tried again, and when they keep failing the player is told
// once, calmly, that progress cannot be kept; the game goes on.

#include <gtest/gtest.h>

#include <functional>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "display/CompraItems.h"
#include "display/GenericRequest.h"
#include "engine/Market.h"

namespace gq {
namespace {

// Counts only direct children of the root that show exactly the text for this id, so several
// copies stacked on each other are told apart from one, and a request with other words, such as
// one left by a purchase, does not add to the count.
int notices(test::Game& g, unsigned id) {
  int n = 0;
  for (std::size_t i = 0; i < g.root->numChildren(); ++i)
    if (auto* r = dynamic_cast<GenericRequest*>(g.root->childAt(i)); r && r->mensaje == g.root->text(id)) ++n;
  return n;
}

// The coins are added to the balance rather than set, so a repeated call can pay again whatever
// earlier buys left.
void buyCannonball(test::Game& g) {
  g.root->playerData->kestoCoins(g.root->playerData->kestoCoins() + 10);
  g.root->openBuy(1);
  g.root->panelCompraItems->doBuy();
}

// The sandbox's answer is chosen before the billing service is made from these settings, and the
// wait lets that answer arrive before the caller checks anything.
void buyPack(test::Game& g) {
  g.settings.sandbox = {{"billing", "succeed"}};
  g.root->market = std::make_unique<Market>(makeBillingService(g.settings, g.scheduler), "KEY", *g.root->playerData);
  g.root->market->buyZoruvi(200);
  g.wait(SandboxBillingService::kAnswerMs);
}

TEST(Saves, SavesThatKeepFailingAreToldOnce) {
  struct Case {
    const char* what;
    std::function<void(test::Game&)> act;
  };
  // The last two cases save directly, without a shop or a market, so the notice has to come from
  // the saving itself.
  const Case cases[] = {
      {"an item bought", buyCannonball},
      {"a coin pack bought", buyPack},
      {"lives changed", [](test::Game& g) { g.root->playerData->save(SaveMoment::LivesChanged); }},
      {"a setting changed, saved locally only", [](test::Game& g) { g.root->playerData->saveData(false); }},
  };
  for (const Case& c : cases) {
    test::Game g;
    // Set once the Game is built, so the refusals begin with the action under test.
    g.store.failFlush = true;  // a read-only folder, a full disk
    c.act(g);
    g.wait(10);
    EXPECT_TRUE(g.root->playerData->savesFailing()) << c.what;
    EXPECT_EQ(notices(g, TextId::kProgressNotKept), 1) << c.what;
    EXPECT_EQ(g.root->genericRequest->mensaje, g.root->text(TextId::kProgressNotKept)) << c.what << ": on top";
    // More failing saves, more purchases: nothing more is said, and the game goes on.
    for (int i = 0; i < 3; ++i) {
      buyCannonball(g);
      g.root->playerData->save(SaveMoment::RewardGranted);
      g.wait(10);
    }
    EXPECT_EQ(notices(g, TextId::kProgressNotKept), 1) << c.what;
    // Each pass of the loop buys one, and the first case bought one before it, hence at least 3
    // and not exactly 3.
    EXPECT_GE(g.root->playerData->bombas(), 3u) << c.what;
  }
}

TEST(Saves, AStoreRefusingFromTheStartIsToldOnceTheGameIsUp) {
  // Bare services instead of a Game, because the store has to refuse before the root is
  // constructed.
  test::Services s;
  s.store.failFlush = true;
  auto* root = s.stage.addChild(std::make_unique<Gemquad>(*s.platform));
  root->start();
  s.scheduler.advance(10);
  ASSERT_NE(root->genericRequest, nullptr);
  EXPECT_EQ(root->genericRequest->mensaje, root->text(TextId::kProgressNotKept));
  EXPECT_EQ(root->childIndex(root->genericRequest), root->numChildren() - 1) << "above the menu";
  // The root leaves the stage while the services it was built on still stand.
  s.stage.removeChildren();
}

TEST(Saves, ASaveRefusedOnceIsTriedAgainAndNothingIsSaid) {
  test::Game g;
  // One refusal only: the save must still report success and the value must reach the flushed
  // copy.
  g.store.failNextFlushes = 1;
  g.root->playerData->lives(3);
  EXPECT_TRUE(g.root->playerData->saveData(false));
  EXPECT_EQ(nlohmann::json::parse(g.store.flushed.at("userPref"))["lives"], 3);
  g.wait(10);
  EXPECT_FALSE(g.root->playerData->savesFailing());
  EXPECT_EQ(notices(g, TextId::kProgressNotKept), 0);
}

}  // namespace
}  // namespace gq
