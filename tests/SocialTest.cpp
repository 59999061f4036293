// The social network: the bridge's sandbox, the log-in and its one FB_LOGGED, the share's lives;
// and the friends' scores from the game server.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "display/GenericRequest.h"
#include "engine/LocalScore.h"
#include "display/Ranking.h"
#include "engine/Social.h"
#include "runtime/TextField.h"

namespace gq {
namespace {

using nlohmann::json;

// These tests drive a whole test game through its social bridge, its score list and its ranking
// panel, and read back the signals, profile fields and display objects that result. Net is the
// game they share: it puts a sandbox outcome in the settings and rebuilds the social part, so that
// a log-in or a post can be made to succeed, be cancelled or fail. The score tests find the
// request waiting in g.http, answer or fail it by its id, then let game time run before they look.
// Signals are counted by registering a counter before the action and reading it by its index
// afterwards.
struct Net : test::Game {
  explicit Net(json social = nullptr) {
    // A null argument, the default, leaves the settings as they came. The nested braces make a
    // JSON object with the one key "social".
    if (!social.is_null()) settings.sandbox = {{"social", social}};
    // Has to follow the settings, since the social part is made again from them.
    remakeSocial();
  }
  PlayerData& profile() { return *root->playerData; }
  SocialBridge& bridge() { return root->social->bridge(); }
  // Returns an index into counters_, not a count; seen() turns it into the number of signals so
  // far. The listener shares ownership of its integer, which therefore outlives counters_ when
  // that member is destroyed ahead of the base Game.
  int count(const std::string& signal, GameEvents& from) {
    auto n = std::make_shared<int>(0);
    from.listen(signal, this, [n](const std::string&, GameEvents&) { ++*n; });
    counters_.push_back(n);
    return static_cast<int>(counters_.size()) - 1;
  }
  int seen(int counter) const { return *counters_[counter]; }
  std::vector<std::shared_ptr<int>> counters_;
};

TEST(Social, WithoutABridgeNothingIsAskedOrReported) {
  Net g;
  EXPECT_FALSE(g.root->social->isSocial);
  g.root->social->FBLogin();
  g.root->social->useFBGrafh("me/feed", {});
  // Five seconds give a late call time to show itself before the record is checked.
  g.wait(5000);
  EXPECT_TRUE(g.bridge().calls.empty());
  EXPECT_TRUE(g.profile().FBId().empty());
}

TEST(Social, ALogInStoresTheIdentityThenSignalsOnceAndPostsThePicture) {
  // The second round starts from a profile already marked as logged in; the signal and the picture
  // must still come once.
  for (bool before : {false, true}) {
    Net g(json{{"login", "succeed"}, {"id", "777"}, {"name", "Anne Bonny"}});
    if (before) g.profile().FBLogged(true);
    int logged = g.count(GameEvents::FB_LOGGED, *g.root->social);
    bool storedFirst = false;
    // The profile is read inside the signal. Read after the wait, it could not tell an identity
    // stored before the signal from one stored after it.
    g.root->social->listen(GameEvents::FB_LOGGED, &storedFirst,
                           [&](const std::string&, GameEvents&) { storedFirst = g.profile().FBId() == "777" && g.profile().validated(); });
    g.root->social->FBLogin();
    // Checked before time runs: afterwards the photo is on record too, and the log-in need not be
    // the last call.
    ASSERT_EQ(g.bridge().calls.back().what, "login");
    EXPECT_EQ(g.bridge().calls.back().path, "user_location,email,publish_stream,user_games_activity");
    g.wait(2000);
    EXPECT_EQ(g.seen(logged), 1);
    EXPECT_TRUE(storedFirst);
    EXPECT_TRUE(g.profile().FBLogged());
    // The picture with text 42, at every log-in.
    int photos = 0;
    for (const auto& c : g.bridge().calls)
      if (c.what == "photo") {
        ++photos;
        EXPECT_EQ(c.path, "FotoPost");
        EXPECT_EQ(c.params.at("message"), g.root->text(TextId::kPlayingGemquad));
      }
    EXPECT_EQ(photos, 1);
  }
}

TEST(Social, ACancelledOrFailedLogInChangesNothing) {
  for (const char* outcome : {"cancel", "fail"}) {
    Net g(json{{"login", outcome}});
    int logged = g.count(GameEvents::FB_LOGGED, *g.root->social);
    g.root->social->FBLogin();
    g.wait(2000);
    EXPECT_EQ(g.seen(logged), 0) << outcome;
    EXPECT_TRUE(g.profile().FBId().empty());
  }
}

TEST(Social, AFeedPostEarnsTwoLivesWithANotice) {
  Net g(json{{"login", "succeed"}});
  g.root->social->FBLogin();
  g.wait(2000);
  // Read after the log-in, so that whatever the log-in does to the lives is not counted as the
  // post's.
  std::uint32_t lives = g.profile().lives();
  g.root->social->useFBGrafh("me/feed", {{"message", "hi"}});
  g.wait(1000);
  EXPECT_EQ(g.profile().lives(), lives + 2);
  ASSERT_NE(g.root->genericRequest, nullptr);
  EXPECT_EQ(g.root->genericRequest->mensaje, "\n\nWe added 2 lives to your account.");
  // A second game whose log-in still succeeds, so the missing lives can come from the failed post
  // alone.
  Net failing(json{{"login", "succeed"}, {"feed", "fail"}});
  failing.root->social->FBLogin();
  failing.wait(2000);
  lives = failing.profile().lives();
  failing.root->social->useFBGrafh("me/feed", {});
  failing.wait(1000);
  EXPECT_EQ(failing.profile().lives(), lives);
}

// ---------------------------------------------------------------- friends' scores

std::string friends(int n) {
  // Scores rise with the index, 1000 for the first friend and 1000 * n for the last, so the rows
  // arrive in the reverse of the order the list must have.
  json data = json::array();
  for (int i = 0; i < n; ++i)
    data.push_back({{"name", "Friend " + std::to_string(i)}, {"fbid", std::to_string(i)}, {"picture", "http://p/" + std::to_string(i)},
                    {"score", 1000 * (i + 1)}, {"level", i + 1}});
  return json{{"success", true}, {"data", data}, {"user", {{"name", "Me Myself"}, {"picture", "http://p/me"}}}}.dump();
}

TEST(Scores, TheFriendsRowsCarryThePlayerSortedAndCutToTen) {
  struct Case {
    int friends;
    std::uint32_t best;
    std::size_t rows;
    bool meListed;
  };
  // Three friends and a best of 2500 give 3000, 2500, 2000, 1000: four rows. Ten friends and 500
  // make eleven, and the player, last, is cut. Twelve friends and 99999 make thirteen: the player
  // leads and nine friends, 12000 down to 4000, fill the rest.
  for (Case c : {Case{3, 2500, 4, true}, Case{10, 500, 10, false}, Case{12, 99999, 10, true}}) {
    Net g;
    g.profile().KestoId("acc-9");
    g.profile().maxPoints(c.best);
    g.profile().level(7);
    int ok = g.count(GameEvents::FB_FRIENDS, *g.root->localScore);
    g.root->localScore->getFriendsScore();
    ASSERT_EQ(g.http.pending().size(), 1u);
    const auto q = g.http.pending()[0];
    EXPECT_NE(q.url.find("/game/gemquadcd/scores"), std::string::npos);
    ASSERT_EQ(q.fields.size(), 1u);
    EXPECT_EQ(q.fields[0].first, "userid");
    EXPECT_EQ(q.fields[0].second, "acc-9");
    g.http.reply(q.id, friends(c.friends));
    g.wait(10);
    EXPECT_EQ(g.seen(ok), 1);
    const auto& rows = g.root->localScore->getScores();
    ASSERT_EQ(rows.size(), c.rows) << c.friends;
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1].points, rows[i].points);
    bool me = false;
    for (const auto& r : rows)
      if (r.name == "Me Myself") {
        me = true;
        // Points and level come from the profile, since the reply's user entry carries just a name
        // and a picture.
        EXPECT_EQ(r.points, c.best);
        EXPECT_EQ(r.level, 7u);
        EXPECT_EQ(r.pic, "http://p/me");
      }
    EXPECT_EQ(me, c.meListed) << c.friends;
  }
}

// The server answers, and no friend of the player plays: the no-friends state.
TEST(Scores, AnEmptyListOrARefusalSendsNoFriends) {
  // A refusal counts as no friends even when it brings a row, and so does a reply whose success
  // key is misspelt.
  for (const char* reply : {R"({"success": true, "data": []})", R"({"success": true})", R"({"success": false})",
                            R"({"success": false, "data": [{"name": "A", "score": 1}]})", R"({"sucess": true})"}) {
    Net g;
    int none = g.count(GameEvents::FB_NOFRIENDS, *g.root->localScore);
    int some = g.count(GameEvents::FB_FRIENDS, *g.root->localScore);
    g.root->localScore->getFriendsScore();
    g.http.reply(g.http.pending()[0].id, reply);
    g.wait(10);
    EXPECT_EQ(g.seen(none), 1) << reply;
    EXPECT_EQ(g.seen(some), 0) << reply;
  }
}

// A request that fails, or a reply that cannot be read, says nothing about the player's friends:
// no signal goes out, and the scores screen keeps showing that it is loading.
TEST(Scores, AFailureOrAnUnreadableReplyIsNotAnEmptyList) {
  // The first entry is a marker for a failed request, not a body. The others are broken JSON,
  // valid JSON that is no object, or an object whose data is no array; the last one lacks its
  // closing brace.
  for (const char* reply : {"<fail>", "not json", "", "[1, 2]", "42", R"({"success": true, "data": "none"})",
                            R"({"success": true, "data": {"name": "A"}})", R"({"success": true, "data": [1, 2])"}) {
    Net g;
    // With an identity in the profile the panel asks the server; without one it shows the local
    // list, as the centring test below relies on.
    g.profile().FBId("1");
    int none = g.count(GameEvents::FB_NOFRIENDS, *g.root->localScore);
    int some = g.count(GameEvents::FB_FRIENDS, *g.root->localScore);
    g.root->openRanking();
    Ranking* r = g.root->panelRanking;
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(g.http.pending().size(), 1u);
    if (std::string(reply) == "<fail>")
      g.http.fail(g.http.pending()[0].id, "timed out");
    else
      g.http.reply(g.http.pending()[0].id, reply);
    g.wait(10);
    EXPECT_EQ(g.seen(none), 0) << reply;
    EXPECT_EQ(g.seen(some), 0) << reply;
    EXPECT_TRUE(r->art->findByName("loading")->visible) << reply;
    EXPECT_EQ(dynamic_cast<TextField*>(r->art->findByName("label"))->text(), g.root->text(TextId::kFriendsScore)) << reply;
    r->doClose();  // it can still be closed
    g.wait(10);
    EXPECT_EQ(g.root->panelRanking, nullptr);
  }
}

// A reply too deep or too large is read as no reply: a failure, which is not an empty list.
TEST(Scores, AReplyTooDeepOrTooLargeIsAFailureNotAnEmptyList) {
  std::string rows = friends(3);
  // Drops the closing brace so that one more key can be added after valid rows; each string built
  // from it has to close the object again.
  rows.pop_back();
  const std::string deep = rows + R"(, "x": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The padding alone is 1 MiB, so the body as a whole is larger than that.
  const std::string large = rows + R"(, "pad": ")" + std::string(1024 * 1024, 'p') + "\"}";
  for (const std::string* reply : {&deep, &large}) {
    Net g;
    int none = g.count(GameEvents::FB_NOFRIENDS, *g.root->localScore);
    int some = g.count(GameEvents::FB_FRIENDS, *g.root->localScore);
    g.root->localScore->getFriendsScore();
    g.http.reply(g.http.pending()[0].id, *reply);
    g.wait(10);
    EXPECT_EQ(g.seen(none), 0);
    EXPECT_EQ(g.seen(some), 0);
    EXPECT_TRUE(g.root->localScore->getScores().empty());
  }
  // The same rows, within bounds, are read.
  Net g;
  int some = g.count(GameEvents::FB_FRIENDS, *g.root->localScore);
  g.root->localScore->getFriendsScore();
  // Sixty arrays inside the object are accepted, which shows that an extra nested key is not in
  // itself a reason to refuse the rows.
  g.http.reply(g.http.pending()[0].id, rows + R"(, "x": )" + std::string(60, '[') + std::string(60, ']') + "}");
  g.wait(10);
  EXPECT_EQ(g.seen(some), 1);
}

TEST(Scores, PushScoreKeepsTheTenBest) {
  Net g;
  for (std::uint32_t s : {50u, 10u, 90u, 30u, 70u, 20u, 80u, 40u, 60u, 100u}) g.root->localScore->pushScore(s);
  // The list is full with 10 to 100, and 5 is below its lowest, so it is dropped.
  g.root->localScore->pushScore(5);
  auto list = g.profile().localScore();
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list.front(), 100u);
  EXPECT_EQ(list.back(), 10u);
  // Above 2147483647, so a signed 32-bit step on the way would spoil the order. It takes the front
  // and pushes out 10, leaving 20 last.
  g.root->localScore->pushScore(4000000000u);
  list = g.profile().localScore();
  EXPECT_EQ(list.front(), 4000000000u);
  EXPECT_EQ(list.back(), 20u);
  EXPECT_EQ(g.profile().maxPoints(), 4000000000u);
}

}  // namespace
}  // namespace gq

namespace gq {
namespace {

TEST(Ranking, TheLocalListHasTenLinesOfTenDigits) {
  // One line is 15 characters: "1.- ", ten digits and the line break. Places without a score are
  // filled with zeros, so an empty list still gives its lines.
  EXPECT_EQ(Ranking::localLines({}).substr(0, 15), "1.- 0000000000\n");
  std::string three = Ranking::localLines({1500, 20, 4000000000u});
  EXPECT_EQ(three.substr(0, 30), "1.- 0000001500\n2.- 0000000020\n");
  EXPECT_NE(three.find("3.- 4000000000\n"), std::string::npos);
  EXPECT_NE(three.find("10.- 0000000000\n"), std::string::npos);
  EXPECT_EQ(std::count(three.begin(), three.end(), '\n'), 10);
  EXPECT_EQ(Ranking::shortName("Mary Read Of Bristol"), "Mary Read");
  EXPECT_EQ(Ranking::shortName("Calico"), "Calico");
  // Spaces around and between the words are dropped, not counted as empty words.
  EXPECT_EQ(Ranking::shortName("  Anne   Bonny "), "Anne Bonny");
}

// The friends' rows go by name as people read them: case and accents do not decide, and a number
// in a name counts by its value.
TEST(Ranking, TheFriendsRowsGoByNameAsPeopleReadThem) {
  Net g;
  g.profile().FBId("1");
  g.profile().maxPoints(0);  // the player's own row drops out: ten friends score more
  json data = json::array();
  // Braced lists are evaluated from left to right, so fbid is taken before score++ moves on: bob
  // has 1000 for both, carl 1009.
  int score = 1000;
  for (const char* n : {"bob", "Zoë", "Player 10", "Борис", "adam", "Émile Zola", "анна", "Alice", "Player 9", "carl"})
    data.push_back({{"name", n}, {"fbid", std::to_string(score)}, {"score", score++}, {"level", 3}});
  g.root->openRanking();
  Ranking* r = g.root->panelRanking;
  g.http.reply(g.http.pending()[0].id, json{{"success", true}, {"data", data}, {"user", {{"name", "Me"}}}}.dump());
  g.wait(20);
  ASSERT_NE(r->list, nullptr);
  std::vector<std::string> shown;
  // A row that is not found is skipped, and the comparison below then fails on the number of
  // names.
  for (int i = 0; i < 10; ++i)
    if (auto* row = r->list->findByName("friend" + std::to_string(i)))
      shown.push_back(dynamic_cast<TextField*>(row->findByName("nombre"))->text());
  // The order differs from that of the scores, which rise along the list above: points decide who
  // is in, names decide the place.
  EXPECT_EQ(shown, (std::vector<std::string>{"adam", "Alice", "bob", "carl", "Émile Zola", "Player 9", "Player 10", "Zoë", "анна",
                                             "Борис"}));
}

TEST(Ranking, TheLocalListIsCentredOnThePanel) {
  Net g;
  g.profile().localScore({1500, 20});
  g.root->openRanking();
  Ranking* r = g.root->panelRanking;
  ASSERT_NE(r, nullptr);
  auto* m = dynamic_cast<TextField*>(r->art->findByName("label_mensaje"));
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(r->art->findByName("loading")->visible);
  // The text's box fits the text, its middle on the panel's middle, its top 50 above centre.
  EXPECT_NEAR(m->boxWidth(), m->textWidth() + 2 * TextField::kGutter, 0.001);
  EXPECT_NEAR(m->boxHeight(), m->textHeight() + 2 * TextField::kGutter, 0.001);
  EXPECT_NEAR(m->x + m->boxWidth() / 2, Ranking::kArtW / 2, 0.001);
  EXPECT_NEAR(m->y + m->boxHeight() / 2, Ranking::kArtH / 2 - 50, 0.001);
}

// Nine friends and the player make the ten rows.
TEST(Ranking, TheFriendsListScrollsWithinItsLimits) {
  Net g;
  g.profile().FBId("1");
  g.root->openRanking();
  Ranking* r = g.root->panelRanking;
  ASSERT_NE(r, nullptr);
  g.http.reply(g.http.pending()[0].id, friends(9));
  g.wait(20);
  ASSERT_NE(r->list, nullptr);
  DisplayObject* down = r->art->findByName("bt_mas");
  DisplayObject* up = r->art->findByName("bt_menos");
  ASSERT_TRUE(down && up);
  EXPECT_TRUE(down->visible) << "ten rows are taller than the window";
  EXPECT_FALSE(up->visible);
  const double top = r->list->y;
  // Held down: the list moves up 10 units a frame, and stops at its end.
  g.stage.touchDown(down->getBounds(&g.stage).center());
  g.wait(1000.0 / 60 * 3);
  EXPECT_LT(r->list->y, top);
  EXPECT_TRUE(up->visible);
  g.wait(20000);
  const double end = r->list->y;
  Rect lb = r->list->getBounds(r->list);
  // At the end the list's bottom edge, plus a margin of 10, meets the window's lower edge at py +
  // altoMascara. With py 100, altoMascara 300 and a bottom at 500, y would be 100 - 510 + 300 =
  // -110.
  EXPECT_NEAR(end, r->py - (lb.y + lb.h + 10) + r->altoMascara, 0.001);
  EXPECT_FALSE(down->visible);
  g.stage.touchUp({10, 10});  // letting go anywhere stops it
  g.stage.touchDown(up->getBounds(&g.stage).center());
  g.wait(20000);
  g.stage.touchUp({10, 10});
  // Exact equality: the way back has to stop on the starting position itself, even if the distance
  // is no multiple of the step.
  EXPECT_DOUBLE_EQ(r->list->y, top);
  EXPECT_FALSE(up->visible);
  EXPECT_TRUE(down->visible);
}

}  // namespace
}  // namespace gq
