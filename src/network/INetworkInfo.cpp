/*
 * Sorts active network interfaces into Wi-Fi and mobile by their names, with a variant chosen from
 * the system's description. The scans only ever set the flags, so getNetworkInfo() must run before
 * the answers are read.
 */
#include "network/INetworkInfo.h"

#include <algorithm>
#include <cctype>

#include "util/Text.h"

namespace gq {

void NetworkInfoAndroid::getNetworkInfo() {
  for (const NetInterface& n : ifs_.list()) {
    if (!n.active) continue;
    std::string name = lowercase(n.name);
    // Whole names are compared as given, "wif" in the lower-case copy: "WiFi0" matches, "EN0" does
    // not.
    if (n.name == "en0" || n.name == "en1" || name.find("wif") != std::string::npos) enWifi = true;
    if (n.name == "pdp_ip0" || n.name == "pdp_ip1" || n.name == "pdp_ip2" || name.find("mobile") != std::string::npos)
      enMobile = true;
  }
}

namespace {
// "lo", "lo0": the machine talking to itself.
bool loopback(const std::string& name) {
  // Only a prefix at position 0 counts. "lowpan0" then fails on the "w", while "lo" has nothing
  // left to check and passes.
  if (name.rfind("lo", 0) != 0) return false;
  return std::all_of(name.begin() + 2, name.end(), [](unsigned char c) { return std::isdigit(c); });
}
}  // namespace

void NetworkInfoDesktop::getNetworkInfo() {
  for (const NetInterface& n : ifs_.list())
    if (n.active && !loopback(n.name)) enWifi = true;
}

std::unique_ptr<INetworkInfo> makeNetworkInfo(const std::string& os, NetworkInterfaces& ifs) {
  if (os.find("iPhone") != std::string::npos) return std::make_unique<NetworkInfoIOS>();
  if (os.find("Android") != std::string::npos) return std::make_unique<NetworkInfoAndroid>(ifs);
  return std::make_unique<NetworkInfoDesktop>(ifs);
}

}  // namespace gq
