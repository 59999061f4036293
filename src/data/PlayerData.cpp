#include "data/PlayerData.h"

#include <algorithm>

namespace gq {

using nlohmann::json;

json PlayerData::defaults() {
  return json{
      {"experience", 0},      {"validated", false},      {"cursedActive", false},  {"cursedSkulls", 0},
      {"maxMultiplier", 0},   {"lastLiveTime", 0},       {"nextLiveTime", 210000}, {"petardoActive", false},
      {"maxPoints", 0},       {"lastPoints", 0},         {"FBLiked", false},       {"bolsaActiva", false},
      {"validationCode", ""}, {"KestoId", ""},           {"FBId", ""},             {"FBLogged", false},
      {"bonus", 0},           {"bombaActive", false},    {"FBFriendsInvited", false}, {"language", "en"},
      {"perlaActive", false}, {"kestoCoins", 0},         {"music", true},          {"email", ""},
      {"timeAdderActive", false}, {"maxTimeAdder", 0},   {"lives", 5},             {"level", 1},
      {"bombas", 0},          {"perlas", 0},             {"localScore", json::array()},
  };
}

double PlayerData::number(const char* k) const {
  auto it = data_.find(k);
  if (it == data_.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  return 0;
}

std::uint32_t PlayerData::u32(const char* k) const {
  double v = number(k);
  return static_cast<std::uint32_t>(std::clamp(v, 0.0, 4294967295.0));
}

bool PlayerData::flag(const char* k) const {
  auto it = data_.find(k);
  if (it == data_.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  return false;
}

std::string PlayerData::text(const char* k) const {
  auto it = data_.find(k);
  if (it == data_.end() || !it->is_string()) return "";
  return it->get<std::string>();
}

}  // namespace gq
