#pragma once
// The network's state as the browser tells it (navigator.onLine, kept by the page's "online"
// and "offline" events): one interface, "browser", up while the browser says it is online.

#include "runtime/NetworkInterfaces.h"

namespace gq {

class WebNetwork : public NetworkInterfaces {
 public:
  std::vector<NetInterface> list() override;
};

}  // namespace gq
