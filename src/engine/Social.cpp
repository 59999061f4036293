/*
 * Passes log-in and graph requests to the platform's bridge and turns its reports into changes of
 * the player's record. A log-in report asks for the profile and posts a photo; the answer for "me"
 * then stores the player's id and announces it, while an answer for "me/feed" adds two lives and
 * opens a request.
 */
#include "engine/Social.h"

#include "Gemquad.h"
#include "util/Text.h"

namespace gq {

Social::Social(Gemquad* owner) : padre(owner), bridge_(makeSocialBridge(owner->platform.settings, owner->platform.scheduler)) {
  if (!bridge_->supported()) return;
  isSocial = true;
  bridge_->init(owner->platform.settings.socialAppId, "");
  bridge_->onReport = [this](SocialBridge::Report r, const std::string& path,
                             const std::vector<SocialBridge::Person>& people) { onReport(r, path, people); };
}

void Social::FBLogin() {
  if (isSocial) bridge_->login(kPermissions);
}

void Social::useFBGrafh(const std::string& path, const std::map<std::string, std::string>& params) {
  if (isSocial) bridge_->graph(path, "POST", params);
}

void Social::onReport(SocialBridge::Report r, const std::string& path, const std::vector<SocialBridge::Person>& people) {
  using R = SocialBridge::Report;
  if (r == R::LoggedIn) {
    bridge_->graph("me", "GET", {});
    bridge_->postPhoto("FotoPost", padre->text(42));
    return;
  }
  if (r != R::Answered || people.empty()) return;  // cancelled, failed, or nothing listed
  PlayerData& p = *padre->playerData;
  if (path == "me/feed") {
    p.lives(p.lives() + 2);
    padre->openRequest(replaceAll(padre->text(43), "%vid%", "2"));
  } else if (path == "me") {
    // The fields are set and saved before FB_LOGGED goes out, because send() runs its handlers at
    // once.
    p.FBId(people.front().id);
    p.FBLogged(true);
    p.validated(true);
    p.saveData(false);
    send(FB_LOGGED);
  }
}

}  // namespace gq
