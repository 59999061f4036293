#pragma once
// The machine's own network interfaces (getifaddrs): active when up and running.

#include "runtime/NetworkInterfaces.h"

namespace gq {

class SystemInterfaces : public NetworkInterfaces {
 public:
  std::vector<NetInterface> list() override;
};

}  // namespace gq
