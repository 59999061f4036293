#pragma once
// The player's persistent record: one JSON object of named values, with one typed read and one
// typed write accessor per key (named as the key). Accessors never save.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace gq {

class PlayerData {
 public:
  PlayerData() { data_ = defaults(); }

  // The record of a new player.
  static nlohmann::json defaults();

  const nlohmann::json& record() const { return data_; }
  void setRecord(nlohmann::json j) { data_ = std::move(j); }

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

  double lastLiveTime() const { return number("lastLiveTime"); }
  void lastLiveTime(double v) { data_["lastLiveTime"] = v; }
  std::int32_t nextLiveTime() const { return static_cast<std::int32_t>(number("nextLiveTime")); }
  void nextLiveTime(std::int32_t v) { data_["nextLiveTime"] = v; }
  nlohmann::json localScore() const {
    auto it = data_.find("localScore");
    return it != data_.end() && it->is_array() ? *it : nlohmann::json::array();
  }
  void localScore(nlohmann::json v) { data_["localScore"] = std::move(v); }

 private:
  // Reads tolerate a record with a key missing or of another type, as a hand-mended or older
  // record may be: the value then reads as zero, false or empty.
  double number(const char* k) const;
  std::uint32_t u32(const char* k) const;
  bool flag(const char* k) const;
  std::string text(const char* k) const;

  nlohmann::json data_;
};

}  // namespace gq
