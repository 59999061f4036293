#pragma once
// The check a profile passes before the server keeps it as a backup. The profile is the game's
// record of a player: a JSON object of known keys, each with its type and range. The text is
// measured (size, nesting depth) before it is parsed, so hostile input never reaches the parser
// deep enough to exhaust its stack. Keys the server does not know are kept, within bounds, so a
// newer game can add some.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace gq::server {

struct ProfileLimits {
  std::size_t maxBytes = 16 * 1024;
  int maxDepth = 4;
  std::size_t maxUnknownKeys = 16;
  std::size_t maxKeyLength = 64;
  std::size_t maxUnknownValueBytes = 1024;
  std::size_t maxScores = 10;
};

struct CheckedProfile {
  nlohmann::json record;  // the parsed object
  std::string why;        // empty when the profile passed; else what failed, for the logs
  explicit operator bool() const { return why.empty(); }
};

// The deepest nesting of arrays and objects in JSON text, counted outside strings, stopping as
// soon as `stopAt` is passed. Text that is not JSON still gets a count.
int jsonDepth(const std::string& text, int stopAt);

CheckedProfile checkProfile(const std::string& text, const ProfileLimits& limits = {});

// Text parsed as JSON only when its size and depth are within bounds; nullopt otherwise.
std::optional<nlohmann::json> parseBounded(const std::string& text, std::size_t maxBytes, int maxDepth);

// A whole number in [0, 2^32 - 1] under `key`, else `fallback`.
std::uint32_t u32Field(const nlohmann::json& record, const char* key, std::uint32_t fallback);

// The profile of a player who has nothing backed up yet: the game's defaults.
nlohmann::json defaultProfile();

}  // namespace gq::server
