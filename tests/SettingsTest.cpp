// Settings from a file: the values, the defaults, and warnings for what is wrong.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/Address.h"
#include "runtime/BoundedRead.h"
#include "runtime/Settings.h"

namespace gq {
namespace {

TEST(Settings, ReadsEveryKeyAndWarnsAboutUnknownOnes) {
  std::vector<std::string> w;
  Settings s = Settings::parse(R"({"serverBase": "https://play.example.org", "socialAppId": "123",
      "iconPictureUrl": "https://x/i.png", "socialPageUrl": "https://x/p", "adPublisherId": "pub-1",
      "billingPublicKey": "KEY", "sandbox": {"social": {"login": "succeed"}}, "colour": "blue"})",
                               w);
  EXPECT_EQ(s.serverBase, "https://play.example.org");
  EXPECT_EQ(s.socialAppId, "123");
  EXPECT_EQ(s.billingPublicKey, "KEY");
  // The sandbox part is kept as a JSON tree, so nested values are read by key.
  EXPECT_EQ(s.sandbox["social"]["login"], "succeed");
  // "colour" is the one key not recognised, so there is a single warning, and it names the key.
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NE(w[0].find("colour"), std::string::npos);
}

TEST(Settings, AMissingOrBrokenFileGivesTheDefaultsAndOneWarning) {
  std::vector<std::string> w;
  Settings s = Settings::load("/nonexistent/settings.json", w);
  EXPECT_EQ(s.serverBase, "https://games.example.com");
  EXPECT_TRUE(s.billingPublicKey.empty());
  EXPECT_EQ(w.size(), 1u);
  // Emptying the list between calls lets each count stand for one call alone.
  w.clear();
  Settings t = Settings::parse("{\"serverBase\": ", w);
  EXPECT_EQ(t.serverBase, "https://games.example.com");
  EXPECT_EQ(w.size(), 1u);
  w.clear();
  // Both keys are known but have the wrong type, a number for a string and an array for an object.
  // Each gives its own warning, hence two, and the address keeps its default.
  Settings u = Settings::parse("{\"serverBase\": 5, \"sandbox\": []}", w);
  EXPECT_EQ(u.serverBase, "https://games.example.com");
  EXPECT_EQ(w.size(), 2u);
}

// Settings too deep, too large or without an end are refused as a broken file is.
TEST(Settings, AFileTooDeepTooLargeOrEndlessGivesTheDefaultsAndOneWarning) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("gemquad-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string deep = R"({"serverBase": "https://x.example.org", "sandbox": {"a": )" + std::string(100000, '[') +
                           std::string(100000, ']') + "}}";
  const std::string large = R"({"serverBase": "https://x.example.org", "socialAppId": ")" +
                            std::string(kMaxSettingsBytes, '1') + "\"}";
  std::ofstream(dir / "deep.json") << deep;
  std::ofstream(dir / "large.json") << large;
  struct Case {
    std::string file;
    const char* warning;
  } cases[] = {
      {(dir / "deep.json").string(), "nested deeper than 64 levels"},
      {(dir / "large.json").string(), "larger than 262144 bytes"},
      {"/dev/zero", "larger than 262144 bytes"},
      {dir.string(), "a folder"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> w;
    Settings s = Settings::load(c.file, w);
    EXPECT_EQ(s.serverBase, "https://games.example.com") << c.file;
    EXPECT_TRUE(s.socialAppId.empty()) << c.file;
    EXPECT_TRUE(s.sandbox.empty()) << c.file;
    ASSERT_EQ(w.size(), 1u) << c.file;
    EXPECT_NE(w[0].find(c.warning), std::string::npos) << w[0];
    EXPECT_NE(w[0].find("using the default settings"), std::string::npos) << w[0];
  }
  std::vector<std::string> w;
  EXPECT_EQ(Settings::parse(deep, w).serverBase, "https://games.example.com");
  fs::remove_all(dir);
}

// The game server's address: https anywhere, plain http only to this machine, never a user or
// a password; anything else is refused with a warning and the default stands.
TEST(Settings, TheServerBaseMustBeASafeAddress) {
  struct Case {
    const char* base;
    bool taken;
    const char* warning;
  } cases[] = {
      {"https://play.example.org", true, nullptr},
      {"HTTPS://Play.Example.org:8443/api", true, nullptr},
      {"http://127.0.0.1:8080", true, nullptr},
      {"http://127.3.2.1", true, nullptr},
      {"http://localhost:5000/", true, nullptr},
      {"http://[::1]:5000", true, nullptr},
      {"http://play.example.org", false, "plain http"},
      {"http://127.0.0.1.example.org", false, "plain http"},
      {"http://128.0.0.1", false, "plain http"},
      {"http://10.0.0.2:8080", false, "plain http"},
      {"https://user:secret@play.example.org", false, "user name or a password"},
      {"https://user@play.example.org", false, "user name or a password"},
      {"http://127.0.0.1@evil.example.org", false, "user name or a password"},
      {"ftp://play.example.org", false, "must be an https address"},
      {"https://play.example.org/?x=1", false, "query"},
      {"https://play.example.org#top", false, "query"},
      {"play.example.org", false, "not a web address"},
      {"https://", false, "not a web address"},
      {"https://play example.org", false, "not a web address"},
      {"https://play.example.org:99999", false, "not a web address"},
      {"https://play.example.org\\@evil", false, "not a web address"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> w;
    Settings s = Settings::parse(nlohmann::json{{"serverBase", c.base}}.dump(), w);
    EXPECT_EQ(s.serverBase, c.taken ? c.base : "https://games.example.com") << c.base;
    EXPECT_EQ(w.size(), c.taken ? 0u : 1u) << c.base;
    if (!c.taken && !w.empty()) {
      EXPECT_NE(w[0].find(c.warning), std::string::npos) << w[0];
      EXPECT_NE(w[0].find("serverBase"), std::string::npos) << w[0];
    }
  }
}

TEST(Settings, LoopbackHosts) {
  for (const char* h : {"localhost", "127.0.0.1", "127.255.255.254", "::1"}) EXPECT_TRUE(isLoopback(h)) << h;
  for (const char* h : {"", "127.0.0", "127.0.0.1.5", "127.0.0.256", "1127.0.0.1", "localhost.example.org", "::2",
                        "example.org", "0.0.0.0"})
    EXPECT_FALSE(isLoopback(h)) << h;
}

}  // namespace
}  // namespace gq
