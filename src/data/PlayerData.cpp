/*
 * Holds the profile as one JSON record in memory, writes it whole to the local store and swaps it
 * whole when a server copy is accepted. Construction tries the stored copy, then the backup, then
 * the defaults. Setters change memory only; save or saveData carries the changes to the device.
 * Getters check type and range at each read and fall back to a default, so odd values may sit in
 * the record. Server replies come through callbacks guarded by life_ and pass recordOf before they
 * replace the record or wait in held_ for applyHeld.
 */
#include "data/PlayerData.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "network/GameServer.h"
#include "network/Protocol.h"
#include "runtime/BoundedRead.h"
#include "runtime/KeyValueStore.h"

namespace gq {

using nlohmann::json;

const json& PlayerData::defaults() {
  // The typed readers fall back with defaults()[k] on this const object, where looking up a
  // missing key is undefined. A key read through u32, flag or text must therefore be listed here,
  // with a value of the matching type.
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

// Every record the profile takes, stored or received, passes here: a JSON object of bounded
// size and depth, so that it can always be written back and read again.
bool PlayerData::acceptable(const std::string& text, json& out) const {
  if (text.empty()) return false;
  out = readJson(text, kMaxProfileBytes);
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
      // Must follow the assignment to data_, because saving writes out whatever data_ holds at
      // that moment.
      save(SaveMoment::Recovered);  // the store is whole again
    } else {
      reset();
      // A new profile has an empty KestoId, so there is no server copy to ask for.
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
  // There is no default case, so a compiler that checks enum switches can point at a new moment
  // that has not been given an answer here.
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
  // Tried twice: a store may mend what stopped it the first time.
  bool ok = store_.flush() || store_.flush();
  if (!ok) {
    savesFailing_ = true;
    if (warnSavesFail_ && !savesFailTold_) {
      // Set before the call, so that a warning which itself triggers a failing save is not told a
      // second time.
      savesFailTold_ = true;
      warnSavesFail_();
    }
  }
  // Does not depend on ok: the server is sent the profile even when the device refused it.
  if (toServer) storeOnServer();
  return ok;
}

void PlayerData::warnWhenSavesFail(std::function<void()> warn) {
  warnSavesFail_ = std::move(warn);
  if (savesFailing_ && warnSavesFail_ && !savesFailTold_) {
    savesFailTold_ = true;
    warnSavesFail_();
  }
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
  // The reply is handled after this call has returned, by setServerData, which judges it by the
  // state of the profile at that time. The token ties the callback to this object's lifetime.
  server_->fetchProfile(name, value, [this](const std::string& body) { setServerData(body); },
                        [](const std::string&) {}, life_.token());
}

void PlayerData::takeOver(const json& record) {
  // Whole-record swap, as the server sent it; its counts are then held as the accessors read
  // them, so a copy from elsewhere brings no more than a stored one could.
  data_ = record;
  // Reading and writing back settles each count in the record itself: lives of 500 read as 99 and
  // are stored as 99, and coins held as a string read as 0 and are stored as 0. Other keys keep
  // the value they came with.
  for (Count c : {Count::Lives, Count::Coins, Count::Cannonballs, Count::Pearls, Count::Clocks, Count::Skulls})
    set(c, get(c));
}

// The record a server reply carries: a JSON object of bounded size and depth holding `success`
// true and an object `data`, which itself passes as a stored record would (a record too large
// to be stored is no record at all).
bool PlayerData::recordOf(const std::string& reply, json& out) const {
  json r = readJson(reply, kMaxReplyBytes);
  if (r.is_discarded() || !r.is_object()) return false;
  auto ok = r.find(protocol::kReplySuccess);
  if (ok == r.end() || !ok->is_boolean() || !ok->get<bool>()) return false;
  auto found = r.find(protocol::kReplyData);
  if (found == r.end() || !found->is_object()) return false;
  // Dumping the inner object and parsing it again puts it under the profile's own size limit, not
  // just the reply's.
  return acceptable(found->dump(), out);
}

void PlayerData::setServerData(const std::string& reply) {
  json rec;
  if (!recordOf(reply, rec)) return;
  // replaceMode serves one accepted record: it is cleared before the swap, and later replies go
  // through the experience comparison below.
  if (replaceMode) {
    replaceMode = false;
    takeOver(rec);
    send(GameEvents::SERVER_RESPONSE);
    if (recountLives) recountLives();
    return;
  }
  std::uint32_t theirs = u32Of(rec, "experience"), ours = experience();
  // Only a copy that is further ahead wins: 1200 against a local 900 is taken, 900 against 900 is
  // not. With a local experience of 0 the local profile stays, whatever the server holds.
  if (theirs > ours && ours != 0) {
    takeOver(rec);
    if (recountLives) recountLives();
  }
}

// ---- reading values that may be of any type

namespace {

// The pointer leads into the record itself, so it is valid only until that record is changed or
// replaced.
const json* fieldOf(const json& record, const char* k) {
  auto it = record.find(k);
  return it == record.end() ? nullptr : &*it;
}

// A whole number in [lo, hi] (a fraction is dropped); false for anything else.
bool numberIn(const json* v, double lo, double hi, double& out) {
  if (!v || !v->is_number()) return false;
  double d = v->get<double>();
  if (!std::isfinite(d)) return false;
  // Truncation comes before the range test, so 99.7 passes a limit of 99, and -0.5 counts as 0 and
  // passes a lower bound of 0.
  d = std::trunc(d);
  if (d < lo || d > hi) return false;
  out = d;
  return true;
}

}  // namespace

std::uint32_t PlayerData::u32Of(const json& record, const char* k) {
  double d;
  // A double holds every 32-bit whole number exactly, so going through one loses nothing.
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
  // Kept as a double because Unix milliseconds do not fit in 32 bits. There is no range test: any
  // finite number is returned, negative ones included.
  if (v && v->is_number() && std::isfinite(v->get<double>())) return v->get<double>();
  return 0;
}

std::uint32_t PlayerData::maxMultiplier() const {
  double d;
  // Odd numbers are refused, not rounded: 7 reads as the default 0, while 6.9 is first cut to 6
  // and accepted.
  if (numberIn(fieldOf(data_, "maxMultiplier"), 0, 10, d) && std::fmod(d, 2) == 0) return static_cast<std::uint32_t>(d);
  return defaults()["maxMultiplier"].get<std::uint32_t>();
}

std::uint32_t PlayerData::level() const {
  double d;
  // Out of range means the default, not the nearest bound: a stored 617 reads as level 1, not 616.
  if (numberIn(fieldOf(data_, "level"), 1, kTopLevel, d)) return static_cast<std::uint32_t>(d);
  return defaults()["level"].get<std::uint32_t>();
}

std::int32_t PlayerData::nextLiveTime() const {
  double d;
  // Zero and negative periods are refused and read as the default 210000, so callers can count on
  // a positive value.
  if (numberIn(fieldOf(data_, "nextLiveTime"), 1, std::numeric_limits<std::int32_t>::max(), d)) return static_cast<std::int32_t>(d);
  return defaults()["nextLiveTime"].get<std::int32_t>();
}

std::vector<std::uint32_t> PlayerData::localScore() const {
  std::vector<std::uint32_t> out;
  const json* v = fieldOf(data_, "localScore");
  if (!v || !v->is_array()) return out;
  for (const json& e : *v) {
    double d;
    if (numberIn(&e, 0, std::numeric_limits<std::uint32_t>::max(), d)) out.push_back(static_cast<std::uint32_t>(d));
  }
  // Sorting has to precede the cut, so that of twelve stored scores the two lowest are lost and
  // not the last two in stored order.
  std::sort(out.begin(), out.end(), std::greater<>());
  if (out.size() > kLocalScores) out.resize(kLocalScores);
  return out;
}

// ---- an account's profile held aside until its code is shown

void PlayerData::holdServerData(const std::string& email) {
  // Clears holdAsked_ as well, so the new address must be recorded after it.
  dropHeld();
  holdAsked_ = email;
  if (!server_) return;
  server_->fetchProfile(
      protocol::kFieldEmail, email,
      [this, email](const std::string& body) {
        // If a is asked for and then b, the reply for a finds b in holdAsked_ and is ignored. The
        // address is captured by value, since the caller's string may be gone by then.
        if (email != holdAsked_) return;  // asked again since
        json rec;
        if (!recordOf(body, rec)) return;
        held_ = std::move(rec);
        heldFor_ = email;
        send(GameEvents::SERVER_RESPONSE);
      },
      [](const std::string&) {}, life_.token());
}

std::string PlayerData::heldValidationCode() const {
  const json* v = hasHeld() ? fieldOf(held_, "validationCode") : nullptr;
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

bool PlayerData::heldValidated() const {
  const json* v = hasHeld() ? fieldOf(held_, "validated") : nullptr;
  return v && v->is_boolean() && v->get<bool>();
}

bool PlayerData::applyHeld() {
  if (!hasHeld()) return false;
  // The record and its address are moved out first, because dropHeld wipes both members.
  json record = std::move(held_);
  const std::string email = heldFor_;
  dropHeld();
  takeOver(record);
  // Written after takeOver, which replaces the whole record and with it the email key. The profile
  // ends up under the address it was asked for by, whatever the record said.
  this->email(email);
  if (recountLives) recountLives();
  return true;
}

void PlayerData::dropHeld() {
  // A null value is not an object, so hasHeld turns false. Clearing holdAsked_ below also makes a
  // reply still on its way fail its address check.
  held_ = nullptr;
  heldFor_.clear();
  holdAsked_.clear();
}

// ---- counts

namespace {

const char* keyOf(PlayerData::Count c) {
  using C = PlayerData::Count;
  // These names must match the keys the accessors use, because add and take write to data_ through
  // them directly.
  switch (c) {
    case C::Lives: return "lives";
    case C::Coins: return "kestoCoins";
    case C::Cannonballs: return "bombas";
    case C::Pearls: return "perlas";
    case C::Clocks: return "maxTimeAdder";
    case C::Skulls: return "cursedSkulls";
  }
  return "lives";
}

}  // namespace

std::uint32_t PlayerData::lives() const {
  // An unreadable value gives the default 5, whereas a readable one above the limit is cut: 500
  // gives 99.
  const std::uint32_t v = u32("lives");
  return v < kMaxLives ? v : kMaxLives;
}

std::uint32_t PlayerData::ceiling(Count c) {
  return c == Count::Lives ? kMaxLives : std::numeric_limits<std::uint32_t>::max();
}

std::uint32_t PlayerData::get(Count c) const {
  switch (c) {
    case Count::Lives: return lives();
    case Count::Coins: return kestoCoins();
    case Count::Cannonballs: return bombas();
    case Count::Pearls: return perlas();
    case Count::Clocks: return maxTimeAdder();
    case Count::Skulls: return cursedSkulls();
  }
  return 0;
}

void PlayerData::set(Count c, std::uint32_t v) {
  if (!data_.contains(keyOf(c))) return;  // a key the record lacks stays lacking
  switch (c) {
    // The write accessors are used here so that lives passes through its limit again.
    case Count::Lives: lives(v); break;
    case Count::Coins: kestoCoins(v); break;
    case Count::Cannonballs: bombas(v); break;
    case Count::Pearls: perlas(v); break;
    case Count::Clocks: maxTimeAdder(v); break;
    case Count::Skulls: cursedSkulls(v); break;
  }
}

std::uint32_t PlayerData::add(Count c, std::uint64_t n) {
  const std::uint64_t have = get(c), cap = ceiling(c);
  // n is compared with cap first, so cap - n cannot wrap, and have + n is computed only when it
  // stays below cap. With 97 lives, adding 5 gives 97 >= 94 and so 99; with 90 lives, 90 < 94 and
  // the result is 95.
  const auto v = static_cast<std::uint32_t>(n >= cap || have >= cap - n ? cap : have + n);
  // Unlike set, this creates a key the record lacks, counting from its default: a record without
  // lives reads 5, and adding 1 stores 6.
  data_[keyOf(c)] = v;
  return get(c);
}

std::uint32_t PlayerData::take(Count c, std::uint64_t n) {
  const std::uint64_t have = get(c);
  // The comparison keeps the unsigned subtraction from wrapping: taking 5 from 3 gives 0. The
  // caller learns only the new value, so whether enough was there must be checked beforehand with
  // get.
  data_[keyOf(c)] = static_cast<std::uint32_t>(have > n ? have - n : 0);
  return get(c);
}


}  // namespace gq
