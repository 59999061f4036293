// The operations without HTTP: the profile check, codes, rate limits, and each operation's
// answer and effect on a real SQLite store.

#include <gtest/gtest.h>

#include <set>

#include "Harness.h"
#include "server/Profile.h"
#include "server/Random.h"
#include "server/RateLimiter.h"
#include "server/Service.h"

namespace gq::server {
namespace {

using nlohmann::json;

// The empty object passes too: the check looks at the keys that are present and requires none.
TEST(ProfileCheck, TheGamesDefaultProfilePasses) {
  EXPECT_TRUE(checkProfile(defaultProfile().dump()));
  EXPECT_TRUE(checkProfile("{}"));
}

TEST(ProfileCheck, RefusesWrongTypesAndRanges) {
  struct Case {
    const char* key;
    json value;
  };
  // Each case changes one key of a valid profile, so that key must be the cause of the refusal.
  // 4294967296 is one more than an unsigned 32-bit number holds, and 3e9 is past the signed 32-bit
  // limit of 2147483647.
  const Case bad[] = {
      {"lives", -1},          {"lives", 4294967296.0}, {"lives", 1.5},        {"lives", "5"},
      {"validated", 1},       {"music", nullptr},      {"nextLiveTime", 3e9}, {"lastLiveTime", -5},
      {"KestoId", 12},        {"validationCode", std::string(17, 'A')},      {"language", "englishxx"},
      {"email", std::string(255, 'a')}, {"localScore", json::array({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
      {"localScore", json::array({1, -2})}, {"localScore", "100"},          {"experience", json::object()},
  };
  for (const Case& c : bad) {
    json p = defaultProfile();
    p[c.key] = c.value;
    EXPECT_FALSE(checkProfile(p.dump())) << c.key << " = " << c.value.dump();
  }
  // The counterparts of the refused values: 4294967295 still fits, 3.0 counts as a whole number
  // where 1.5 does not, and the two times differ, since nextLiveTime may be negative and
  // lastLiveTime may go far beyond 32 bits.
  const Case good[] = {{"lives", 4294967295u}, {"lastLiveTime", 1.7e12}, {"nextLiveTime", -5},
                       {"localScore", json::array({9, 8})}, {"lives", 3.0}};
  for (const Case& c : good) {
    json p = defaultProfile();
    p[c.key] = c.value;
    EXPECT_TRUE(checkProfile(p.dump())) << c.key << " = " << c.value.dump();
  }
}

TEST(ProfileCheck, BoundsSizeDepthAndUnknownKeys) {
  EXPECT_FALSE(checkProfile("[]"));
  EXPECT_FALSE(checkProfile("{\"lives\":"));
  // Valid JSON after the padding, so the size is the reason for the refusal.
  EXPECT_FALSE(checkProfile(std::string(20000, ' ') + "{}"));
  // Nesting is refused before parsing, however deep.
  std::string deep = "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(checkProfile(deep));
  // Counting stops one past the limit: the text is 100001 levels deep, but with a limit of 4 the
  // answer is 5, so a hostile text costs little.
  EXPECT_EQ(jsonDepth(deep, 4), 5);
  // The escaped quote in the middle must not end the string, or the two brackets after it would be
  // counted. What remains is the outer object, depth 1.
  EXPECT_EQ(jsonDepth(R"({"a":"[[[[[[[[[[\"[["})", 10), 1);  // brackets in strings do not count
  json p = defaultProfile();
  p["newerGameKey"] = json{{"a", 1}};
  EXPECT_TRUE(checkProfile(p.dump()));  // kept
  // A single unknown key was fine above; now its size tips the profile over.
  p["big"] = std::string(2000, 'x');
  EXPECT_FALSE(checkProfile(p.dump()));
  // Seventeen small unknown keys are refused for their number, not their size.
  json many = json::object();
  for (int i = 0; i < 17; ++i) many["k" + std::to_string(i)] = i;
  EXPECT_FALSE(checkProfile(many.dump()));
}

// Draws 2000 codes and looks at them as a whole: right length, right characters, all of the
// alphabet in use and hardly a repeat. The bound of 1990 leaves room for a few chance duplicates,
// since random codes are not guaranteed to differ.
TEST(Codes, SixCharactersOfAnAlphabetWithoutLookAlikes) {
  std::set<std::string> seen;
  std::set<char> used;
  for (int i = 0; i < 2000; ++i) {
    std::string c = newCode();
    ASSERT_EQ(c.size(), 6u);
    for (char ch : c) {
      ASSERT_NE(std::string(kCodeAlphabet).find(ch), std::string::npos) << c;
      used.insert(ch);
    }
    seen.insert(c);
  }
  for (char lookAlike : std::string("0O1IL2Z5S8B")) EXPECT_EQ(std::string(kCodeAlphabet).find(lookAlike), std::string::npos);
  EXPECT_EQ(used.size(), std::string(kCodeAlphabet).size());  // every character turns up
  EXPECT_GT(seen.size(), 1990u);
  EXPECT_EQ(newAccountId().size(), 20u);
  EXPECT_NE(newAccountId(), newAccountId());
}

TEST(RateLimit, ABurstThenOneTokenAsTimeGoesBy) {
  // The limiter reads this variable as its clock, in milliseconds, so the test moves time by
  // assigning to it and never sleeps.
  std::int64_t now = 0;
  RateLimiter r(60, 3, [&] { return now; });  // one a second, three at once
  EXPECT_TRUE(r.allow("a"));
  EXPECT_TRUE(r.allow("a"));
  EXPECT_TRUE(r.allow("a"));
  EXPECT_FALSE(r.allow("a"));
  EXPECT_TRUE(r.allow("b"));  // keys are apart
  // At 60 a minute a token takes 1000 ms: at 999 the bucket is still short, at 1000 it holds one,
  // which the first call spends.
  now = 999;
  EXPECT_FALSE(r.allow("a"));
  now = 1000;
  EXPECT_TRUE(r.allow("a"));
  EXPECT_FALSE(r.allow("a"));
  // Full buckets are forgotten.
  now = 200000;
  r.allow("c");
  // By now the buckets of a and b have long refilled, and a full bucket says nothing that a
  // missing one does not. They are dropped, and c remains.
  EXPECT_EQ(r.keys(), 1u);
  // A rate of 0 switches the limiter off: a hundred calls pass at one instant although the burst
  // is 1.
  RateLimiter off(0, 1, [&] { return now; });
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.allow("x"));
}

// Mail kept in memory.
struct Inbox : Mailer {
  std::vector<Mail> mails;
  bool send(const Mail& m) override {
    mails.push_back(m);
    return true;
  }
};

// The order of the members matters: the storage opens a file in dir, and the service refers to
// storage, inbox and metrics, so it is built last and destroyed first. Its clock reads now from
// the fixture, which lets a test move time by changing that field.
struct Served : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<Storage> storage = openStorage("sqlite://" + dir / "s.db", 2);
  Inbox inbox;
  Metrics metrics;
  std::int64_t now = 1'700'000'000'000;
  Service service{*storage, inbox, metrics, ServiceOptions{{}, 100, [this] { return now; }}};

  json proving(const Account& a) {
    json p = defaultProfile();
    p["KestoId"] = a.id;
    p["validationCode"] = a.code;
    p["email"] = a.email;
    return p;
  }
};

TEST_F(Served, AnEmailSignUpMailsItsCodeAndAgainWhenMet) {
  Reply r = service.registerEmail("Anne", "Anne@Sea.ie ", "IE", "gemquadcd", "en");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["success"], true);
  std::string code = r.body["code"], id = r.body["user"];
  ASSERT_EQ(inbox.mails.size(), 1u);
  EXPECT_EQ(inbox.mails[0].to, "anne@sea.ie");
  EXPECT_EQ(inbox.mails[0].code, code);

  Reply again = service.registerEmail("Someone", "anne@sea.ie", "FR", "gemquadcd", "fr");
  // 000000 stands in for the code when the account already exists; the real code goes by mail to
  // the address itself.
  EXPECT_EQ(again.body["code"], "000000");
  EXPECT_EQ(again.body["user"], id);
  ASSERT_EQ(inbox.mails.size(), 2u);
  EXPECT_EQ(inbox.mails[1].code, code);
  EXPECT_EQ(inbox.mails[1].name, "Anne");  // the account's, not the newcomer's
}

TEST_F(Served, RefusesBadSignUps) {
  // Each row spoils one field: the game, an empty name, an address with nothing before the @, a
  // domain without a dot, an empty country, a line break in the name, a line break after the
  // address, and a digit in the language. A trailing space is trimmed, but a trailing line break
  // is refused.
  const std::vector<std::array<std::string, 5>> bad = {
      {"Anne", "anne@sea.ie", "IE", "othergame", "en"}, {"", "anne@sea.ie", "IE", "gemquadcd", "en"},
      {"Anne", "@sea.ie", "IE", "gemquadcd", "en"},     {"Anne", "anne.b@sea", "IE", "gemquadcd", "en"},
      {"Anne", "anne@sea.ie", "", "gemquadcd", "en"},   {"An\r\nBcc: x", "anne@sea.ie", "IE", "gemquadcd", "en"},
      {"Anne", "anne@sea.ie\r\n", "IE", "gemquadcd", "en"}, {"Anne", "anne@sea.ie", "IE", "gemquadcd", "e1"},
  };
  for (const auto& b : bad) EXPECT_EQ(service.registerEmail(b[0], b[1], b[2], b[3], b[4]).status, 400) << b[0] << b[1];
  EXPECT_EQ(service.registerSocial("12 34", "gemquadcd", "en", "").status, 400);
  EXPECT_EQ(service.registerSocial("1234", "gemquadcd", "en", "{\"lives\":-3}").status, 400);
  // A refusal must come before any effect: no account is stored and no mail sent.
  EXPECT_TRUE(storage->list(0, 10).empty());
  EXPECT_TRUE(inbox.mails.empty());
}

TEST_F(Served, AStoreIsKeptOnlyWhenTheProfileProvesTheAccount) {
  Reply r = service.registerEmail("Anne", "anne@sea.ie", "IE", "gemquadcd", "en");
  Account a = *storage->byId(r.body["user"]);
  json p = proving(a);
  p["maxPoints"] = 1500;
  p["level"] = 3;
  EXPECT_EQ(service.store("email", "ANNE@sea.ie", p.dump()).status, 200);
  EXPECT_EQ(storage->backup(a.id)->maxPoints, 1500u);

  json wrongCode = p, wrongId = p, noProof = defaultProfile();
  wrongCode["validationCode"] = "XXXXXX";
  wrongId["KestoId"] = "someone-else";
  // All three forgeries carry a score of 1, so if one were taken the backup would no longer read
  // 1500.
  wrongCode["maxPoints"] = wrongId["maxPoints"] = noProof["maxPoints"] = 1;
  EXPECT_EQ(service.store("email", "anne@sea.ie", wrongCode.dump()).status, 403);
  EXPECT_EQ(service.store("email", "anne@sea.ie", wrongId.dump()).status, 403);
  EXPECT_EQ(service.store("email", "anne@sea.ie", noProof.dump()).status, 403);
  EXPECT_EQ(service.store("email", "", p.dump()).status, 404);
  EXPECT_EQ(service.store("fbid", "999", p.dump()).status, 404);
  EXPECT_EQ(service.store("email", "anne@sea.ie", "{\"lives\":\"many\"}").status, 400);
  EXPECT_EQ(service.store("email", "anne@sea.ie", "not json").status, 400);
  EXPECT_EQ(storage->backup(a.id)->maxPoints, 1500u);  // nothing changed
  // The seven refusals above: three without proof, two for accounts that do not exist and two for
  // malformed profiles. The store that succeeded is not counted.
  EXPECT_EQ(metrics.counter("stores_refused"), 7u);
  // The code is compared as the game does, in upper case.
  json lower = p;
  std::string lc = a.code;
  for (char& ch : lc) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  lower["validationCode"] = lc;
  EXPECT_EQ(service.store("email", "anne@sea.ie", lower.dump()).status, 200);
}

// Before the first store the reply is put together from the account: its id, code and language in
// an otherwise new profile, not yet validated. After a store the whole profile comes back, equal
// key for key to what was sent.
TEST_F(Served, AFetchGivesTheLastBackupOrTheAccountAsANewProfile) {
  Reply r = service.registerEmail("Anne", "anne@sea.ie", "IE", "gemquadcd", "de");
  Account a = *storage->byId(r.body["user"]);
  Reply f = service.fetch("email", "anne@sea.ie");
  ASSERT_EQ(f.status, 200);
  EXPECT_EQ(f.body["data"]["KestoId"], a.id);
  EXPECT_EQ(f.body["data"]["validationCode"], a.code);
  EXPECT_EQ(f.body["data"]["validated"], false);
  EXPECT_EQ(f.body["data"]["language"], "de");
  EXPECT_EQ(f.body["data"]["experience"], 0);
  json p = proving(a);
  p["validated"] = true;
  p["experience"] = 777;
  ASSERT_EQ(service.store("email", "anne@sea.ie", p.dump()).status, 200);
  EXPECT_EQ(service.fetch("email", "anne@sea.ie").body["data"], p);
  EXPECT_EQ(service.fetch("email", "nobody@sea.ie").status, 404);
  EXPECT_EQ(service.fetch("fbid", "").status, 404);
}

TEST_F(Served, AnEmailSignUpThatMeetsItsAccountMailsTheCodeAgainAndLeavesTheBackupAsItIs) {
  Reply r = service.registerEmail("Anne", "anne@sea.ie", "IE", "gemquadcd", "en");
  Account a = *storage->byId(r.body["user"]);
  json p = proving(a);
  p["validated"] = true;
  p["experience"] = 900;
  ASSERT_EQ(service.store("email", "anne@sea.ie", p.dump()).status, 200);
  EXPECT_EQ(service.fetch("email", "anne@sea.ie").body["data"], p);
  const std::size_t mailed = inbox.mails.size();

  // A new device signs up with the same e-mail: the code is mailed again, and a fetch still
  // gives the last kept backup untouched (the game holds it until the code is typed).
  Reply again = service.registerEmail("Anne", "anne@sea.ie", "IE", "gemquadcd", "en");
  ASSERT_EQ(again.body["code"], "000000");
  EXPECT_EQ(again.body["user"], a.id);
  ASSERT_EQ(inbox.mails.size(), mailed + 1);
  EXPECT_EQ(inbox.mails.back().code, a.code);
  EXPECT_EQ(service.fetch("email", "anne@sea.ie").body["data"], p);
  // An hour later the answer is the same: the repeated sign-up has not set anything going that
  // replaces the backup with time.
  now += 60 * 60 * 1000;
  EXPECT_EQ(service.fetch("email", "anne@sea.ie").body["data"], p);
}

// There is no mail in this path, so the first reply itself carries the real code. The profile sent
// along becomes the backup, with the account's id and code filled in and marked as validated.
TEST_F(Served, ASocialSignUpKeepsItsProfileAsTheFirstBackup) {
  json mine = defaultProfile();
  mine["FBId"] = "4242";
  mine["maxPoints"] = 3000;
  Reply r = service.registerSocial("4242", "gemquadcd", "en", mine.dump());
  ASSERT_EQ(r.status, 200);
  std::string code = r.body["code"];
  EXPECT_NE(code, "000000");
  json kept = service.fetch("fbid", "4242").body["data"];
  EXPECT_EQ(kept["KestoId"], r.body["user"]);
  EXPECT_EQ(kept["validationCode"], code);
  EXPECT_EQ(kept["validated"], true);
  EXPECT_EQ(kept["maxPoints"], 3000);
  // Signing up again with an empty-handed default profile must not overwrite the backup: the 3000
  // points stay.
  Reply again = service.registerSocial("4242", "gemquadcd", "en", defaultProfile().dump());
  EXPECT_EQ(again.body["code"], "000000");
  EXPECT_EQ(again.body["user"], r.body["user"]);
  EXPECT_EQ(service.fetch("fbid", "4242").body["data"]["maxPoints"], 3000);
  EXPECT_TRUE(inbox.mails.empty());
}

TEST_F(Served, FriendsScoresCarryEachFriendAndThePlayer) {
  std::string me = service.registerSocial("1", "gemquadcd", "en", "").body["user"];
  std::string mary = service.registerSocial("2", "gemquadcd", "en", "").body["user"];
  storage->setProfileDetails(me, "Anne Bonny", "https://pics.example/anne.png");
  storage->setProfileDetails(mary, "Mary Read", "https://pics.example/mary.png");
  Account m = *storage->byId(mary);
  json p = proving(m);
  p["FBId"] = "2";
  p["maxPoints"] = 9000;
  p["level"] = 9;
  ASSERT_EQ(service.store("fbid", "2", p.dump()).status, 200);
  // Before the link the list is an empty array, not an error; an unknown player, by contrast, gets
  // 404.
  EXPECT_EQ(service.friends(me).body["data"], json::array());
  ASSERT_TRUE(storage->link(me, mary));
  Reply r = service.friends(me);
  ASSERT_EQ(r.status, 200);
  // Two sources meet here: name and picture come from the details set on the account, score and
  // level from maxPoints and level in Mary's last backup.
  EXPECT_EQ(r.body["data"], json::parse(R"([{"name":"Mary Read","fbid":"2","picture":"https://pics.example/mary.png",
                                            "score":9000,"level":9}])"));
  EXPECT_EQ(r.body["user"], json::parse(R"({"name":"Anne Bonny","picture":"https://pics.example/anne.png"})"));
  EXPECT_EQ(service.friends("nobody").status, 404);
}

}  // namespace
}  // namespace gq::server
