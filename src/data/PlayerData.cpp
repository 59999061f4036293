#include "data/PlayerData.h"

#include <cmath>
#include <limits>

#include "network/GameServer.h"
#include "network/Protocol.h"
#include "runtime/KeyValueStore.h"

namespace gq {

using nlohmann::json;

const json& PlayerData::defaults() {
  static const json d{
      {"experience", 0},      {"validated", false},      {"cursedActive", false},  {"cursedSkulls", 0},
      {"maxMultiplier", 0},   {"lastLiveTime", 0},       {"nextLiveTime", 210000}, {"petardoActive", false},
      {"maxPoints", 0},       {"lastPoints", 0},         {"FBLiked", false},       {"bolsaActiva", false},
      {"validationCode", ""}, {"KestoId", ""},           {"FBId", ""},             {"FBLogged", false},
      {"bonus", 0},           {"bombaActive", false},    {"FBFriendsInvited", false}, {"language", "en"},
      {"perlaActive", false}, {"kestoCoins", 0},         {"music", true},          {"email", ""},
      {"timeAdderActive", false}, {"maxTimeAdder", 0},   {"lives", 5},             {"level", 1},
      {"bombas", 0},          {"perlas", 0},             {"localScore", json::array()},
  };
  return d;
}

PlayerData::PlayerData(KeyValueStore& store, GameServer* server, Online online)
    : store_(store), server_(server), online_(std::move(online)) {
  load();
}

bool PlayerData::acceptable(const std::string& text, json& out) const {
  if (text.empty()) return false;
  out = json::parse(text, nullptr, false);
  return !out.is_discarded() && out.is_object();
}

void PlayerData::load() {
  auto stored = store_.get(kStoreEntry);
  json j;
  if (stored && acceptable(*stored, j)) {
    data_ = std::move(j);
  } else {
    // A main copy that cannot be read is kept aside, not overwritten; the previous good copy
    // stands in for it.
    bool damaged = stored && !stored->empty();
    if (damaged) store_.setAside();
    auto older = store_.backup(kStoreEntry);
    if (older && acceptable(*older, j)) {
      data_ = std::move(j);
      save(SaveMoment::Recovered);  // the store is whole again
    } else {
      reset();
      return;
    }
  }
  if (online() && !KestoId().empty()) loadServerData();
}

void PlayerData::reset() {
  data_ = defaults();
  save(SaveMoment::NewProfile);
}

std::string PlayerData::getData() const { return data_.dump(); }

void PlayerData::setData(const std::string& text) {
  json j;
  if (acceptable(text, j)) data_ = std::move(j);
}

bool PlayerData::toServer(SaveMoment moment) {
  switch (moment) {
    case SaveMoment::LivesChanged:
    case SaveMoment::LevelUpClosed:
    case SaveMoment::EndPanelButtons:
    case SaveMoment::RewardGranted:
    case SaveMoment::ItemBought:
    case SaveMoment::SettingChanged:
    case SaveMoment::AccountConfirmed:
      return true;
    case SaveMoment::NewProfile:
    case SaveMoment::Recovered:
    case SaveMoment::EmailRegistered:
    case SaveMoment::SocialLogIn:
    case SaveMoment::CoinsChanged:
    case SaveMoment::Suspended:  // the program may not live to hear the server's reply
    case SaveMoment::Ending:
      return false;
  }
  return false;
}

bool PlayerData::save(SaveMoment moment) { return saveData(toServer(moment)); }

bool PlayerData::saveData(bool toServer) {
  store_.set(kStoreEntry, getData());
  bool ok = store_.flush();
  if (toServer) storeOnServer();
  return ok;
}

std::pair<std::string, std::string> PlayerData::serverKey() const {
  if (!FBId().empty()) return {protocol::kFieldFbid, FBId()};
  return {protocol::kFieldEmail, email()};
}

void PlayerData::storeOnServer() {
  if (!online() || !server_) return;
  auto [name, value] = serverKey();
  // The reply is not read, and a failed request is dropped.
  server_->storeProfile(name, value, getData(), [](const std::string&) {}, [](const std::string&) {});
}

void PlayerData::loadServerData() {
  if (!server_) return;
  auto [name, value] = serverKey();
  server_->fetchProfile(name, value, [this](const std::string& body) { setServerData(body); },
                        [](const std::string&) {}, life_.token());
}

void PlayerData::takeOver(const json& record) {
  data_ = record;
  if (recountLives) recountLives();
}

void PlayerData::setServerData(const std::string& reply) {
  json r = json::parse(reply, nullptr, false);
  if (r.is_discarded() || !r.is_object()) return;
  auto ok = r.find(protocol::kReplySuccess);
  if (ok == r.end() || !ok->is_boolean() || !ok->get<bool>()) return;
  auto rec = r.find(protocol::kReplyData);
  if (rec == r.end() || !rec->is_object()) return;
  // Whole-record swap, as the server sent it (re-encoded, so the same as setData of its text).
  if (replaceMode) {
    replaceMode = false;
    data_ = *rec;
    send(GameEvents::SERVER_RESPONSE);
    if (recountLives) recountLives();
    return;
  }
  std::uint32_t theirs = u32Of(*rec, "experience"), ours = experience();
  if (theirs > ours && ours != 0) takeOver(*rec);
}

// ---- reading values that may be of any type

namespace {

const json* fieldOf(const json& record, const char* k) {
  auto it = record.find(k);
  return it == record.end() ? nullptr : &*it;
}

// A whole number in [lo, hi] (a fraction is dropped); false for anything else.
bool numberIn(const json* v, double lo, double hi, double& out) {
  if (!v || !v->is_number()) return false;
  double d = v->get<double>();
  if (!std::isfinite(d)) return false;
  d = std::trunc(d);
  if (d < lo || d > hi) return false;
  out = d;
  return true;
}

}  // namespace

std::uint32_t PlayerData::u32Of(const json& record, const char* k) {
  double d;
  if (numberIn(fieldOf(record, k), 0, std::numeric_limits<std::uint32_t>::max(), d)) return static_cast<std::uint32_t>(d);
  return defaults()[k].get<std::uint32_t>();
}

bool PlayerData::flag(const char* k) const {
  const json* v = fieldOf(data_, k);
  if (v && v->is_boolean()) return v->get<bool>();
  return defaults()[k].get<bool>();
}

std::string PlayerData::text(const char* k) const {
  const json* v = fieldOf(data_, k);
  if (v && v->is_string()) return v->get<std::string>();
  return defaults()[k].get<std::string>();
}

double PlayerData::lastLiveTime() const {
  const json* v = fieldOf(data_, "lastLiveTime");
  if (v && v->is_number() && std::isfinite(v->get<double>())) return v->get<double>();
  return 0;
}

std::int32_t PlayerData::nextLiveTime() const {
  double d;
  if (numberIn(fieldOf(data_, "nextLiveTime"), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), d))
    return static_cast<std::int32_t>(d);
  return 210000;
}

std::vector<std::uint32_t> PlayerData::localScore() const {
  std::vector<std::uint32_t> out;
  const json* v = fieldOf(data_, "localScore");
  if (!v || !v->is_array()) return out;
  for (const json& e : *v) {
    double d;
    if (numberIn(&e, 0, std::numeric_limits<std::uint32_t>::max(), d)) out.push_back(static_cast<std::uint32_t>(d));
  }
  return out;
}

}  // namespace gq
