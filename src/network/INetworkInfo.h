#pragma once
// Whether the device is online, told from its list of network interfaces. A fresh object is
// made at every check, so no answer survives from an earlier one.

#include <memory>
#include <string>

#include "runtime/NetworkInterfaces.h"

namespace gq {

class INetworkInfo {
 public:
  virtual ~INetworkInfo() = default;
  virtual void getNetworkInfo() = 0;
  virtual bool hasWIFI() const = 0;
  virtual bool hasMobile() const = 0;
};

// Phones running Android: Wi-Fi is "en0", "en1" or a name holding "wif"; mobile data is
// "pdp_ip0" to "pdp_ip2" or a name holding "mobile" (any case); inactive interfaces count for
// nothing.
class NetworkInfoAndroid : public INetworkInfo {
 public:
  explicit NetworkInfoAndroid(NetworkInterfaces& ifs) : ifs_(ifs) {}
  void getNetworkInfo() override;
  bool hasWIFI() const override { return enWifi; }
  bool hasMobile() const override { return enMobile; }

  bool enWifi = false;
  bool enMobile = false;

 private:
  NetworkInterfaces& ifs_;
};

// iPhones: the platform gives no interface list here, so the game counts as offline.
class NetworkInfoIOS : public INetworkInfo {
 public:
  void getNetworkInfo() override {}
  bool hasWIFI() const override { return enWifi; }
  bool hasMobile() const override { return enMobile; }

  bool enWifi = false;
  bool enMobile = false;
};

// Desktops: any active interface but the loopback counts as Wi-Fi.
class NetworkInfoDesktop : public INetworkInfo {
 public:
  explicit NetworkInfoDesktop(NetworkInterfaces& ifs) : ifs_(ifs) {}
  void getNetworkInfo() override;
  bool hasWIFI() const override { return enWifi; }
  bool hasMobile() const override { return false; }

  bool enWifi = false;

 private:
  NetworkInterfaces& ifs_;
};

// The variant for an operating system's description text.
std::unique_ptr<INetworkInfo> makeNetworkInfo(const std::string& osDescription, NetworkInterfaces& ifs);

}  // namespace gq
