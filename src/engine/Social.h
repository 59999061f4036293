#pragma once
// The game's gateway to the social network: log-in, the player's own profile, the share of a
// level-up. Where the platform has no bridge (the desktop today) `isSocial` is false and
// nothing may be asked of it. Sends FB_LOGGED once the player's own record has been stored
// after a log-in.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "events/GameEvents.h"
#include "runtime/SocialBridge.h"

namespace gq {

class PlayerData;

class Social : public GameEvents {
 public:
  // What the social network knows the game's requests by.
  static constexpr const char* kPermissions = "user_location,email,publish_stream,user_games_activity";
  static constexpr const char* kGraphMe = "me";         // the player's own record
  static constexpr const char* kGraphFeed = "me/feed";  // a post on the player's feed
  static constexpr const char* kGet = "GET";
  static constexpr const char* kPost = "POST";
  // The fields of a post on the feed.
  static constexpr const char* kPostMessage = "message";
  static constexpr const char* kPostPicture = "picture";
  static constexpr const char* kPostLink = "link";
  static constexpr const char* kPostName = "name";
  static constexpr const char* kPostCaption = "caption";
  static constexpr const char* kPostDescription = "description";
  static constexpr const char* kPostAccessToken = "access_token";

  // A text of the table by id, in the player's language.
  using TextOf = std::function<std::string(unsigned id)>;
  // Shows the player a message (the one-button message dialog).
  using ShowMessage = std::function<void(const std::string& message)>;

  // Starts the bridge with the game's application id, where the device has one. The log-in
  // writes the player's social identity into the profile; the texts are those of the log-in's
  // photo post and of the share's notice, which `showMessage` puts in front of the player.
  Social(std::unique_ptr<SocialBridge> bridge, const std::string& appId, PlayerData& profile, TextOf text,
         ShowMessage showMessage);

  bool isSocial = false;

  void FBLogin();
  std::string FBToken() const { return bridge_->token(); }
  // A graph request on `path`, posted with these parameters.
  void useFBGrafh(const std::string& path, const std::map<std::string, std::string>& params);
  SocialBridge& bridge() { return *bridge_; }

 private:
  std::string textOf(unsigned id) const;
  void onReport(SocialBridge::Report r, const std::string& path, const std::vector<SocialBridge::Person>& people);
  std::unique_ptr<SocialBridge> bridge_;
  PlayerData& profile_;
  TextOf text_;
  ShowMessage showMessage_;
};

}  // namespace gq
