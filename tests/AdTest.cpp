// The ad screen before every replay: its ten-second lock, its label, and the banner service
// with its sandbox, its spaced retries and the player leaving through the ad.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "display/PanelAd.h"
#include "engine/AdMobEngine.h"
#include "runtime/TextField.h"

namespace gq {
namespace {

using nlohmann::json;

// Minimal art for the ad screen: the empty field hit gives bt_exit a 200 × 60 extent whose centre
// can be tapped, and label_exit lies at the same place to hold the countdown text.
json otherGamesArt() {
  json text = {{"type", "text"}, {"name", "label_exit"}, {"text", ""}, {"box", {0, 0, 200, 60}}};
  json hit = {{"type", "text"}, {"name", "hit"}, {"text", ""}, {"box", {0, 0, 200, 60}}};
  json button = {{"type", "clip"}, {"name", "bt_exit"}, {"x", 284}, {"y", 1030}, {"children", json::array({hit})}};
  text["x"] = 284;
  text["y"] = 1030;
  return {{"type", "clip"}, {"name", ""}, {"children", json::array({button, text})}};
}

struct Ads : test::Game {
  Panel* p = nullptr;
  explicit Ads(const char* sandbox = nullptr) {
    clips.define("OtherGames", otherGamesArt());
    if (sandbox) settings.sandbox = {{"ads", sandbox}};
    root->adMob = std::make_unique<AdMobEngine>(makeAdService(settings, scheduler, stage), settings.adPublisherId, scheduler);
    p = board();
  }
  PanelAd* ad() { return root->panelAd; }
  std::string label() { return dynamic_cast<TextField*>(ad()->findByName("label_exit"))->text(); }
  void close() { stage.tap(ad()->findByName("bt_exit")->getBounds(&stage).center()); }
};

TEST(Ad, TheCloseButtonWaitsTenSecondsThenStartsTheNextRound) {
  Ads g;
  std::uint32_t lives = g.root->playerData->lives();
  g.root->openAd();
  ASSERT_NE(g.ad(), nullptr);
  EXPECT_EQ(g.label(), "Close 10");
  EXPECT_DOUBLE_EQ(g.ad()->art->alpha, 0.3);
  // 9 is left after 1 s and 1 after 9 s; the tap in each pass checks that the lock still holds.
  for (int left = 9; left >= 1; --left) {
    g.wait(1000);
    EXPECT_EQ(g.label(), "Close " + std::to_string(left));
    g.close();
    ASSERT_NE(g.ad(), nullptr) << "locked with " << left << " s left";
  }
  g.wait(1000);
  EXPECT_EQ(g.label(), "Close");
  EXPECT_DOUBLE_EQ(g.ad()->art->alpha, 1.0);
  EXPECT_TRUE(g.ad()->closable());
  g.close();
  EXPECT_EQ(g.ad(), nullptr);
  EXPECT_EQ(g.root->playerData->lives(), lives - 1) << "the next round has started";
  g.wait(20);
  EXPECT_EQ(g.root->numChildren(), 1u) << "no veil is left behind";
}

TEST(Ad, WithoutTheServiceTheScreenStillCountsAndNothingIsCalled) {
  Ads g;
  EXPECT_FALSE(g.root->adMob->hasAd);
  g.root->openAd();
  // One millisecond short of the lock; the next wait brings the total to exactly 10,000 ms.
  g.wait(9999);
  EXPECT_FALSE(g.ad()->closable());
  g.wait(1);
  g.close();
  EXPECT_EQ(g.ad(), nullptr);
  EXPECT_EQ(g.root->adMob->service().shows, 0u);
  EXPECT_EQ(g.root->adMob->service().hides, 0u);
}

TEST(Ad, TheSandboxShowsATestBannerAndLeavingThroughItHidesIt) {
  Ads g("fill");
  ASSERT_TRUE(g.root->adMob->hasAd);
  g.root->openAd();
  auto& sandbox = static_cast<SandboxAdService&>(g.root->adMob->service());
  EXPECT_FALSE(sandbox.showing());
  g.wait(SandboxAdService::kAnswerMs);
  ASSERT_TRUE(sandbox.showing());
  Rect b = sandbox.banner()->getBounds(&g.stage);
  EXPECT_DOUBLE_EQ(b.w, 300);
  EXPECT_DOUBLE_EQ(b.center().x, Stage::kWidth / 2);
  EXPECT_DOUBLE_EQ(b.center().y, Stage::kHeight / 2);
  // A touch on the banner: the player leaves through the ad; the screen stays.
  g.stage.tap(b.center());
  EXPECT_FALSE(sandbox.showing());
  EXPECT_NE(g.ad(), nullptr);
  // The banner's answer time has already gone by, so this wait ends past the ten-second lock.
  g.wait(10000);
  g.close();
  EXPECT_EQ(g.ad(), nullptr);
}

TEST(Ad, NoAdIsAskedForAgainLaterEachTimeNotInABusyLoop) {
  Ads g("nofill");
  g.root->openAd();
  auto& service = g.root->adMob->service();
  EXPECT_EQ(service.shows, 1u);
  // Answers come 0.4 s after each ask; the asks follow 1 s, 2 s and 4 s after them.
  g.wait(400 + 999);
  EXPECT_EQ(service.shows, 1u);
  g.wait(1);
  EXPECT_EQ(service.shows, 2u);
  // Counted from opening, ask 2 comes at 1400 ms, ask 3 at 1400 + 400 + 2000 = 3800 ms and ask 4
  // at 3800 + 400 + 4000 = 8200 ms.
  g.wait(400 + 2000);
  EXPECT_EQ(service.shows, 3u);
  g.wait(400 + 4000);
  EXPECT_EQ(service.shows, 4u);
  EXPECT_FALSE(static_cast<SandboxAdService&>(service).showing());
  // Closing the screen stops the asking.
  g.wait(3000);
  // The clock stands at 11,200 ms, past the lock, so the tap closes the screen. The count is read
  // after it, so a further ask within the next 60 s would show.
  g.close();
  unsigned shows = service.shows;
  g.wait(60000);
  EXPECT_EQ(service.shows, shows);
}

// Only the close button looks locked while the countdown runs: the rest of the screen shows in
// full from its opening.
TEST(Ad, OnlyTheCloseButtonIsDimmedWhileItIsLocked) {
  Ads g;
  g.root->openAd();
  ASSERT_NE(g.ad(), nullptr);
  ASSERT_NE(g.ad()->shelf, nullptr);
  EXPECT_DOUBLE_EQ(g.ad()->shelf->alpha, 1.0);
  EXPECT_TRUE(g.ad()->art->contains(g.ad()->findByName("bt_exit")));
  EXPECT_TRUE(g.ad()->art->contains(g.ad()->findByName("label_exit")));
  EXPECT_FALSE(g.ad()->shelf->contains(g.ad()->findByName("bt_exit")));
  EXPECT_LT(g.ad()->art->alpha, 1.0);
  g.wait(10000);
  EXPECT_DOUBLE_EQ(g.ad()->shelf->alpha, 1.0);
  EXPECT_DOUBLE_EQ(g.ad()->art->alpha, 1.0);
}

}  // namespace
}  // namespace gq
