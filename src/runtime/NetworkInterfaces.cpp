/*
 * Parses a comma-separated list such as "eth0:up,wlan0:down" into interface states.
 */
#include "runtime/NetworkInterfaces.h"

#include <sstream>

namespace gq {

bool FixedInterfaces::parse(const std::string& text) {
  std::vector<NetInterface> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (item.empty()) continue;
    // The last colon splits the item, so a name may itself contain colons.
    auto colon = item.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string state = item.substr(colon + 1);
    if (state != "up" && state != "down") return false;
    out.push_back({item.substr(0, colon), state == "up"});
  }
  // Replaced only after every item parsed; a failure keeps the old list.
  list_ = std::move(out);
  return true;
}

}  // namespace gq
