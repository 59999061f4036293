/*
 * Connects the game to a social network through a bridge and writes what comes back into the
 * player's profile. Requests go out without waiting, and their results arrive in `onReport`, which
 * tells them apart by path. On an unsupported bridge `isSocial` stays false, so log-ins and posts
 * do nothing.
 */
#include "engine/Social.h"

#include "data/PlayerData.h"
#include "data/TextIds.h"
#include "util/Text.h"

namespace gq {

Social::Social(std::unique_ptr<SocialBridge> bridge, const std::string& appId, PlayerData& profile, TextOf text,
               ShowMessage showMessage)
    : bridge_(std::move(bridge)), profile_(profile), text_(std::move(text)), showMessage_(std::move(showMessage)) {
  if (!bridge_) bridge_ = std::make_unique<NoSocialBridge>();  // none given: as a device without one
  if (!bridge_->supported()) return;
  isSocial = true;
  bridge_->init(appId, "");
  bridge_->onReport = [this](SocialBridge::Report r, const std::string& path,
                             const std::vector<SocialBridge::Person>& people) { onReport(r, path, people); };
}

void Social::FBLogin() {
  if (isSocial) bridge_->login(kPermissions);
}

void Social::useFBGrafh(const std::string& path, const std::map<std::string, std::string>& params) {
  if (isSocial) bridge_->graph(path, kPost, params);
}

std::string Social::textOf(unsigned id) const { return text_ ? text_(id) : std::string(); }

void Social::onReport(SocialBridge::Report r, const std::string& path, const std::vector<SocialBridge::Person>& people) {
  using R = SocialBridge::Report;
  if (r == R::LoggedIn) {
    // A log-in alone changes nothing in the profile; that waits for the answer to this request.
    bridge_->graph(kGraphMe, kGet, {});
    bridge_->postPhoto("FotoPost", textOf(TextId::kPlayingGemquad));
    return;
  }
  if (r != R::Answered || people.empty()) return;  // cancelled, failed, or nothing listed
  PlayerData& p = profile_;
  // Two lives are granted once the post is answered with at least one entry, not when it is sent.
  if (path == kGraphFeed) {
    p.add(PlayerData::Count::Lives, 2);
    if (showMessage_) showMessage_(replaceAll(textOf(TextId::kLivesAdded), TextId::kLivesPlaceholder, "2"));
  } else if (path == kGraphMe) {
    p.FBId(people.front().id);
    p.FBLogged(true);
    p.validated(true);
    // Saved before the signal, because `send` runs its listeners at once and they may read the
    // profile.
    p.save(SaveMoment::SocialLogIn);
    send(FB_LOGGED);
  }
}

}  // namespace gq
