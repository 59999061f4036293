#pragma once
// The device's network interfaces, by name, and whether each is up.

#include <string>
#include <vector>

namespace gq {

struct NetInterface {
  std::string name;
  bool active = false;
};

class NetworkInterfaces {
 public:
  virtual ~NetworkInterfaces() = default;
  virtual std::vector<NetInterface> list() = 0;
};

// A fixed list, for tests and scripted runs: "wifi0:up,pdp_ip3:down" (an empty text, none).
class FixedInterfaces : public NetworkInterfaces {
 public:
  FixedInterfaces() = default;
  explicit FixedInterfaces(std::vector<NetInterface> l) : list_(std::move(l)) {}
  // Parses the text form; false (and the list unchanged) when it is malformed.
  bool parse(const std::string& text);
  std::vector<NetInterface> list() override { return list_; }
  void set(std::vector<NetInterface> l) { list_ = std::move(l); }

 private:
  std::vector<NetInterface> list_;
};

}  // namespace gq
