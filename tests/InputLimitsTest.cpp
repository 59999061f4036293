// What the profile takes in from outside, bounded: a stored profile or a server's record that
// is nested too deeply or is too large is refused as an unreadable one is, and whatever is
// taken can be written back and read again.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/PlayerData.h"
#include "runtime/BoundedRead.h"

namespace gq {
namespace {

using nlohmann::json;
using test::Services;

// "[[[...1...]]]", `depth` levels.
std::string nested(std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

json record(unsigned experience, const char* kestoId = "K1") {
  json r = PlayerData::defaults();
  r["experience"] = experience;
  r["KestoId"] = kestoId;
  return r;
}
// A record whose text nests `depth` levels in all (the record itself is one).
std::string deepRecord(unsigned experience, std::size_t depth) {
  std::string r = record(experience).dump();
  r.pop_back();
  return r + ",\"extra\":" + nested(depth - 1) + "}";
}
// A record whose text is about `bytes` long.
std::string largeRecord(unsigned experience, std::size_t bytes) {
  json r = record(experience);
  r["extra"] = std::string(bytes, 'x');
  return r.dump();
}

struct Start : Services {
  std::unique_ptr<Gemquad> root;
  void go() { root = std::make_unique<Gemquad>(*platform); }
  PlayerData& profile() { return *root->playerData; }
};

TEST(ProfileLimits, AStoredProfileTooDeepOrTooLargeIsSetAsideAndTheBackupStandsIn) {
  struct Case {
    const char* what;
    std::string main, backup;
    unsigned experience;  // what the game starts with (0: a new profile)
  } cases[] = {
      {"deep main, good backup", deepRecord(5, 100000), record(77).dump(), 77},
      {"large main, good backup", largeRecord(5, kMaxProfileBytes), record(77).dump(), 77},
      {"deep main and backup", nested(100000), deepRecord(7, 100000), 0},
      {"large main and backup", largeRecord(5, 2 * kMaxProfileBytes), largeRecord(7, kMaxProfileBytes), 0},
  };
  for (const Case& c : cases) {
    Start s;
    s.store.set("userPref", c.main);
    s.store.previous["userPref"] = c.backup;
    s.go();
    EXPECT_EQ(s.store.setAsideCount, 1) << c.what;
    EXPECT_EQ(s.profile().experience(), c.experience) << c.what;
    if (c.experience == 0) EXPECT_EQ(s.profile().record(), PlayerData::defaults()) << c.what;
    // What the game holds is written back whole.
    EXPECT_TRUE(s.profile().saveData(false)) << c.what;
    EXPECT_EQ(json::parse(s.store.flushed.at("userPref"))["experience"], c.experience) << c.what;
  }
}

TEST(ProfileLimits, AProfileAtTheLimitsIsTakenAndReadBackAfterASave) {
  for (const std::string& text : {deepRecord(5, kMaxJsonDepth), largeRecord(5, kMaxProfileBytes - 2000)}) {
    Start s;
    s.store.set("userPref", text);
    s.go();
    EXPECT_EQ(s.store.setAsideCount, 0);
    EXPECT_EQ(s.profile().experience(), 5u);
    s.profile().saveData(false);
    Start again;
    again.store.set("userPref", s.store.flushed.at("userPref"));
    again.go();
    EXPECT_EQ(again.store.setAsideCount, 0);
    EXPECT_EQ(again.profile().record(), s.profile().record());
  }
}

// The server's copy, fetched at start-up: a record the game could not store, or a reply too
// deep or too large to read, changes nothing.
TEST(ProfileLimits, AServerReplyTooDeepOrTooLargeChangesNothing) {
  auto reply = [](const std::string& data) { return "{\"success\":true,\"data\":" + data + "}"; };
  struct Case {
    const char* what;
    std::string reply;
    bool taken;
  } cases[] = {
      {"record nested 100000 deep", reply(deepRecord(900, 100000)), false},
      {"reply nested 100000 deep", "{\"success\":true,\"data\":" + record(900).dump() + ",\"x\":" + nested(100000) + "}",
       false},
      {"record over the profile's cap", reply(largeRecord(900, kMaxProfileBytes)), false},
      {"reply over the reply's cap", reply(record(900).dump()) + std::string(kMaxReplyBytes, ' '), false},
      {"record at the deepest a reply can hold", reply(deepRecord(900, kMaxJsonDepth - 1)), true},
  };
  for (bool replace : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (replace ? ", replace mode" : ""));
      Start s;
      s.store.set("userPref", record(100).dump());
      s.interfaces.set({{"eth0", true}});
      s.go();
      ASSERT_EQ(s.http.pending().size(), 1u);
      s.profile().replaceMode = replace;
      json before = s.profile().record();
      s.http.reply(s.http.pending()[0].id, c.reply);
      s.scheduler.advance(10);
      EXPECT_EQ(s.profile().experience(), c.taken ? 900u : 100u);
      if (!c.taken) EXPECT_EQ(s.profile().record(), before);
      EXPECT_EQ(s.profile().replaceMode, replace && !c.taken);
      // Taken or not, the profile is written and read back whole.
      s.profile().saveData(false);
      Start again;
      again.store.set("userPref", s.store.flushed.at("userPref"));
      again.go();
      EXPECT_EQ(again.store.setAsideCount, 0);
      EXPECT_EQ(again.profile().record(), s.profile().record());
    }
  }
}

TEST(ProfileLimits, SetDataRefusesTextTooDeepOrTooLarge) {
  Start s;
  s.go();
  json before = s.profile().record();
  for (const std::string& text : {deepRecord(9, 100000), nested(100000), largeRecord(9, kMaxProfileBytes)}) {
    s.profile().setData(text);
    EXPECT_EQ(s.profile().record(), before);
  }
  s.profile().setData(deepRecord(9, kMaxJsonDepth));
  EXPECT_EQ(s.profile().experience(), 9u);
}

}  // namespace
}  // namespace gq
