// One suite for both stores: every test runs on SQLite in a temporary file and on PostgreSQL
// in a cluster the tests start themselves. PostgreSQL missing is a failure, never a skip.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "Harness.h"
#include "server/Schema.h"
#include "server/Storage.h"

namespace gq::server {
namespace {

using test::PgCluster;
using test::TempDir;

// Runs one set of storage expectations against each backend named by the test parameter. SetUp
// turns the parameter into a URL and opens a store on it, and the tests work on that store through
// s(), so whatever they expect has to hold for both backends. GoogleTest builds a new fixture for
// every test, so accounts made in one are not meant to show up in another. Two tests share the
// single store between threads. The plain test at the end needs no fixture and checks the URLs
// that openStorage refuses.
class StorageTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "sqlite") {
      // The slash binds tighter than the plus, so the file path is formed first and the scheme
      // goes in front of it.
      url_ = "sqlite://" + dir_ / "gq.db";
    } else {
      std::string why;
      PgCluster* pg = PgCluster::shared(why);
      // A fatal failure here leaves SetUp early, and GoogleTest then skips the test body, so s()
      // is not called on an empty store_.
      ASSERT_NE(pg, nullptr) << why;
      url_ = pg->newDatabase();
    }
    store_ = openStorage(url_, 4);
  }
  Storage& s() { return *store_; }

  // The name is derived from the id ("a1" gives "Name a1"), so a test can tell whose draft was
  // stored. An empty email or fbid means the account has no key of that kind.
  static Account draft(const std::string& id, const std::string& email, const std::string& fbid = "") {
    Account a;
    a.id = id;
    a.email = email;
    a.fbid = fbid;
    a.name = "Name " + id;
    a.country = "IE";
    a.lang = "en";
    a.code = "ACDEFG";
    a.createdMs = 1000;
    return a;
  }

  // Members are destroyed in reverse order, so store_ goes before the directory that holds its
  // SQLite file.
  TempDir dir_;
  std::string url_;
  std::unique_ptr<Storage> store_;
};

TEST_P(StorageTest, OpensAtTheLatestSchemaAndReopensWithoutMigratingAgain) {
  EXPECT_EQ(s().schemaVersion(), latestSchemaVersion());
  EXPECT_TRUE(s().ping());
  ASSERT_TRUE(s().createByEmail(draft("a1", "anne@sea.ie")).created);
  // The first store is gone before the second opens, so the account found below must come from the
  // database and not from memory.
  store_.reset();
  store_ = openStorage(url_, 2);
  EXPECT_EQ(s().schemaVersion(), latestSchemaVersion());
  EXPECT_TRUE(s().byId("a1"));
}

TEST_P(StorageTest, AKeyHoldsOneAccountAndTheSecondDraftMeetsTheFirst) {
  auto first = s().createByEmail(draft("a1", "anne@sea.ie"));
  EXPECT_TRUE(first.created);
  EXPECT_EQ(first.account.name, "Name a1");
  auto again = s().createByEmail(draft("a2", "anne@sea.ie"));
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.account.id, "a1");
  EXPECT_FALSE(s().byId("a2"));

  auto social = s().createBySocial(draft("f1", "", "4242"), std::nullopt);
  EXPECT_TRUE(social.created);
  EXPECT_FALSE(s().createBySocial(draft("f2", "", "4242"), std::nullopt).created);
  // Empty e-mails and social ids never clash with each other.
  EXPECT_TRUE(s().createBySocial(draft("f3", "", "777"), std::nullopt).created);
  EXPECT_EQ(s().byFbid("4242")->id, "f1");
  EXPECT_EQ(s().byEmail("anne@sea.ie")->id, "a1");
  EXPECT_FALSE(s().byEmail(""));
  EXPECT_FALSE(s().byFbid(""));
  // a1, f1 and f3 remain; a2 and f2 met existing accounts and added nothing.
  EXPECT_EQ(s().list(0, 10).size(), 3u);
  EXPECT_EQ(s().list(1, 1).size(), 1u);
}

TEST_P(StorageTest, RacingDraftsForOneKeyEndWithOneAccount) {
  std::atomic<int> made{0};
  std::vector<std::thread> threads;
  std::set<std::string> seen;
  std::mutex m;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      // The ids differ while the e-mail is the same, so the returned id shows which draft won. One
      // distinct id in the set means the losers were handed the winner's account.
      auto r = s().createByEmail(draft("r" + std::to_string(i), "race@sea.ie"));
      if (r.created) ++made;
      std::lock_guard<std::mutex> l(m);
      seen.insert(r.account.id);
    });
  // After the joins no thread touches the set, so it is read without the lock.
  for (auto& t : threads) t.join();
  EXPECT_EQ(made.load(), 1);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_P(StorageTest, ABackupIsReplacedWholeAndOnlyForAnAccount) {
  ASSERT_TRUE(s().createByEmail(draft("a1", "anne@sea.ie")).created);
  EXPECT_FALSE(s().backup("a1"));
  EXPECT_TRUE(s().putBackup("a1", {R"({"lives":3})", 100, 2, 5}));
  // This score is above 2147483647, the most a signed 32-bit column could hold.
  EXPECT_TRUE(s().putBackup("a1", {R"({"lives":4})", 4000000000u, 9, 6}));
  auto b = s().backup("a1");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->profile, R"({"lives":4})");
  EXPECT_EQ(b->maxPoints, 4000000000u);  // the whole unsigned range
  EXPECT_EQ(b->level, 9u);
  EXPECT_EQ(b->updatedMs, 6);
  EXPECT_FALSE(s().putBackup("nobody", {R"({})", 0, 1, 0}));
  EXPECT_FALSE(s().backup("nobody"));
}

TEST_P(StorageTest, ASocialAccountCanStartWithItsFirstBackup) {
  auto r = s().createBySocial(draft("f1", "", "4242"), Backup{R"({"lives":20})", 50, 3, 7});
  ASSERT_TRUE(r.created);
  EXPECT_EQ(s().backup("f1")->profile, R"({"lives":20})");
  // Meeting the account leaves its backup alone.
  EXPECT_FALSE(s().createBySocial(draft("f2", "", "4242"), Backup{R"({"lives":1})", 0, 1, 8}).created);
  EXPECT_EQ(s().backup("f1")->profile, R"({"lives":20})");
}

TEST_P(StorageTest, FriendsGoBothWaysWithTheirBestScoresFirst) {
  for (auto [id, fb] : {std::pair{"me", "1"}, {"mary", "2"}, {"calico", "3"}, {"jack", "4"}})
    ASSERT_TRUE(s().createBySocial(draft(id, "", fb), std::nullopt).created);
  s().setProfileDetails("mary", "Mary Read", "https://pics.example/mary.png");
  ASSERT_TRUE(s().putBackup("mary", {"{}", 9000, 9, 1}));
  ASSERT_TRUE(s().putBackup("calico", {"{}", 300, 2, 1}));
  EXPECT_TRUE(s().link("me", "mary"));
  // Linked from the other side on purpose: calico must still appear among the friends of "me".
  EXPECT_TRUE(s().link("calico", "me"));
  EXPECT_TRUE(s().link("me", "jack"));
  EXPECT_TRUE(s().link("me", "mary"));  // twice changes nothing
  EXPECT_FALSE(s().link("me", "me"));
  EXPECT_FALSE(s().link("me", "nobody"));

  auto rows = s().friends("me", 10);
  // Four accepted calls make three friends, because mary was linked twice.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Mary Read");
  EXPECT_EQ(rows[0].fbid, "2");
  EXPECT_EQ(rows[0].picture, "https://pics.example/mary.png");
  EXPECT_EQ(rows[0].score, 9000u);
  EXPECT_EQ(rows[0].level, 9u);
  EXPECT_EQ(rows[1].score, 300u);
  // No backup yet: no score, level 1.
  EXPECT_EQ(rows[2].fbid, "4");
  EXPECT_EQ(rows[2].score, 0u);
  EXPECT_EQ(rows[2].level, 1u);
  EXPECT_EQ(s().friends("me", 2).size(), 2u);
  EXPECT_EQ(s().friends("mary", 10).size(), 1u);
  // Ids come back in alphabetical order, unlike friends(), which puts the best score first.
  EXPECT_EQ(s().friendIds("me"), (std::vector<std::string>{"calico", "jack", "mary"}));

  // The link was made as ("me", "mary") and is removed with the ends swapped; the second call
  // finds nothing and returns false.
  EXPECT_TRUE(s().unlink("mary", "me"));
  EXPECT_FALSE(s().unlink("mary", "me"));
  EXPECT_EQ(s().friends("me", 10).size(), 2u);
  EXPECT_TRUE(s().friends("mary", 10).empty());
}

TEST_P(StorageTest, RemovingAnAccountTakesItsBackupAndLinksWithIt) {
  ASSERT_TRUE(s().createBySocial(draft("me", "", "1"), Backup{"{}", 1, 1, 1}).created);
  ASSERT_TRUE(s().createBySocial(draft("mary", "", "2"), std::nullopt).created);
  ASSERT_TRUE(s().link("me", "mary"));
  EXPECT_TRUE(s().remove("me"));
  EXPECT_FALSE(s().remove("me"));
  EXPECT_FALSE(s().byId("me"));
  EXPECT_FALSE(s().backup("me"));
  // Checked from the survivor's side, where a leftover link would show.
  EXPECT_TRUE(s().friends("mary", 10).empty());
  // The key is free again.
  EXPECT_TRUE(s().createBySocial(draft("me2", "", "1"), std::nullopt).created);
}

TEST_P(StorageTest, ConcurrentWritersAndReadersKeepEveryAcknowledgedBackup) {
  constexpr int kAccounts = 8, kWrites = 40;
  for (int i = 0; i < kAccounts; ++i)
    ASSERT_TRUE(s().createByEmail(draft("c" + std::to_string(i), "c" + std::to_string(i) + "@sea.ie")).created);
  std::vector<std::thread> threads;
  for (int i = 0; i < kAccounts; ++i)
    threads.emplace_back([&, i] {
      std::string id = "c" + std::to_string(i);
      for (int w = 1; w <= kWrites; ++w) {
        // Each thread writes only its own account, with w rising, so the last write is known (40)
        // however the threads interleave.
        s().putBackup(id, {"{\"lives\":" + std::to_string(w) + "}", static_cast<std::uint32_t>(w), 1, w});
        s().backup(id);
        s().friends(id, 10);
      }
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kAccounts; ++i) EXPECT_EQ(s().backup("c" + std::to_string(i))->maxPoints, unsigned(kWrites));
}

// The parameter doubles as the test name's suffix, so a new value may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Both, StorageTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(StorageUrl, NamesWhatIsWrong) {
  // A try block instead of EXPECT_THROW lets the message be checked too; another exception type
  // would escape and fail the test.
  for (const char* bad : {"sqlite://relative.db", "sqlite:///tmp/x.db?synchronous=off", "mysql://x", ""}) {
    try {
      openStorage(bad, 1);
      ADD_FAILURE() << bad << " was taken";
    } catch (const StorageError& e) {
      EXPECT_NE(std::string(e.what()), "") << bad;
    }
  }
  // Here the URL has an accepted form, but the folder is missing, so the failure comes from
  // opening the file and must still arrive as StorageError.
  EXPECT_THROW(openStorage("sqlite:///nonexistent-folder/x/y.db", 1), StorageError);
}

}  // namespace
}  // namespace gq::server
