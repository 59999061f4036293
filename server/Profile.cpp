#include "server/Profile.h"

#include <cmath>
#include <limits>

namespace gq::server {
namespace {

using nlohmann::json;

enum class Kind { U32, I32, Millis, Flag, Text, Scores };

struct Key {
  const char* name;
  Kind kind;
  std::size_t maxLength = 0;  // texts
};

// The profile's keys, their types and ranges.
const Key kKeys[] = {
    {"experience", Kind::U32},      {"validated", Kind::Flag},         {"cursedActive", Kind::Flag},
    {"cursedSkulls", Kind::U32},    {"maxMultiplier", Kind::U32},      {"lastLiveTime", Kind::Millis},
    {"nextLiveTime", Kind::I32},    {"petardoActive", Kind::Flag},     {"maxPoints", Kind::U32},
    {"lastPoints", Kind::U32},      {"FBLiked", Kind::Flag},           {"bolsaActiva", Kind::Flag},
    {"validationCode", Kind::Text, 16}, {"KestoId", Kind::Text, 64},   {"FBId", Kind::Text, 64},
    {"FBLogged", Kind::Flag},       {"bonus", Kind::U32},              {"bombaActive", Kind::Flag},
    {"FBFriendsInvited", Kind::Flag}, {"language", Kind::Text, 8},     {"perlaActive", Kind::Flag},
    {"kestoCoins", Kind::U32},      {"music", Kind::Flag},             {"email", Kind::Text, 254},
    {"timeAdderActive", Kind::Flag}, {"maxTimeAdder", Kind::U32},      {"lives", Kind::U32},
    {"level", Kind::U32},           {"bombas", Kind::U32},             {"perlas", Kind::U32},
    {"localScore", Kind::Scores},
};

const Key* known(const std::string& name) {
  for (const Key& k : kKeys)
    if (name == k.name) return &k;
  return nullptr;
}

bool wholeIn(const json& v, double lo, double hi) {
  if (!v.is_number()) return false;
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) return static_cast<double>(v.get<std::uint64_t>()) <= hi && lo <= 0;
    auto i = v.get<std::int64_t>();
    return static_cast<double>(i) >= lo && static_cast<double>(i) <= hi;
  }
  double d = v.get<double>();
  return std::isfinite(d) && d == std::trunc(d) && d >= lo && d <= hi;
}

constexpr double kU32Max = std::numeric_limits<std::uint32_t>::max();

// What is wrong with `v` as the value of `k`, or "".
std::string wrong(const Key& k, const json& v, const ProfileLimits& limits) {
  switch (k.kind) {
    case Kind::U32:
      return wholeIn(v, 0, kU32Max) ? "" : "not a whole number in 0..2^32-1";
    case Kind::I32:
      return wholeIn(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())
                 ? ""
                 : "not a 32-bit whole number";
    case Kind::Millis:
      // Unix time in milliseconds, up to the year 2500.
      return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 1.7e13
                 ? ""
                 : "not a moment in milliseconds";
    case Kind::Flag:
      return v.is_boolean() ? "" : "not a boolean";
    case Kind::Text:
      return v.is_string() && v.get_ref<const std::string&>().size() <= k.maxLength ? "" : "not a short text";
    case Kind::Scores:
      if (!v.is_array() || v.size() > limits.maxScores) return "not a list of at most ten scores";
      for (const json& s : v)
        if (!wholeIn(s, 0, kU32Max)) return "a score is not a whole number in 0..2^32-1";
      return "";
  }
  return "unknown kind";
}

}  // namespace

int jsonDepth(const std::string& text, int stopAt) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > deepest) deepest = depth;
      if (deepest > stopAt) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

std::optional<json> parseBounded(const std::string& text, std::size_t maxBytes, int maxDepth) {
  if (text.size() > maxBytes || jsonDepth(text, maxDepth) > maxDepth) return std::nullopt;
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) return std::nullopt;
  return j;
}

CheckedProfile checkProfile(const std::string& text, const ProfileLimits& limits) {
  CheckedProfile out;
  if (text.size() > limits.maxBytes) {
    out.why = "profile too large";
    return out;
  }
  if (jsonDepth(text, limits.maxDepth) > limits.maxDepth) {
    out.why = "profile nested too deep";
    return out;
  }
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    out.why = "profile is not a JSON object";
    return out;
  }
  std::size_t unknown = 0;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (const Key* k = known(it.key())) {
      std::string w = wrong(*k, it.value(), limits);
      if (!w.empty()) {
        out.why = it.key() + ": " + w;
        return out;
      }
      continue;
    }
    if (++unknown > limits.maxUnknownKeys) {
      out.why = "too many unknown keys";
      return out;
    }
    if (it.key().size() > limits.maxKeyLength || it.key().empty()) {
      out.why = "an unknown key's name is too long";
      return out;
    }
    if (it.value().dump().size() > limits.maxUnknownValueBytes) {
      out.why = "an unknown key's value is too large";
      return out;
    }
  }
  out.record = std::move(j);
  return out;
}

std::uint32_t u32Field(const json& record, const char* key, std::uint32_t fallback) {
  auto it = record.find(key);
  if (it == record.end() || !wholeIn(*it, 0, kU32Max)) return fallback;
  return static_cast<std::uint32_t>(it->get<double>());
}

json defaultProfile() {
  return json{{"experience", 0},        {"validated", false},      {"cursedActive", false}, {"cursedSkulls", 0},
              {"maxMultiplier", 0},     {"lastLiveTime", 0},       {"nextLiveTime", 210000}, {"petardoActive", false},
              {"maxPoints", 0},         {"lastPoints", 0},         {"FBLiked", false},      {"bolsaActiva", false},
              {"validationCode", ""},   {"KestoId", ""},           {"FBId", ""},            {"FBLogged", false},
              {"bonus", 0},             {"bombaActive", false},    {"FBFriendsInvited", false}, {"language", "en"},
              {"perlaActive", false},   {"kestoCoins", 0},         {"music", true},         {"email", ""},
              {"timeAdderActive", false}, {"maxTimeAdder", 0},     {"lives", 5},            {"level", 1},
              {"bombas", 0},            {"perlas", 0},             {"localScore", json::array()}};
}

}  // namespace gq::server
