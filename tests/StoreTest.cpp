// The profile's file store: what it writes, its previous copy, unreadable files kept aside,
// and that no crash or full disk ever leaves it half written.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "data/PlayerData.h"
#include "runtime/BoundedRead.h"
#include "runtime/sdl/FileStore.h"

namespace gq {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs FileStore against real files in a temporary folder made for each test and deleted with it.
// The usual path is set(), which changes the value in memory, then flush(), which reports whether
// it reached disk. The first flush creates the main file, and a later one turns the previous main
// file into the .bak copy, so the tests save twice before they damage anything. The result is then
// read either as raw bytes through TempDir or through a second FileStore, which knows just what is
// on disk. Tests that kill or limit a process do so in a forked child.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/gemquad-store-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  // A missing file reads as an empty string, which json::parse then rejects by throwing.
  std::string read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
  }
};

TEST(FileStore, WritesAReadableJsonObjectAndKeepsThePreviousCopy) {
  TempDir d;
  {
    FileStore s(d.path.string(), "gemquad");
    EXPECT_FALSE(s.get("userPref"));
    s.set("userPref", "{\"lives\":5}");
    ASSERT_TRUE(s.flush());
    s.set("userPref", "{\"lives\":4}");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(s.backup("userPref"), "{\"lives\":5}");
  }
  json main = json::parse(d.read("gemquad.json"));
  // The profile is stored as a string inside the outer object, so its own JSON appears escaped in
  // the file. Comparing the whole object also rules out extra keys.
  EXPECT_EQ(main, json({{"userPref", "{\"lives\":4}"}}));
  EXPECT_EQ(json::parse(d.read("gemquad.json.bak"))["userPref"], "{\"lives\":5}");
  EXPECT_FALSE(fs::exists(d.path / "gemquad.json.tmp"));
  FileStore again(d.path.string(), "gemquad");
  EXPECT_EQ(again.get("userPref"), "{\"lives\":4}");
  EXPECT_EQ(again.backup("userPref"), "{\"lives\":5}");
  EXPECT_EQ(fs::status(d.path / "gemquad.json").permissions() & fs::perms::others_read, fs::perms::none);
}

TEST(FileStore, AnUnreadableFileIsKeptAsideAndNeverBecomesTheBackup) {
  TempDir d;
  {
    FileStore s(d.path.string(), "gemquad");
    s.set("userPref", "good");
    s.flush();
    s.set("userPref", "better");
    s.flush();
  }
  // The temporary stream closes at the end of this statement, so the torn text is on disk before
  // the next store opens it.
  std::ofstream(d.path / "gemquad.json") << "{\"userPref\": \"bet";  // a torn file
  FileStore s(d.path.string(), "gemquad");
  EXPECT_TRUE(s.unreadable());
  EXPECT_FALSE(s.get("userPref"));
  EXPECT_EQ(s.backup("userPref"), "good");
  s.set("userPref", "good");
  ASSERT_TRUE(s.flush());
  int aside = 0;
  for (auto& e : fs::directory_iterator(d.path))
    if (e.path().filename().string().starts_with("gemquad.json.unreadable-")) {
      ++aside;
      std::ifstream in(e.path());
      std::string content((std::istreambuf_iterator<char>(in)), {});
      EXPECT_EQ(content, "{\"userPref\": \"bet");
    }
  EXPECT_EQ(aside, 1);
  // Had the flush rotated the torn main file as usual, this parse would throw.
  EXPECT_EQ(json::parse(d.read("gemquad.json.bak"))["userPref"], "good");
}

// What a fresh start would load: the main copy, else the previous one.
long loadedNumber(const fs::path& dir) {
  FileStore s(dir.string(), "gemquad");
  for (auto v : {s.get("userPref"), s.backup("userPref")}) {
    if (!v) continue;
    json j = json::parse(*v, nullptr, false);
    if (j.is_object() && j.contains("n")) return j["n"].get<long>();
  }
  return -1;
}

TEST(FileStore, AKilledSaveLeavesTheLastAcknowledgedProfileOrTheNextOne) {
  TempDir d;
  std::mt19937 rng(20261223);
  std::printf("seed 20261223\n");
  const std::string pad(3000, 'x');
  long last = 0;  // the last save the child confirmed
  {
    FileStore s(d.path.string(), "gemquad");
    s.set("userPref", json({{"n", 0}, {"pad", pad}}).dump());
    ASSERT_TRUE(s.flush());
  }
  for (int round = 0; round < 300; ++round) {
    // The child sends each number through this pipe once flush() has succeeded. The parent has to
    // close its own write end, or the draining read after the kill would never see end of file.
    int ack[2];
    ASSERT_EQ(::pipe(ack), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ack[0]);
      FileStore s(d.path.string(), "gemquad");
      // Continues from what the previous round left on disk, so the numbers keep rising across
      // rounds.
      long n = loadedNumber(d.path);
      for (;;) {
        ++n;
        s.set("userPref", json({{"n", n}, {"pad", pad}}).dump());
        // _exit skips destructors, so the child doesn't delete the folder it shares with the
        // parent.
        if (!s.flush()) ::_exit(3);
        if (::write(ack[1], &n, sizeof n) != sizeof n) ::_exit(4);
      }
    }
    ::close(ack[1]);
    // Let it confirm a few saves, then kill it wherever it is.
    int wanted = std::uniform_int_distribution<int>(0, 3)(rng);
    long n = 0;
    for (int got = 0; got < wanted && ::read(ack[0], &n, sizeof n) == sizeof n; ++got) last = n;
    ::kill(child, SIGKILL);
    // Waiting for the child to be gone means nothing is still writing when the folder is read
    // below.
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(ack[0], &n, sizeof n) == sizeof n) last = n;  // confirmations already sent
    ::close(ack[0]);
    long loaded = loadedNumber(d.path);
    // With 7 confirmed, a kill during the next save may leave 7 or 8, and a kill between the flush
    // and the pipe write leaves 8. Anything else is a lost or damaged save.
    ASSERT_TRUE(loaded == last || loaded == last + 1) << "round " << round << ": loaded " << loaded << ", last saved " << last;
    // An unconfirmed save that did land becomes the new base. If 8 landed while last stayed at 7,
    // the next child would start with 9, which the check would refuse.
    last = loaded;
  }
}

TEST(FileStore, AFullDiskLeavesThePreviousFileByteForByte) {
  TempDir d;
  {
    FileStore s(d.path.string(), "gemquad");
    s.set("userPref", "{\"lives\":5}");
    ASSERT_TRUE(s.flush());
    s.set("userPref", "{\"lives\":4}");
    ASSERT_TRUE(s.flush());
  }
  const std::string before = d.read("gemquad.json"), beforeBak = d.read("gemquad.json.bak");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A disk with room for 200 bytes more: writing beyond it fails.
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit applies to the size of a file the process writes, and with SIGXFSZ ignored the
    // write returns an error instead of killing it. Setting it in a child leaves the test process
    // unrestricted.
    rlimit lim{200, 200};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    FileStore s(d.path.string(), "gemquad");
    s.set("userPref", std::string(5000, 'y'));
    bool ok = s.flush();
    // After a failed flush the new value must still be in memory, so that a later flush can try
    // again.
    bool kept = s.get("userPref") == std::string(5000, 'y');
    ::_exit(!ok && kept ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was reported as done";
  EXPECT_EQ(d.read("gemquad.json"), before);
  EXPECT_EQ(d.read("gemquad.json.bak"), beforeBak);
  EXPECT_FALSE(fs::exists(d.path / "gemquad.json.tmp"));
}

// A main file of hundreds of MB, or nested too deeply, is read no further than the cap: it is
// treated as unreadable, kept aside at the next save, and never becomes the backup.
TEST(FileStore, AStoreFileTooLargeOrTooDeepIsKeptAsideAndTheBackupStays) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> write;
  } cases[] = {
      {"300 MB", [](const fs::path& p) {
         std::ofstream(p) << "{\"userPref\": \"x";
         // The file grows to 300 × 1,048,576 bytes, the added part reading as zeros.
         fs::resize_file(p, 300u << 20);  // sparse: no disk is spent
       }},
      {"just over the cap", [](const fs::path& p) {
         // The value alone fills the cap and the JSON around it adds 15 bytes, so this well-formed
         // file fails on size alone.
         std::ofstream(p) << json({{"userPref", std::string(kMaxStoreFileBytes, 'z')}}).dump();
       }},
      {"nested 100000 deep", [](const fs::path& p) {
         // The brackets balance and userPref comes first, yet get() must return nothing rather
         // than "bad".
         std::ofstream(p) << "{\"userPref\": \"bad\", \"x\": " << std::string(100000, '[') << std::string(100000, ']')
                          << "}";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    {
      FileStore s(d.path.string(), "gemquad");
      s.set("userPref", "good");
      s.flush();
      s.set("userPref", "better");
      s.flush();
    }
    c.write(d.path / "gemquad.json");
    const std::string bak = d.read("gemquad.json.bak");
    FileStore s(d.path.string(), "gemquad");
    EXPECT_TRUE(s.unreadable());
    EXPECT_FALSE(s.get("userPref"));
    EXPECT_EQ(s.backup("userPref"), "good");
    s.set("userPref", "good");
    ASSERT_TRUE(s.flush());
    EXPECT_EQ(d.read("gemquad.json.bak"), bak);
    int aside = 0;
    for (auto& e : fs::directory_iterator(d.path)) aside += e.path().filename().string().starts_with("gemquad.json.unreadable-");
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(FileStore(d.path.string(), "gemquad").get("userPref"), "good");
  }
}

// A store file that reads as a store but holds a profile the game refuses (nested 100000
// deep): the profile's backup stands in, and the refused file never becomes the backup.
TEST(FileStore, AProfileTheGameRefusesNeverBecomesTheBackup) {
  TempDir d;
  json good = PlayerData::defaults();
  good["experience"] = 77;
  {
    FileStore s(d.path.string(), "gemquad");
    s.set("userPref", good.dump());
    s.flush();
    s.set("userPref", good.dump());
    s.flush();
  }
  // The nesting sits inside a string value, so the outer file stays flat and unreadable() is
  // false. Experience 5 here against 77 in the backup shows which copy was loaded.
  const std::string deep = "{\"experience\": 5, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::ofstream(d.path / "gemquad.json") << json({{"userPref", deep}}).dump();
  const std::string bak = d.read("gemquad.json.bak");
  {
    FileStore s(d.path.string(), "gemquad");
    EXPECT_FALSE(s.unreadable());
    PlayerData profile(s);
    EXPECT_EQ(profile.experience(), 77u);
    EXPECT_TRUE(profile.saveData(false));
  }
  EXPECT_EQ(d.read("gemquad.json.bak"), bak);
  FileStore again(d.path.string(), "gemquad");
  EXPECT_EQ(json::parse(*again.get("userPref"))["experience"], 77);
  EXPECT_EQ(json::parse(*again.backup("userPref"))["experience"], 77);
}

TEST(FileStore, AFolderThatVanishesIsMadeAgainAndTheSaveGoesThrough) {
  // The empty depth removes the store's folder itself; the other removes its parent too, so two
  // levels must be created again.
  for (const char* depth : {"", "/prefs/gemquad"}) {
    TempDir d;
    const fs::path folder = d.path.string() + depth;
    FileStore s(folder.string(), "gemquad");
    s.set("userPref", "{\"lives\":5}");
    ASSERT_TRUE(s.flush());
    fs::remove_all(depth[0] ? d.path / "prefs" : d.path);
    ASSERT_FALSE(fs::exists(folder));
    s.set("userPref", "{\"lives\":4}");
    EXPECT_TRUE(s.flush()) << depth;
    EXPECT_EQ(json::parse(d.read(std::string(depth[0] ? "prefs/gemquad/" : "") + "gemquad.json")),
              json({{"userPref", "{\"lives\":4}"}}))
        << depth;
    EXPECT_FALSE(s.backup("userPref")) << "the previous copy went with the folder";
    FileStore again(folder.string(), "gemquad");
    EXPECT_EQ(again.get("userPref"), "{\"lives\":4}");
  }
}

TEST(FileStore, AReadOnlyFolderFailsCalmly) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir d;
  FileStore s(d.path.string(), "gemquad");
  // The folder can still be listed and entered, but no file can be created in it.
  fs::permissions(d.path, fs::perms::owner_read | fs::perms::owner_exec);
  s.set("userPref", "x");
  EXPECT_FALSE(s.flush());
  // Gives write permission back before TempDir's destructor has to remove the contents.
  fs::permissions(d.path, fs::perms::owner_all);
}

}  // namespace
}  // namespace gq
