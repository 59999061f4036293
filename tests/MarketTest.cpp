// The coin store: packs and their product ids, the store's reports on the balance, the screen's
// choice and its notices, and the sandbox billing service.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "display/GenericRequest.h"
#include "display/PanelMarket.h"
#include "engine/Market.h"

namespace gq {
namespace {

using nlohmann::json;
using R = BillingService::Report;

json text(const char* name) { return {{"type", "text"}, {"name", name}, {"text", ""}, {"box", {0, 0, 100, 40}}}; }
json clip(const std::string& name, json children, double x = 0, double y = 0, int frames = 0) {
  json c = {{"type", "clip"}, {"name", name}, {"x", x}, {"y", y}, {"children", children}};
  if (frames) {
    c["frames"] = json::array();
    for (int i = 0; i < frames; ++i) c["frames"].push_back(json::array());
  }
  return c;
}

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

struct Store : test::Game {
  explicit Store(json billing = nullptr) {
    clips.define("PanelBuyKesto", storeArt());
    if (!billing.is_null()) settings.sandbox = {{"billing", billing}};
    root->market =
        std::make_unique<Market>(makeBillingService(settings, scheduler), settings.billingPublicKey, *root->playerData);
  }
  PanelMarket* screen() { return root->panelMarket; }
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
  void tap(const std::string& path) { stage.tap(part(path)->getBounds(&stage).center()); }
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
  int flushes = g.store.flushes;
  g.tap("bt_send");
  g.wait(SandboxBillingService::kAnswerMs);
  EXPECT_EQ(g.billing().asked, std::vector<std::string>{"500Kesto"});
  EXPECT_EQ(g.coins(), 540u);
  EXPECT_GT(g.store.flushes, flushes) << "paid coins are kept on the device at once";
  EXPECT_EQ(g.notices(48), 1);
  EXPECT_EQ(g.screen(), nullptr);
}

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
  g.tap("bt_send");  // pressed twice: asked twice, but one reaction per answer
  g.wait(SandboxBillingService::kAnswerMs);
  EXPECT_EQ(g.billing().asked, (std::vector<std::string>{"1500Kesto", "1500Kesto"}));
  EXPECT_EQ(g.notices(48), 1);
}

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
    g.billing().onReport(c.report, c.id);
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
  g.wait(SandboxBillingService::kRefundMs);
  EXPECT_EQ(g.coins(), 300u);
}

TEST(Store, AFailureLeavesTheScreenOpenAndASecondScreenReactsOnce) {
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
  EXPECT_EQ(g.notices(48), 1);
  EXPECT_EQ(g.coins(), 1010u);
}

TEST(Store, WithoutBillingTheNoticeStandsInAndLeavesNoVeil) {
  Store g;
  EXPECT_FALSE(g.root->market->hasStore);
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
