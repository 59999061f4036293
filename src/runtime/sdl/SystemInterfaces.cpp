#include "runtime/sdl/SystemInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

namespace gq {

std::vector<NetInterface> SystemInterfaces::list() {
  std::vector<NetInterface> out;
  ifaddrs* all = nullptr;
  if (getifaddrs(&all) != 0) return out;
  // getifaddrs lists an interface once per address family: keep each name once, active if any
  // entry of it is.
  for (ifaddrs* a = all; a; a = a->ifa_next) {
    if (!a->ifa_name) continue;
    bool active = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
    auto it = std::find_if(out.begin(), out.end(), [&](const NetInterface& n) { return n.name == a->ifa_name; });
    if (it == out.end())
      out.push_back({a->ifa_name, active});
    else
      it->active = it->active || active;
  }
  freeifaddrs(all);
  return out;
}

}  // namespace gq
