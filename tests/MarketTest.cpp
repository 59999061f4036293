// The coin store: packs and their product ids, the store's reports on the balance, the screen's
// choice and its notices, and the sandbox billing service.

#include <gtest/gtest.h>

#include <functional>

#include "Fixture.h"
#include "display/GenericRequest.h"
#include "display/PanelMarket.h"
#include "engine/Market.h"

namespace gq {
namespace {

using nlohmann::json;
using R = BillingService::Report;

// The same 100 by 40 box serves as a label and, under the name "hit", as the only area that gives
// a button its bounds. Without it, `tap` would have no centre to aim at.
json text(const char* name) { return {{"type", "text"}, {"name", name}, {"text", ""}, {"box", {0, 0, 100, 40}}}; }
// With `frames` left at 0 the clip gets no "frames" entry at all; otherwise it gets that many
// empty frames. The tick boxes ask for 2, so that `currentFrame` can tell unticked (1) from ticked
// (2).
json clip(const std::string& name, json children, double x = 0, double y = 0, int frames = 0) {
  json c = {{"type", "clip"}, {"name", name}, {"x", x}, {"y", y}, {"children", children}};
  if (frames) {
    c["frames"] = json::array();
    for (int i = 0; i < frames; ++i) c["frames"].push_back(json::array());
  }
  return c;
}

// The three pack rows stand at y 300, 450 and 600 with their tick boxes at x 500, and the two
// buttons share y 900 at x 100 and 400. No two "hit" boxes overlap, so a tap at the centre of one
// cannot land on another.
json storeArt() {
  json parts = json::array({text("labelMarket")});
  for (int i = 0; i < 3; ++i)
    parts.push_back(clip("item" + std::to_string(i), json::array({text("label"), clip("check", json::array({text("hit")}), 500, 0, 2)}), 0,
                         300 + 150 * i));
  parts.push_back(clip("bt_send", json::array({text("hit")}), 100, 900));
  parts.push_back(text("label_send"));
  parts.push_back(clip("bt_exit", json::array({text("hit")}), 400, 900));
  parts.push_back(text("label_exit2"));
  return clip("", parts);
}

// `billing` scripts the sandbox: a string such as "succeed" names one behaviour, while an array
// such as "fail", "succeed" gives the answers to successive purchases.
struct Store : test::Game {
  explicit Store(json billing = nullptr) {
    clips.define("PanelBuyKesto", storeArt());
    // The settings must be filled before the service is made from them just below. A null
    // `billing` leaves them alone, which is the case of a game without a store.
    if (!billing.is_null()) settings.sandbox = {{"billing", billing}};
    root->market =
        std::make_unique<Market>(makeBillingService(settings, scheduler), settings.billingPublicKey, *root->playerData);
  }
  PanelMarket* screen() { return root->panelMarket; }
  // Walks a dotted path one name at a time: "item1.check" finds item1 on the screen, then check
  // inside it. The result is null when the screen is closed or a name is not found.
  DisplayObject* part(const std::string& path) {
    DisplayObject* at = screen();
    for (std::size_t s = 0; at && s <= path.size();) {
      std::size_t d = path.find('.', s);
      at = at->findByName(path.substr(s, d == std::string::npos ? std::string::npos : d - s));
      if (d == std::string::npos) break;
      s = d + 1;
    }
    return at;
  }
  // The screen must be open and the path must exist, since the result of `part` is used unchecked.
  // The centre is taken in stage coordinates because the stage is what receives the touch.
  void tap(const std::string& path) { stage.tap(part(path)->getBounds(&stage).center()); }
  // Counts the notices lying directly on the root whose message is text `id`, so a doubled notice
  // shows up as 2. These tests expect 48 after a purchase, 49 after a failure and 47 when there is
  // no billing.
  int notices(unsigned id) {
    int n = 0;
    for (std::size_t i = 0; i < root->numChildren(); ++i)
      if (auto* r = dynamic_cast<GenericRequest*>(root->childAt(i)); r && r->mensaje == root->text(id)) ++n;
    return n;
  }
  std::uint32_t coins() { return root->playerData->kestoCoins(); }
  BillingService& billing() { return root->market->service(); }
};

TEST(Store, BuyWithoutChoosingBuysThe500PackAndSavesAtOnce) {
  Store g("succeed");
  g.root->playerData->kestoCoins(40);
  g.root->openMarket();
  ASSERT_NE(g.screen(), nullptr);
  g.wait(600);
  // Read just before Buy, so that only the purchase can account for a higher count afterwards.
  int flushes = g.store.flushes;
  g.tap("bt_send");
  g.wait(SandboxBillingService::kAnswerMs);
  EXPECT_EQ(g.billing().asked, std::vector<std::string>{"500Kesto"});
  EXPECT_EQ(g.coins(), 540u);
  EXPECT_GT(g.store.flushes, flushes) << "paid coins are kept on the device at once";
  EXPECT_EQ(g.notices(48), 1);
  EXPECT_EQ(g.screen(), nullptr);
}

// The middle pack, item1, is chosen from the start. Choosing item2 must also untick item1, so one
// pack is ticked at a time and Buy asks for that one.
TEST(Store, TheThirdPackAndAnAlreadyChosenPack) {
  Store g("succeed");
  g.root->openMarket();
  g.wait(600);
  g.tap("item1.check");  // already chosen: nothing changes
  EXPECT_EQ(g.screen()->itemActivo, 1);
  EXPECT_EQ(dynamic_cast<Clip*>(g.part("item1.check"))->currentFrame(), 2);
  g.tap("item2.check");
  EXPECT_EQ(g.screen()->itemActivo, 2);
  EXPECT_EQ(dynamic_cast<Clip*>(g.part("item1.check"))->currentFrame(), 1);
  EXPECT_EQ(dynamic_cast<Clip*>(g.part("item2.check"))->currentFrame(), 2);
  g.tap("bt_send");
  g.wait(SandboxBillingService::kAnswerMs);
  EXPECT_EQ(g.billing().asked, std::vector<std::string>{"1500Kesto"});
  EXPECT_EQ(g.coins(), 1500u);
  EXPECT_EQ(g.notices(48), 1);
}

TEST(Store, TwoQuickPressesMakeOnePurchase) {
  struct Case {
    const char* what;
    std::function<void(Store&)> second;  // what the player does while the first is out
  };
  for (const Case& c : {Case{"Buy again", [](Store& g) { g.tap("bt_send"); }},
                        Case{"another pack, then Buy", [](Store& g) {
                               g.tap("item0.check");
                               g.tap("bt_send");
                             }},
                        Case{"the store asked directly", [](Store& g) { g.root->market->buyZoruvi(200); }}}) {
    Store g("succeed");
    g.root->openMarket();
    g.wait(600);
    g.tap("bt_send");
    EXPECT_TRUE(g.root->market->purchasing());
    g.wait(100);
    c.second(g);
    // The second press comes 100 ms after the first. Waiting two answer times leaves room for the
    // answer to a wrongly started second purchase, which would then show in the coins and the
    // notices.
    g.wait(SandboxBillingService::kAnswerMs * 2);
    EXPECT_EQ(g.billing().asked, std::vector<std::string>{"500Kesto"}) << c.what;
    EXPECT_EQ(g.coins(), 500u) << c.what;
    EXPECT_EQ(g.notices(48), 1) << c.what;
    EXPECT_FALSE(g.root->market->purchasing()) << c.what;
    EXPECT_EQ(g.billing().finished, std::vector<std::string>{"sandbox-order-1"}) << c.what;
  }
}

TEST(Store, AnAnswerEndsThePurchaseSoTheNextOneCanGo) {
  // A failure or the player's cancel leaves the way open for the next Buy.
  for (const char* first : {"fail", "cancel"}) {
    Store g(json::array({first, "succeed"}));
    g.root->openMarket();
    g.wait(600);
    g.tap("bt_send");
    g.wait(SandboxBillingService::kAnswerMs);
    EXPECT_FALSE(g.root->market->purchasing()) << first;
    // The notice is closed and given a moment to go before Buy is tapped again on the screen that
    // stayed open.
    g.root->kill(g.root->genericRequest);
    g.wait(20);
    g.tap("bt_send");
    g.wait(SandboxBillingService::kAnswerMs);
    EXPECT_EQ(g.billing().asked.size(), 2u) << first;
    EXPECT_EQ(g.coins(), 500u) << first;
  }
}

// Reports go straight to the service's callback, with no purchase started. The order id tells a
// replay from a new sale: from 1000 coins, order A twice gives 1500, but A and B give 2000. A
// refunded order stays closed, so its replayed purchase adds nothing: 1000 + 200 - 200.
TEST(Store, AReplayedReportChangesNothing) {
  struct Step {
    R report;
    const char* id;
    const char* order;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::uint32_t after;
    int oks;
  };
  const Case cases[] = {
      {"a purchase reported twice", {{R::Purchased, "500Kesto", "A"}, {R::Purchased, "500Kesto", "A"}}, 1500, 1},
      {"two orders of one pack", {{R::Purchased, "500Kesto", "A"}, {R::Purchased, "500Kesto", "B"}}, 2000, 2},
      {"a refund reported twice",
       {{R::Purchased, "500Kesto", "A"}, {R::Refunded, "500Kesto", "A"}, {R::Refunded, "500Kesto", "A"}},
       1000,
       2},
      {"refunded, then the purchase replayed",
       {{R::Purchased, "200Kesto", "A"}, {R::Refunded, "200Kesto", "A"}, {R::Purchased, "200Kesto", "A"}},
       1000,
       2},
      {"a store's cancel reported twice", {{R::CancelledByStore, "200Kesto", "C"}, {R::CancelledByStore, "200Kesto", "C"}}, 800, 1},
  };
  for (const Case& c : cases) {
    Store g("succeed");
    g.root->playerData->kestoCoins(1000);
    int ok = 0;
    // BUY_OK is sent for every report that changes the balance, refunds included, which is why a
    // purchase and its refund count 2.
    g.root->market->listen(GameEvents::BUY_OK, &g, [&](const std::string&, GameEvents&) { ++ok; });
    for (const Step& s : c.steps) g.billing().onReport(s.report, s.id, s.order);
    EXPECT_EQ(g.coins(), c.after) << c.what;
    EXPECT_EQ(ok, c.oks) << c.what;
  }
  // End to end: the sandbox store reports the purchase again; one thank-you, one credit.
  Store g("replay");
  g.root->openMarket();
  g.wait(600);
  g.tap("bt_send");
  // The longer wait leaves time for the repeated report to arrive after the first answer.
  g.wait(SandboxBillingService::kAnswerMs * 3);
  EXPECT_EQ(g.coins(), 500u);
  EXPECT_EQ(g.notices(48), 1);
}

// Finishing an order tells the store that it is settled. If the coins were not saved, that would
// lose them when the game closes, so the order stays open while the credit holds in memory.
TEST(Store, AnOrderWhoseCoinsCouldNotBeKeptIsNotFinished) {
  Store g("succeed");
  g.store.failFlush = true;
  g.root->market->buyZoruvi(200);
  g.wait(SandboxBillingService::kAnswerMs);
  EXPECT_EQ(g.coins(), 200u) << "credited for this run";
  EXPECT_TRUE(g.billing().finished.empty()) << "the store reports it again at a later start";
}

// A refund larger than the balance stops at zero: 300 - 500 gives 0, not a wrapped unsigned
// number, and still sends BUY_OK. These refunds and store cancellations apply even though no
// purchase of "order-1" was seen before.
TEST(Store, RefundsAndStoreCancellationsNeverGoBelowZero) {
  struct Case {
    std::uint32_t before;
    R report;
    const char* id;
    std::uint32_t after;
  };
  for (Case c : {Case{300, R::Refunded, "500Kesto", 0}, Case{800, R::Refunded, "500Kesto", 300},
                 Case{800, R::CancelledByStore, "200Kesto", 600}, Case{800, R::Purchased, "999Kesto", 800},
                 Case{800, R::CancelledByPlayer, "500Kesto", 800}}) {
    Store g("succeed");
    g.root->playerData->kestoCoins(c.before);
    int ok = 0;
    g.root->market->listen(GameEvents::BUY_OK, &g, [&](const std::string&, GameEvents&) { ++ok; });
    g.billing().onReport(c.report, c.id, "order-1");
    EXPECT_EQ(g.coins(), c.after) << c.before << " " << c.id;
    EXPECT_EQ(ok, c.after != c.before ? 1 : 0) << "an unknown product or the player's cancel sends nothing";
  }
}

TEST(Store, ARefundAfterAPurchaseTakesTheCoinsBack) {
  Store g("refund");
  g.root->playerData->kestoCoins(300);
  g.root->openMarket();
  g.wait(600);
  g.tap("bt_send");
  g.wait(SandboxBillingService::kAnswerMs);
  EXPECT_EQ(g.coins(), 800u);
  // The refund follows the answer by its own delay, so both balances can be seen: 300 + 500 = 800,
  // then 300 again.
  g.wait(SandboxBillingService::kRefundMs);
  EXPECT_EQ(g.coins(), 300u);
}

TEST(Store, AFailureLeavesTheScreenOpenAndASecondScreenReactsOnce) {
  // One answer for each Buy below: the balance goes 10, 10, 510, 1010.
  Store g(json::array({"fail", "succeed", "succeed"}));
  g.root->playerData->kestoCoins(10);
  g.root->openMarket();
  g.wait(600);
  g.tap("bt_send");
  g.wait(SandboxBillingService::kAnswerMs);
  EXPECT_EQ(g.notices(49), 1);
  ASSERT_NE(g.screen(), nullptr);
  EXPECT_EQ(g.coins(), 10u);
  g.root->kill(g.root->genericRequest);  // the player reads the notice and tries again
  g.wait(20);
  g.tap("bt_send");
  g.wait(SandboxBillingService::kAnswerMs);
  EXPECT_EQ(g.coins(), 510u);
  EXPECT_EQ(g.screen(), nullptr);
  // A new screen, a new purchase: exactly one more thank-you.
  g.root->kill(g.root->genericRequest);
  g.wait(20);
  g.root->openMarket();
  g.wait(600);
  g.tap("bt_send");
  g.wait(SandboxBillingService::kAnswerMs);
  // The first thank-you was closed above, so a count of 1 belongs to the second purchase alone. A
  // listener left behind by the first screen would make it 2.
  EXPECT_EQ(g.notices(48), 1);
  EXPECT_EQ(g.coins(), 1010u);
}

TEST(Store, WithoutBillingTheNoticeStandsInAndLeavesNoVeil) {
  Store g;
  EXPECT_FALSE(g.root->market->hasStore);
  // The veil takes index `before` and the notice lies above it. Closing the notice must remove
  // both, which brings the count back to this number.
  std::size_t before = g.root->numChildren();
  g.root->openMarket();
  EXPECT_EQ(g.screen(), nullptr);
  EXPECT_EQ(g.notices(47), 1);
  EXPECT_EQ(g.root->numChildren(), before + 2);  // an ordinary veil and the notice
  EXPECT_EQ(g.root->childAt(before)->name, "velo");
  g.wait(600);
  g.root->kill(g.root->genericRequest);
  g.wait(20);
  EXPECT_EQ(g.root->numChildren(), before);
}

}  // namespace
}  // namespace gq
