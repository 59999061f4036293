// Counts never wrap: the profile's one adder saturates, lives stop at 99, and every place in
// the game that gives coins, lives or items goes through it; a server copy brings no more.

#include <gtest/gtest.h>

#include <functional>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "display/CompraItems.h"
#include "engine/Market.h"
#include "engine/RewardActions.h"

namespace gq {
namespace {

using nlohmann::json;
using C = PlayerData::Count;
// Sets a count just below or on its ceiling in a fresh game, applies one gain and checks where it
// ends. This value is the ceiling of all the counts tested here but lives. The first test drives
// the adder and taker directly, the second goes through the game's own rewards, purchases and
// posts.
constexpr std::uint32_t kMax = UINT32_MAX;

TEST(Counts, TheAdderSaturatesAndTheTakerStopsAtZero) {
  struct Case {
    C count;
    std::uint32_t have;
    std::uint64_t add;
    std::uint32_t after;
  };
  // Coins at kMax - 5 plus 6 would wrap to 0 in 32 bits. For skulls even a 64-bit sum wraps,
  // ending one below where it began.
  for (Case c : {Case{C::Lives, 5, 2, 7}, Case{C::Lives, 98, 2, 99}, Case{C::Lives, 99, 1, 99}, Case{C::Lives, 0, kMax, 99},
                 Case{C::Lives, 3, std::uint64_t(1) << 63, 99}, Case{C::Coins, kMax - 5, 5, kMax},
                 Case{C::Coins, kMax - 5, 6, kMax}, Case{C::Coins, kMax, kMax, kMax}, Case{C::Coins, 7, 0, 7},
                 Case{C::Cannonballs, kMax - 1, 3, kMax}, Case{C::Pearls, kMax, 1, kMax}, Case{C::Clocks, 10, 5, 15},
                 Case{C::Skulls, kMax - 2, UINT64_MAX, kMax}}) {
    test::Game g;
    PlayerData& p = *g.root->playerData;
    p.add(c.count, 0);  // the key exists
    // Taking more than there can be leaves 0, whatever a new game starts with, so the next add
    // sets the count exactly.
    p.take(c.count, UINT64_MAX);
    p.add(c.count, c.have);
    EXPECT_EQ(p.add(c.count, c.add), c.after) << int(c.count) << " " << c.have << " + " << c.add;
    EXPECT_EQ(p.get(c.count), c.after);
  }
  test::Game g;
  PlayerData& p = *g.root->playerData;
  p.kestoCoins(300);
  // The result is what remains, not what was taken: 300 less 500 gives 0, and 800 less 500 gives
  // 300.
  EXPECT_EQ(p.take(C::Coins, 500), 0u);
  p.kestoCoins(800);
  EXPECT_EQ(p.take(C::Coins, 500), 300u);
  p.lives(250);  // written past the cap, it holds the cap
  EXPECT_EQ(p.lives(), 99u);
  EXPECT_EQ(p.record()["lives"], 99);
}

// Each place that gives: the count starts next to its ceiling and ends on it.
struct Gain {
  const char* what;
  std::function<void(test::Game&)> give;
  C count;
  std::uint32_t before;
  std::uint32_t ceiling;
};

TEST(Counts, EveryGainInTheGameStopsAtItsCeiling) {
  // The level is set first, because upgradeLevel pays out for the level the profile holds.
  auto reward = [](unsigned level) {
    return [level](test::Game& g) {
      g.root->playerData->level(level);
      g.root->rewards->upgradeLevel();
    };
  };
  auto pack = [](test::Game& g) {
    g.settings.sandbox = {{"billing", "succeed"}};
    // Made after the sandbox setting, which the billing service is built from. The purchase is
    // answered only later, hence the wait.
    g.root->market = std::make_unique<Market>(makeBillingService(g.settings, g.scheduler), "KEY", *g.root->playerData);
    g.root->market->buyZoruvi(1500);
    g.wait(SandboxBillingService::kAnswerMs);
  };
  auto buy = [](unsigned item) {
    return [item](test::Game& g) {
      // Enough coins to pay; no purchase case checks coins, so this disturbs no result.
      g.root->playerData->kestoCoins(1000);
      g.root->openBuy(item);
      for (int i = 0; i < 4; ++i) g.root->panelCompraItems->addItems();
      g.root->panelCompraItems->doBuy();
    };
  };
  auto share = [](test::Game& g) {
    g.settings.sandbox = {{"social", {{"login", "succeed"}}}};
    g.remakeSocial();
    g.root->social->FBLogin();
    // The login must be answered before the post is sent.
    g.wait(2000);
    g.root->social->useFBGrafh("me/feed", {{"message", "hi"}});
    g.wait(1000);
  };
  // A plain sum would pass the ceiling: level 7 adds 100 to kMax - 40, which would wrap to 59.
  const Gain gains[] = {
      {"level 4: two lives", reward(4), C::Lives, 98, 99},
      {"level 31: two lives", reward(31), C::Lives, 99, 99},
      {"level 7: 100 coins", reward(7), C::Coins, kMax - 40, kMax},
      {"level 18: 20 coins", reward(18), C::Coins, kMax, kMax},
      {"level 40: clocks", reward(40), C::Clocks, kMax - 1, kMax},
      {"level 60: pearls", reward(60), C::Pearls, kMax - 2, kMax},
      {"level 70: cannonballs", reward(70), C::Cannonballs, kMax, kMax},
      {"a coin pack", pack, C::Coins, kMax - 1000, kMax},
      {"five lives bought", buy(0), C::Lives, 97, 99},
      {"five cannonballs bought", buy(1), C::Cannonballs, kMax - 3, kMax},
      {"five pearls bought", buy(2), C::Pearls, kMax, kMax},
      {"five clocks bought", buy(3), C::Clocks, kMax - 4, kMax},
      {"five skulls bought", buy(4), C::Skulls, kMax - 1, kMax},
      {"a shared post", share, C::Lives, 98, 99},
  };
  for (const Gain& gain : gains) {
    test::Game g;
    PlayerData& p = *g.root->playerData;
    p.add(gain.count, 0);
    p.take(gain.count, UINT64_MAX);
    p.add(gain.count, gain.before);
    gain.give(g);
    EXPECT_EQ(p.get(gain.count), gain.ceiling) << gain.what;
  }
}

}  // namespace
}  // namespace gq
