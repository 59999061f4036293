// Settings from a file: the values, the defaults, and warnings for what is wrong.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace gq
