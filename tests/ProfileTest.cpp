// The profile: its default record, the start-up paths, saves, the server's copy taken over or
// not, and values of any type read safely.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "engine/Levels.h"
#include "network/GameServer.h"

namespace gq {
namespace {

using nlohmann::json;
using test::Services;

// A game started over services prepared by the test (a stored profile, an interface up...).
struct Start : Services {
  // Null until go, which leaves a test time to fill the store and set the interfaces that the game
  // reads as it starts. As a member of the derived struct it is destroyed before the services it
  // runs on.
  std::unique_ptr<Gemquad> root;
  void go() { root = std::make_unique<Gemquad>(*platform); }
  // Valid only after go, because it reaches through root.
  PlayerData& profile() { return *root->playerData; }
  // Called before go, this is what the game finds at its start; a game already running takes it in
  // through checkNetwork.
  void online() { interfaces.set({{"eth0", true}}); }
  // The flush makes the record the one held by the device. A second call turns the first record
  // into the previous copy, which the recovery test relies on.
  void stored(const json& record) {
    store.set("userPref", record.dump());
    store.flush();
  }
  // Gives the first field of that name. The marker for an absent field differs from an empty
  // string, so a field sent empty still counts as present.
  std::string field(const ScriptedHttp::Request& r, const std::string& name) {
    for (auto& [k, v] : r.fields)
      if (k == name) return v;
    return "<none>";
  }
  bool hasField(const ScriptedHttp::Request& r, const std::string& name) { return field(r, name) != "<none>"; }
};

// A default record with only these two values changed. In the start-up cases an empty kestoId
// stands for a player without an account.
json withExperience(unsigned exp, const char* kestoId = "K1") {
  json r = PlayerData::defaults();
  r["experience"] = exp;
  r["KestoId"] = kestoId;
  return r;
}

TEST(Profile, AFirstStartMakesTheDefaultRecordAndStoresItLocallyOnly) {
  Start s;
  s.online();
  s.go();
  EXPECT_EQ(s.profile().record(), PlayerData::defaults());
  EXPECT_EQ(s.profile().record().size(), 31u);
  EXPECT_EQ(s.store.flushes, 1);
  EXPECT_EQ(json::parse(s.store.flushed.at("userPref")), PlayerData::defaults());
  // The game is online here, so it is the new record without an account, and not the lack of a
  // network, that keeps the server out of it.
  EXPECT_TRUE(s.http.requests().empty());
  EXPECT_EQ(s.profile().lives(), 5u);
  EXPECT_EQ(s.profile().level(), 1u);
  EXPECT_EQ(s.profile().nextLiveTime(), 210000);
  EXPECT_EQ(s.profile().language(), "en");
  EXPECT_TRUE(s.profile().music());
}

// One start: the state of the network, the ids in the stored profile, whether a fetch is expected,
// and the name of the field that should identify the player in it.
struct StartCase {
  const char* what;
  bool online;
  const char* kestoId;
  const char* fbid;
  bool fetches;
  const char* key;
};

class StartUp : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartUp, FetchesTheServerCopyOnlyOnlineWithAnAccount) {
  const StartCase& c = GetParam();
  Start s;
  json r = withExperience(100, c.kestoId);
  r["email"] = "ana@example.com";
  r["FBId"] = c.fbid;
  s.stored(r);
  if (c.online) s.online();
  s.go();
  // No reply has been given yet, so whatever was requested, the record is still exactly the stored
  // one.
  EXPECT_EQ(s.profile().record(), r) << c.what;
  ASSERT_EQ(s.http.requests().size(), c.fetches ? 1u : 0u) << c.what;
  if (c.fetches) {
    const auto& q = s.http.requests()[0];
    EXPECT_EQ(q.method, "GET");
    EXPECT_EQ(q.url, "https://games.example.com/game/gemquadcd");
    // The key is the request's only field. The e-mail is set in all the cases, so the social id
    // has to win over it in the second one.
    ASSERT_EQ(q.fields.size(), 1u);
    EXPECT_EQ(q.fields[0].first, c.key);
  }
}

// The third case has a social id but no account and must not fetch: the id picks the key, but does
// not count as an account.
INSTANTIATE_TEST_SUITE_P(
    Paths, StartUp,
    ::testing::Values(StartCase{"online with an account", true, "K1", "", true, "email"},
                      StartCase{"online with an account and a social id", true, "K1", "fb9", true, "fbid"},
                      StartCase{"online without an account", true, "", "fb9", false, ""},
                      StartCase{"offline with an account", false, "K1", "", false, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Profile, SavesGoToTheServerOnlyWhenAskedAndOnline) {
  Start s;
  s.go();
  s.profile().saveData(true);  // offline
  EXPECT_TRUE(s.http.requests().empty());
  s.online();
  // The game started offline and learns of the new interface through this call; the saves below
  // depend on it.
  s.root->checkNetwork();
  // Taken as a difference because the start and the offline save have already written to the
  // store.
  int before = s.store.flushes;
  s.profile().saveData(false);
  EXPECT_EQ(s.store.flushes, before + 1);
  EXPECT_TRUE(s.http.requests().empty());
  s.profile().email("ana@example.com");
  // Without an argument the save goes to the server as well, as the request checked below shows.
  s.profile().saveData();
  ASSERT_EQ(s.http.requests().size(), 1u);
  const auto& q = s.http.requests()[0];
  EXPECT_EQ(q.method, "POST");
  EXPECT_EQ(q.url, "https://games.example.com/game/gemquadcd");
  EXPECT_EQ(s.field(q, "email"), "ana@example.com");
  EXPECT_FALSE(s.hasField(q, "fbid"));
  // The request travels as a POST and names the method it stands for in a field of its own.
  EXPECT_EQ(s.field(q, "_method"), "PUT");
  EXPECT_EQ(json::parse(s.field(q, "data")), s.profile().record());
  // A social id is the key, even with an e-mail set.
  s.profile().FBId("fb42");
  s.profile().saveData();
  const auto& q2 = s.http.requests()[1];
  EXPECT_EQ(s.field(q2, "fbid"), "fb42");
  EXPECT_FALSE(s.hasField(q2, "email"));
}

// The experience on each side, whether replaceMode is on when the reply comes, and whether the
// server's record should win.
struct TakeOverCase {
  const char* what;
  unsigned local, server;
  bool replaceMode;
  bool taken;
};

class TakeOver : public ::testing::TestWithParam<TakeOverCase> {};

TEST_P(TakeOver, TheServerCopyReplacesTheLocalOneOnlyWhenTheRulesSaySo) {
  const TakeOverCase& c = GetParam();
  Start s;
  s.stored(withExperience(c.local));
  s.online();
  s.go();
  int recounts = 0, responses = 0;
  s.profile().recountLives = [&] { ++recounts; };
  s.profile().listen(GameEvents::SERVER_RESPONSE, &responses, [&](const std::string&, GameEvents&) { ++responses; });
  // Set after go has sent the request but before the reply is given, so the flag is looked at when
  // the reply is handled.
  s.profile().replaceMode = c.replaceMode;
  json theirs = withExperience(c.server, "K1");
  // A changed value and a key the game does not know: comparing whole records then shows that all
  // of the server's copy came over, not just the experience.
  theirs["kestoCoins"] = 77;
  theirs["extraKey"] = "kept";
  ASSERT_EQ(s.http.pending().size(), 1u);
  s.http.reply(s.http.pending()[0].id, json{{"success", true}, {"data", theirs}}.dump());
  // The reply is handed over by the scheduler, so nothing has changed until the clock moves.
  s.scheduler.advance(1);
  EXPECT_EQ(s.profile().record() == theirs, c.taken) << c.what;
  EXPECT_EQ(recounts, c.taken ? 1 : 0) << c.what;
  // The event follows replaceMode and not the taking over: a server that is ahead in the normal
  // mode replaces the record without it.
  EXPECT_EQ(responses, c.replaceMode ? 1 : 0) << c.what;
  EXPECT_FALSE(s.profile().replaceMode);
  // Taken over in memory only: the store has it at the next save.
  EXPECT_EQ(json::parse(s.store.flushed.at("userPref"))["experience"], c.local);
}

// In the normal mode the server must be strictly ahead and the local experience above 0: 100
// against 200 is taken, 200 against 200 and 0 against 200 are not. Replace mode passes over both
// conditions.
INSTANTIATE_TEST_SUITE_P(
    Rules, TakeOver,
    ::testing::Values(TakeOverCase{"server ahead", 100, 200, false, true},
                      TakeOverCase{"equal experience", 200, 200, false, false},
                      TakeOverCase{"server behind", 300, 200, false, false},
                      TakeOverCase{"local experience 0", 0, 200, false, false},
                      TakeOverCase{"replace mode, behind", 300, 200, true, true},
                      TakeOverCase{"replace mode, local 0", 0, 200, true, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Profile, AServerCopyGivesNoMoreThanAStoredOneCould) {
  // Local 100 against 900 is taken in either mode, so both runs go through the same reading of
  // values.
  for (bool replace : {false, true}) {
    json theirs = withExperience(900);
    theirs["lives"] = 500;
    theirs["kestoCoins"] = 1e12;  // out of range: read as the default, as a stored one would be
    theirs["bombas"] = -4;
    theirs["perlas"] = 12.7;
    theirs["maxTimeAdder"] = UINT32_MAX;
    Start stored;  // the same record from the device
    stored.stored(theirs);
    // This game is never put online, so its values come from the device alone and serve as the
    // measure for the server's copy.
    stored.go();

    Start s;
    s.stored(withExperience(100));
    s.online();
    s.go();
    s.profile().replaceMode = replace;
    ASSERT_EQ(s.http.pending().size(), 1u);
    s.http.reply(s.http.pending()[0].id, json{{"success", true}, {"data", theirs}}.dump());
    s.scheduler.advance(1);
    PlayerData &p = s.profile(), &q = stored.profile();
    SCOPED_TRACE(replace);
    EXPECT_EQ(p.experience(), 900u);
    // Lives over the limit are brought down to 99, whereas coins out of range fall back to the
    // default; the two kinds of excess are not treated alike.
    EXPECT_EQ(p.lives(), 99u);
    for (auto [mine, local] : {std::pair{p.lives(), q.lives()}, {p.kestoCoins(), q.kestoCoins()}, {p.bombas(), q.bombas()},
                               {p.perlas(), q.perlas()}, {p.maxTimeAdder(), q.maxTimeAdder()}})
      EXPECT_EQ(mine, local);
    // What is saved and sent on is what was read.
    EXPECT_EQ(p.record()["lives"], 99);
    // Taking over a server copy writes the values as read into the record: 1e12 coins become 0 and
    // 12.7 becomes 12. A record loaded from the device keeps its raw values instead, as the test
    // of wrong types shows.
    EXPECT_EQ(p.record()["kestoCoins"], 0);
    EXPECT_EQ(p.record()["perlas"], 12);
    EXPECT_EQ(p.record()["maxTimeAdder"], UINT32_MAX);
  }
}

// The replies fail at different depths: text that does not parse, an array instead of an object,
// success that is false or only the word "true", and data that is missing or not an object.
TEST(Profile, RepliesThatAreNotAWholeSuccessfulRecordChangeNothing) {
  const char* replies[] = {
      "not json",
      "{\"success\": true, \"data\": {\"experience\": 900",  // cut short
      "[{\"success\": true}]",
      "{\"success\": false, \"data\": {\"experience\": 900}}",
      "{\"success\": \"true\", \"data\": {\"experience\": 900}}",
      "{\"success\": true, \"data\": [1, 2]}",
      "{\"success\": true}",
      "",
  };
  for (const char* reply : replies) {
    Start s;
    s.stored(withExperience(100));
    s.go();
    json before = s.profile().record();
    // In replace mode the comparison of experience cannot be what turns a reply away, so only its
    // form can.
    s.profile().replaceMode = true;
    s.profile().setServerData(reply);
    EXPECT_EQ(s.profile().record(), before) << reply;
    // A refused reply leaves the mode on, unlike a taken one, which clears it.
    EXPECT_TRUE(s.profile().replaceMode);
    // As a whole record, text that is not a JSON object changes nothing either.
    json parsed = json::parse(reply, nullptr, false);
    // Replies that are JSON objects are left out, because setData takes the text as the record
    // itself and has no success field to judge by.
    if (parsed.is_discarded() || !parsed.is_object()) {
      s.profile().setData(reply);
      EXPECT_EQ(s.profile().record(), before) << reply;
    }
  }
}

// Each getter checks type and range for itself and falls back to its own default: true is no count
// of bombas, 0 is no false for music, and 7 is no language.
TEST(Profile, ValuesOfTheWrongTypeOrRangeReadAsTheDefaultAndAreKept) {
  Start s;
  json r = PlayerData::defaults();
  r["lives"] = "abc";
  r["kestoCoins"] = -3;
  r["experience"] = 1.5e300;
  r["level"] = nullptr;
  r["bombas"] = true;
  r["music"] = 0;
  r["language"] = 7;
  r["nextLiveTime"] = 1e12;
  r["lastLiveTime"] = "yesterday";
  r["localScore"] = json::array({300, "x", -1, 120.0, nullptr});
  r["perlas"] = 12.9;
  s.stored(r);
  s.go();
  PlayerData& p = s.profile();
  EXPECT_EQ(p.lives(), 5u);
  EXPECT_EQ(p.kestoCoins(), 0u);
  EXPECT_EQ(p.experience(), 0u);
  EXPECT_EQ(p.level(), 1u);
  EXPECT_EQ(p.bombas(), 0u);
  EXPECT_TRUE(p.music());
  EXPECT_EQ(p.language(), "en");
  EXPECT_EQ(p.nextLiveTime(), 210000);
  EXPECT_EQ(p.lastLiveTime(), 0);
  // Bad entries are dropped one by one instead of spoiling the list: "x", -1 and null go, while
  // 120.0 is a whole number and stays.
  EXPECT_EQ(p.localScore(), (std::vector<std::uint32_t>{300, 120}));
  // A fraction is not a wrong type: 12.9 loses its decimals and reads as 12.
  EXPECT_EQ(p.perlas(), 12u);
  EXPECT_EQ(p.record(), r);  // nothing the record holds is destroyed by reading it
}

// Values that pick a row of a table or set how many of something there are: a stored or
// restored value outside what the rules know reads as the key's default, and is kept as it came.
struct RangeCase {
  // The key to set, the value put into the record, and what the getter should give back for it.
  const char* key;
  json stored;
  json reads;
};

// Turns the getter's result into JSON so that one table can hold numbers, text and lists. A key
// without a branch here gives a text that matches no expected value, so its case fails instead of
// passing unnoticed.
json readBack(PlayerData& p, const std::string& key) {
  if (key == "maxMultiplier") return p.maxMultiplier();
  if (key == "level") return p.level();
  if (key == "nextLiveTime") return p.nextLiveTime();
  if (key == "language") return p.language();
  if (key == "localScore") return p.localScore();
  return "<not in this table>";
}

class Ranges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(Ranges, OnlyWhatTheRulesKnowIsReadAsItIs) {
  const RangeCase& c = GetParam();
  // Each case runs twice, with the value read from the device and with it brought by a server
  // reply, since both ways must end in the same reading.
  for (bool restored : {false, true}) {
    Start s;
    json r = withExperience(100);
    r[c.key] = c.stored;
    if (restored) {
      s.go();
      // The new game has experience 0, which in the normal mode would keep the server's copy out;
      // replace mode lets it in.
      s.profile().replaceMode = true;
      s.profile().setServerData(json{{"success", true}, {"data", r}}.dump());
    } else {
      s.stored(r);
      s.go();
    }
    EXPECT_EQ(readBack(s.profile(), c.key), c.reads) << c.key << " = " << c.stored << (restored ? " (restored)" : " (stored)");
    EXPECT_EQ(s.profile().record()[c.key], c.stored) << "the record keeps what came";
  }
}

// The rows sit on both sides of the limits: level 616 reads as it is and 617 as 1, a multiplier of
// 10 is kept and 12 gives 0. Scores are read highest first and at most ten of them, so of the
// numbers 1 to 12 the 2 and the 1 fall away.
INSTANTIATE_TEST_SUITE_P(
    Profile, Ranges,
    ::testing::Values(RangeCase{"maxMultiplier", 0, 0}, RangeCase{"maxMultiplier", 2, 2}, RangeCase{"maxMultiplier", 6, 6},
                      RangeCase{"maxMultiplier", 10, 10}, RangeCase{"maxMultiplier", 1, 0}, RangeCase{"maxMultiplier", 3, 0},
                      RangeCase{"maxMultiplier", 9, 0}, RangeCase{"maxMultiplier", 12, 0}, RangeCase{"maxMultiplier", 14, 0},
                      RangeCase{"maxMultiplier", 4000000000u, 0}, RangeCase{"maxMultiplier", -2, 0},
                      RangeCase{"level", 1, 1}, RangeCase{"level", 95, 95}, RangeCase{"level", 616, 616},
                      RangeCase{"level", 0, 1}, RangeCase{"level", 617, 1}, RangeCase{"level", 4000000000u, 1},
                      RangeCase{"nextLiveTime", 600000, 600000}, RangeCase{"nextLiveTime", 1, 1},
                      RangeCase{"nextLiveTime", 0, 210000}, RangeCase{"nextLiveTime", -5000, 210000},
                      RangeCase{"language", "ru", "ru"}, RangeCase{"language", "cnt", "cnt"}, RangeCase{"language", "TH", "TH"},
                      // Any code reads as it is: the text table gives English for a code it
                      // does not know, and the text manager keeps a field's face.
                      RangeCase{"language", "xx", "xx"},
                      RangeCase{"localScore", json::array({5, 300, 20}), json::array({300, 20, 5})},
                      RangeCase{"localScore", json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
                                json::array({12, 11, 10, 9, 8, 7, 6, 5, 4, 3})}));

// The highest level a profile may hold is the last one whose start 32-bit experience can reach.
TEST(Profile, TheTopLevelIsTheLastOneExperienceCanReach) {
  std::uint64_t start = 0;  // where level l begins: the sum of k × P(k) for k below l
  // The first round adds 0 and the second 1 × P(1), where level 2 begins, so the loop ends at the
  // start of kTopLevel. The sum is kept in 64 bits, because in 32 it would wrap round and the
  // checks below would mean nothing.
  for (unsigned l = 1; l <= PlayerData::kTopLevel; ++l) start += (l - 1) * std::uint64_t{Levels::getLevelPowerUpByLevel(l - 1)};
  EXPECT_LE(start, UINT32_MAX);
  // One more step gives the start of the level after kTopLevel, which must be out of reach.
  // Together the two checks allow just one value for the constant, so a change to the level table
  // has to move it too.
  start += PlayerData::kTopLevel * std::uint64_t{Levels::getLevelPowerUpByLevel(PlayerData::kTopLevel)};
  EXPECT_GT(start, UINT32_MAX);
}

TEST(Profile, AnUnreadableStoredProfileIsKeptAsideAndThePreviousCopyUsed) {
  Start s;
  s.stored(withExperience(40));
  s.stored(withExperience(50));  // the device now holds 50, with 40 as its previous copy
  s.store.set("userPref", "{\"experience\": 5");  // then something wrote half a record
  s.go();
  EXPECT_EQ(s.profile().experience(), 40u);
  // The bad text is put aside once, before the recovered record takes its place in the store.
  EXPECT_EQ(s.store.setAsideCount, 1);
  // The start has written the recovered copy back, so the next start finds 40 without another
  // recovery.
  EXPECT_EQ(json::parse(s.store.flushed.at("userPref"))["experience"], 40);

  Start t;  // neither copy readable: a new profile, and the bad one kept aside
  t.store.set("userPref", "[1,2,3]");
  t.go();
  EXPECT_EQ(t.profile().record(), PlayerData::defaults());
  EXPECT_EQ(t.store.setAsideCount, 1);
}

// The start stores the default record while flushing still works, so the device holds 5 lives. The
// failure is switched on only then: saveData reports false, memory keeps the 3 lives, and the
// older copy on the device is left as it was.
TEST(Profile, AFailedSaveKeepsTheProfileInMemoryAndTheGameGoesOn) {
  Start s;
  s.go();
  s.store.failFlush = true;
  s.profile().lives(3);
  EXPECT_FALSE(s.profile().saveData(false));
  EXPECT_EQ(s.profile().lives(), 3u);
  EXPECT_EQ(json::parse(s.store.flushed.at("userPref"))["lives"], 5);
}

TEST(GameServer, TheFiveCallsPathsMethodsAndFields) {
  Services s;
  // The base ends in a slash and the paths begin with one, yet the addresses expected below have a
  // single slash between them.
  GameServer server(s.http, "https://games.example.com/");
  auto none = [](const std::string&) {};
  // The language is given as "ES" here and as "En" in the next call; both are expected in small
  // letters in the requests.
  server.registerSocial("fb1", "ES", "{\"a\":1}", none, none);
  server.registerEmail("Ana", "ana@example.com", "Chile", "En", none, none);
  // An empty e-mail is still sent as a field, not left out.
  server.storeProfile("email", "", "{}", none, none);
  server.fetchProfile("fbid", "fb1", none, none);
  server.friendsScores("K9", none, none);
  const auto& r = s.http.requests();
  // Stops the test on a wrong count, since the loop below indexes five requests.
  ASSERT_EQ(r.size(), 5u);
  struct Want {
    const char* method;
    const char* path;
    Fields fields;
  } want[] = {
      {"POST", "/register", {{"fbid", "fb1"}, {"app", "gemquadcd"}, {"lang", "es"}, {"data", "{\"a\":1}"}}},
      {"POST", "/register", {{"name", "Ana"}, {"email", "ana@example.com"}, {"country", "Chile"}, {"app", "gemquadcd"}, {"lang", "en"}}},
      {"POST", "/game/gemquadcd", {{"email", ""}, {"_method", "PUT"}, {"data", "{}"}}},
      {"GET", "/game/gemquadcd", {{"fbid", "fb1"}}},
      {"GET", "/game/gemquadcd/scores", {{"userid", "K9"}}},
  };
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r[i].method, want[i].method) << i;
    EXPECT_EQ(r[i].url, std::string("https://games.example.com") + want[i].path) << i;
    // Whole field lists are compared, so their order counts as well as their names and values.
    EXPECT_EQ(r[i].fields, want[i].fields) << i;
  }
}

}  // namespace
}  // namespace gq
