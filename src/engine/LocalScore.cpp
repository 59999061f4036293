/*
 * Ranks scores: the player's own in the profile, and the friends' from a server reply.
 * getFriendsScore empties the rows and asks; gotFriends checks the shape of the reply before it
 * adds a row, then adds the player, sorts, cuts to kKept and signals.
 */
#include "engine/LocalScore.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "data/PlayerData.h"
#include "network/GameServer.h"
#include "network/Protocol.h"
#include "runtime/BoundedRead.h"

namespace gq {

void LocalScore::pushScore(std::uint32_t points) {
  PlayerData& p = profile_;
  p.lastPoints(points);
  if (points > p.maxPoints()) p.maxPoints(points);
  auto list = p.localScore();
  list.push_back(points);
  // Highest first, so that the cut drops the lowest. Equal scores stay as separate entries.
  std::sort(list.begin(), list.end(), std::greater<>());
  if (list.size() > kKept) list.resize(kKept);
  p.localScore(list);
}

void LocalScore::getFriendsScore() {
  rows_.clear();
  server_.friendsScores(
      profile_.KestoId(), [this](const std::string& reply) { gotFriends(reply); },
      // A request that fails says nothing about the friends: no signal, the screen keeps loading.
      [](const std::string&) {}, life_.token());
}

void LocalScore::gotFriends(const std::string& reply) {
  using nlohmann::json;
  using namespace protocol;
  json j = readJson(reply, kMaxReplyBytes);
  // One success field holding the boolean true is enough; a 1 or a text does not count.
  auto ok = [&] {
    if (!j.is_object()) return false;
    for (const char* key : kReplySuccessFields)
      if (j.contains(key) && j[key].is_boolean() && j[key].get<bool>()) return true;
    return false;
  };
  // A reply that cannot be read is no answer: no signal. One that reads as a refusal or as no
  // friends at all is the no-friends state.
  if (!j.is_object()) return;
  if (!ok()) {
    send(FB_NOFRIENDS);
    return;
  }
  const auto data = j.find(kReplyData);
  if (data == j.end() || data->is_null() || (data->is_array() && data->empty())) {
    send(FB_NOFRIENDS);
    return;
  }
  if (!data->is_array()) return;
  // One entry of the wrong type drops the whole reply before any row is added, so no half-built
  // list is left.
  for (const json& f : *data)
    if (!f.is_object()) return;
  auto text = [](const json& o, const char* key) {
    return o.is_object() && o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : std::string();
  };
  // The result stays within 0 to UINT32_MAX: -5 gives 0, the text "120" gives 120, a fraction
  // gives 0. Unsigned is tested first because is_number_integer also accepts unsigned values, and
  // a huge one read as signed would turn negative.
  auto number = [](const json& o, const char* key) -> std::uint32_t {
    if (!o.is_object() || !o.contains(key)) return 0;
    const json& v = o[key];
    if (v.is_number_unsigned()) return static_cast<std::uint32_t>(std::min<std::uint64_t>(v.get<std::uint64_t>(), UINT32_MAX));
    if (v.is_number_integer()) return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v.get<std::int64_t>(), 0, UINT32_MAX));
    if (v.is_string()) {
      // Some servers send numbers as texts.
      try {
        long long n = std::stoll(v.get<std::string>());
        return static_cast<std::uint32_t>(std::clamp<long long>(n, 0, UINT32_MAX));
      } catch (...) {
        return 0;
      }
    }
    return 0;
  };
  for (const json& f : j[kReplyData])
    rows_.push_back({text(f, kFriendName), text(f, kFriendPicture), text(f, kFriendFbid), number(f, kFriendScore),
                     number(f, kFriendLevel)});
  const json user = j.contains(kReplyUser) ? j[kReplyUser] : json::object();
  const PlayerData& p = profile_;
  // Points and level come from the profile, not from the reply.
  rows_.push_back({text(user, kFriendName), text(user, kFriendPicture), p.FBId(), p.maxPoints(), p.level()});
  // The player's row was added last, so the stable sort puts it below friends with equal points,
  // and the cut can remove it.
  std::stable_sort(rows_.begin(), rows_.end(), [](const Friend& a, const Friend& b) { return a.points > b.points; });
  if (rows_.size() > kKept) rows_.resize(kKept);
  send(FB_FRIENDS);
}

}  // namespace gq
