#pragma once
// The player's persistent record: one JSON object of named values, kept in the local store
// "gemquad" (entry `userPref`) and backed up on the game server when the game is online.
// One typed read and one typed write accessor per key, named as the key; no accessor saves.
// A stored or received record is kept as it came; a value of the wrong type or out of its
// range reads as the key's default, so that nothing anyone wrote can crash the game.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "events/GameEvents.h"
#include "runtime/Lifetime.h"

namespace gq {

class GameServer;
class KeyValueStore;

// The moments the profile is written to the device, and whether each also sends it to the
// server. Every save names its moment; the table in PlayerData.cpp is the one place that says
// what a moment does.
enum class SaveMoment {
  NewProfile,           // a default profile is created
  Recovered,            // the backup stood in for a damaged profile
  LivesChanged,         // the board changed the lives, or was told that lives came back
  LevelUpClosed,        // a level-up panel closed
  EndPanelButtons,      // the end-of-round panel's buttons appear
  RewardGranted,        // a level's reward was granted
  ItemBought,           // an item bought with coins
  SettingChanged,       // the language picked, the music switched
  AccountConfirmed,     // the validation code accepted, or a social registration succeeded
  EmailRegistered,      // an e-mail registration was answered
  SocialLogIn,          // the social log-in filled in the social id
  CoinsChanged,         // a coin pack bought or refunded: money is kept on the device at once
  Suspended,            // the system sends the game to the background, where it may be killed
  Ending,               // the program ends (window closed, SIGTERM, the system terminating it)
};

class PlayerData : public GameEvents {
 public:
  // Tells whether the game counts as online at the moment of asking.
  using Online = std::function<bool()>;

  // Loads the profile from the store, or creates and saves a new one; fetches the server copy
  // when the game is online and the player has an account. Without a server, or without a way
  // to ask, the profile lives on the device alone.
  explicit PlayerData(KeyValueStore& store, GameServer* server = nullptr, Online online = {});

  // The record of a new player.
  static const nlohmann::json& defaults();

  // Set just before asking the server for an existing account's profile: the next reply then
  // replaces the local profile whatever it holds.
  bool replaceMode = false;
  // Called after a server profile has replaced the local one (the lives timer re-counts).
  std::function<void()> recountLives;

  void reset();
  std::string getData() const;
  // Makes the text the whole profile. Text that is not a JSON object changes nothing.
  void setData(const std::string& text);
  // Writes the profile into the store and through to the device, then sends it to the server
  // when asked. A store that cannot be written leaves the device's copy as it was; the
  // profile stays in memory and the game goes on.
  bool saveData(bool toServer = true);
  // Saves at one of the moments above, to the server too when the moment says so.
  bool save(SaveMoment moment);
  static bool toServer(SaveMoment moment);
  void storeOnServer();
  void loadServerData();
  // A reply of the server's fetch: takes its record over when the rules say so.
  void setServerData(const std::string& reply);

  const nlohmann::json& record() const { return data_; }

#define GQ_U32(key)                                    \
  std::uint32_t key() const { return u32(#key); }      \
  void key(std::uint32_t v) { data_[#key] = v; }
#define GQ_BOOL(key)                                   \
  bool key() const { return flag(#key); }              \
  void key(bool v) { data_[#key] = v; }
#define GQ_TEXT(key)                                   \
  std::string key() const { return text(#key); }       \
  void key(const std::string& v) { data_[#key] = v; }

  GQ_U32(experience)
  GQ_BOOL(validated)
  GQ_BOOL(cursedActive)
  GQ_U32(cursedSkulls)
  GQ_U32(maxMultiplier)
  GQ_BOOL(petardoActive)
  GQ_U32(maxPoints)
  GQ_U32(lastPoints)
  GQ_BOOL(FBLiked)
  GQ_BOOL(bolsaActiva)
  GQ_TEXT(validationCode)
  GQ_TEXT(KestoId)
  GQ_TEXT(FBId)
  GQ_BOOL(FBLogged)
  GQ_U32(bonus)
  GQ_BOOL(bombaActive)
  GQ_BOOL(FBFriendsInvited)
  GQ_TEXT(language)
  GQ_BOOL(perlaActive)
  GQ_U32(kestoCoins)
  GQ_BOOL(music)
  GQ_TEXT(email)
  GQ_BOOL(timeAdderActive)
  GQ_U32(maxTimeAdder)
  GQ_U32(lives)
  GQ_U32(level)
  GQ_U32(bombas)
  GQ_U32(perlas)
#undef GQ_U32
#undef GQ_BOOL
#undef GQ_TEXT

  // Unix time in milliseconds.
  double lastLiveTime() const;
  void lastLiveTime(double v) { data_["lastLiveTime"] = v; }
  std::int32_t nextLiveTime() const;
  void nextLiveTime(std::int32_t v) { data_["nextLiveTime"] = v; }
  // The best scores, highest first; entries that are not scores are skipped.
  std::vector<std::uint32_t> localScore() const;
  void localScore(const std::vector<std::uint32_t>& v) { data_["localScore"] = v; }

  // The local store that holds the profile, and the store's one entry, the profile's JSON text.
  static constexpr const char* kStoreName = "gemquad";
  static constexpr const char* kStoreEntry = "userPref";
  // An unsigned key of any record, read as the accessors read it.
  static std::uint32_t u32Of(const nlohmann::json& record, const char* k);

 private:
  void load();
  bool acceptable(const std::string& text, nlohmann::json& out) const;
  // Which key the server knows this profile by: the social id when there is one.
  std::pair<std::string, std::string> serverKey() const;
  void takeOver(const nlohmann::json& record);

  std::uint32_t u32(const char* k) const { return u32Of(data_, k); }
  bool flag(const char* k) const;
  std::string text(const char* k) const;
  bool online() const { return online_ && online_(); }

  KeyValueStore& store_;
  GameServer* server_;
  Online online_;
  nlohmann::json data_ = nlohmann::json::object();
  Lifetime life_;  // a server reply that comes after the profile is gone is dropped
};

}  // namespace gq
