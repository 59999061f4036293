#pragma once
// The player's persistent record: one JSON object of named values, kept in the local store
// "gemquad" (entry `userPref`) and backed up on the game server when the game is online.
// One typed read and one typed write accessor per key, named as the key; no accessor saves.
// A stored or received record is kept as it came; a value of the wrong type or out of its
// range reads as the key's default, so that nothing anyone wrote can crash the game. A record
// taken over from the server then holds its counts as they read, so it gives no more than a
// stored one could. Counts grow only through `add`, which saturates.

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
  // The most lives a player holds, whatever brings them.
  static constexpr std::uint32_t kMaxLives = 99;
  // The counts that rewards, purchases and gifts add to.
  enum class Count { Lives, Coins, Cannonballs, Pearls, Clocks, Skulls };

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

  // An account's profile that is not yet the player's (an e-mail registration met an existing
  // account): fetched by that address and held aside, out of the profile, until the player
  // shows the account's code. SERVER_RESPONSE tells that it came. A later ask replaces an
  // earlier one, whose reply is then dropped.
  void holdServerData(const std::string& email);
  bool hasHeld() const { return held_.is_object(); }
  // The held record's validation code; "" when nothing is held.
  std::string heldValidationCode() const;
  bool heldValidated() const;
  // Makes the held record the profile, taken over as any server copy is; false when none is.
  bool applyHeld();
  void dropHeld();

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
  // Told once, the first time the device refuses a save even when it is tried again (a
  // read-only folder, a full disk): the game goes on, but its progress is no longer kept.
  // Given after saves already failed, it is told at once.
  void warnWhenSavesFail(std::function<void()> warn);
  bool savesFailing() const { return savesFailing_; }
  void storeOnServer();
  void loadServerData();
  // A reply of the server's fetch: takes its record over when the rules say so.
  void setServerData(const std::string& reply);

  const nlohmann::json& record() const { return data_; }

  // Adds to a count and gives its new value. A count never wraps: lives stop at kMaxLives,
  // the others at the largest number a count holds. Every gain goes through here.
  std::uint32_t add(Count count, std::uint64_t n);
  // Takes from a count, stopping at 0; gives its new value.
  std::uint32_t take(Count count, std::uint64_t n);
  std::uint32_t get(Count count) const;
  static std::uint32_t ceiling(Count count);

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
  GQ_U32(bombas)
  GQ_U32(perlas)
#undef GQ_U32
#undef GQ_BOOL
#undef GQ_TEXT

  // Values the rules pick a row of a table or a count by: anything else reads as the default.
  // The highest coin the board may place: 0 (none), 2, 4, 6, 8 or 10.
  std::uint32_t maxMultiplier() const;
  void maxMultiplier(std::uint32_t v) { data_["maxMultiplier"] = v; }
  // From 1 up to kTopLevel.
  std::uint32_t level() const;
  void level(std::uint32_t v) { data_["level"] = v; }
  // Lives, at most kMaxLives whatever the record holds or anyone writes.
  std::uint32_t lives() const;
  void lives(std::uint32_t v) { data_["lives"] = v < kMaxLives ? v : kMaxLives; }
  // Unix time in milliseconds.
  double lastLiveTime() const;
  void lastLiveTime(double v) { data_["lastLiveTime"] = v; }
  // The time one life takes to come back: above 0.
  std::int32_t nextLiveTime() const;
  void nextLiveTime(std::int32_t v) { data_["nextLiveTime"] = v; }
  // The best scores, at most ten, highest first, whatever order they were stored in; entries that
  // are not scores are skipped.
  std::vector<std::uint32_t> localScore() const;
  void localScore(const std::vector<std::uint32_t>& v) { data_["localScore"] = v; }

  // The highest level a profile may hold: the last one whose start 32-bit experience reaches.
  static constexpr std::uint32_t kTopLevel = 616;
  // How many best scores the profile keeps.
  static constexpr std::size_t kLocalScores = 10;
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
  bool recordOf(const std::string& reply, nlohmann::json& out) const;
  void set(Count count, std::uint32_t v);

  std::uint32_t u32(const char* k) const { return u32Of(data_, k); }
  bool flag(const char* k) const;
  std::string text(const char* k) const;
  bool online() const { return online_ && online_(); }

  KeyValueStore& store_;
  GameServer* server_;
  Online online_;
  nlohmann::json data_ = nlohmann::json::object();
  bool savesFailing_ = false, savesFailTold_ = false;
  std::function<void()> warnSavesFail_;
  nlohmann::json held_;             // null while nothing is held
  std::string heldFor_, holdAsked_;  // the address of the held record; of the last ask
  Lifetime life_;  // a server reply that comes after the profile is gone is dropped
};

}  // namespace gq
