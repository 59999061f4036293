#pragma once
// The game's gateway to the social network: log-in, the player's own profile, the share of a
// level-up. Where the platform has no bridge (the desktop today) `isSocial` is false and
// nothing may be asked of it. Sends FB_LOGGED once the player's own record has been stored
// after a log-in.

#include <map>
#include <memory>
#include <string>

#include "events/GameEvents.h"
#include "runtime/SocialBridge.h"

namespace gq {

class Gemquad;

class Social : public GameEvents {
 public:
  static constexpr const char* kPermissions = "user_location,email,publish_stream,user_games_activity";

  explicit Social(Gemquad* owner);
  Gemquad* const padre;

  bool isSocial = false;

  void FBLogin();
  std::string FBToken() const { return bridge_->token(); }
  // A graph request on `path`, posted with these parameters.
  void useFBGrafh(const std::string& path, const std::map<std::string, std::string>& params);
  SocialBridge& bridge() { return *bridge_; }

 private:
  void onReport(SocialBridge::Report r, const std::string& path, const std::vector<SocialBridge::Person>& people);
  std::unique_ptr<SocialBridge> bridge_;
};

}  // namespace gq
