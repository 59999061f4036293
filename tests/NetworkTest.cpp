// Online or not, from the list of network interfaces.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "network/INetworkInfo.h"

namespace gq {
namespace {

// Works out whether the device is online from a list of interface names and states, written as
// text such as "en0:up,lo:up". A checker is picked by the system's name and holds no result until
// getNetworkInfo has run, so each test calls that before it reads the flags. The root repeats the
// check on the game clock, and the last test covers the text format itself.
struct NetCase {
  const char* interfaces;
  bool wifi, mobile;
};

class AndroidNetwork : public ::testing::TestWithParam<NetCase> {};

TEST_P(AndroidNetwork, NamesAndStatesDecide) {
  FixedInterfaces ifs;
  ASSERT_TRUE(ifs.parse(GetParam().interfaces));
  NetworkInfoAndroid n(ifs);
  EXPECT_FALSE(n.hasWIFI());
  n.getNetworkInfo();
  EXPECT_EQ(n.hasWIFI(), GetParam().wifi) << GetParam().interfaces;
  EXPECT_EQ(n.hasMobile(), GetParam().mobile) << GetParam().interfaces;
}

// Upper or lower case makes no difference, a name can count as both kinds, and an interface that
// is down counts for nothing. The name generator is there because test names may not contain
// characters such as colons.
INSTANTIATE_TEST_SUITE_P(Interfaces, AndroidNetwork,
                         ::testing::Values(NetCase{"", false, false}, NetCase{"en0:down,wlan0:down", false, false},
                                           NetCase{"en1:up", true, false}, NetCase{"WIFI0:up", true, false},
                                           NetCase{"pdp_ip2:up", false, true}, NetCase{"pdp_ip3:up", false, false},
                                           NetCase{"rmnet_mobile0:up", false, true},
                                           NetCase{"mobile-wifi:up", true, true}, NetCase{"eth0:up,lo:up", false, false}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Network, TheVariantFollowsTheSystemAndIPhonesCountAsOffline) {
  // The same list serves both phone systems, so the different answers can come only from the
  // system name.
  FixedInterfaces ifs;
  ifs.parse("en0:up,pdp_ip0:up");
  auto ios = makeNetworkInfo("iPhone OS 5.1", ifs);
  ios->getNetworkInfo();
  EXPECT_FALSE(ios->hasWIFI() || ios->hasMobile());
  auto android = makeNetworkInfo("Android Linux 3.0", ifs);
  android->getNetworkInfo();
  EXPECT_TRUE(android->hasWIFI() && android->hasMobile());
  // A desktop: any active interface but the loopback.
  FixedInterfaces desk;
  desk.parse("lo:up,enp3s0:down");
  auto d = makeNetworkInfo("Linux", desk);
  d->getNetworkInfo();
  EXPECT_FALSE(d->hasWIFI());
  desk.parse("lo:up,enp3s0:up");
  auto d2 = makeNetworkInfo("Linux", desk);
  d2->getNetworkInfo();
  // On a desktop, a wired interface is also reported through hasWIFI.
  EXPECT_TRUE(d2->hasWIFI());
}

TEST(Network, TheRootChecksAtStartAndEvery30SecondsWithAFreshObject) {
  test::Game g;
  g.root->start();
  EXPECT_FALSE(g.root->hasNet);
  g.interfaces.parse("eth0:up");
  g.scheduler.advance(29000);
  EXPECT_FALSE(g.root->hasNet);  // a change shows at the next tick
  // The clock now stands at 30.1 s, just past the first repeat. The later step of 30 s takes it to
  // 60.1 s, past the second.
  g.scheduler.advance(1100);
  EXPECT_TRUE(g.root->hasNet);
  g.interfaces.parse("eth0:down");
  g.scheduler.advance(30000);
  EXPECT_FALSE(g.root->hasNet);  // no flag survives from an earlier check
}

TEST(Network, TheTextFormOfAListIsCheckedStrictly) {
  FixedInterfaces ifs;
  EXPECT_TRUE(ifs.parse("wifi0:up,pdp_ip3:down"));
  ASSERT_EQ(ifs.list().size(), 2u);
  EXPECT_EQ(ifs.list()[1].name, "pdp_ip3");
  EXPECT_FALSE(ifs.list()[1].active);
  EXPECT_FALSE(ifs.parse("wifi0"));
  // A state must be "up" or "down"; the text before this one fails because it has no state at all.
  EXPECT_FALSE(ifs.parse("wifi0:maybe"));
  EXPECT_EQ(ifs.list().size(), 2u);  // unchanged by a bad text
}

}  // namespace
}  // namespace gq
