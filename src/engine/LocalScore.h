#pragma once
// The player's best scores on this device, kept in the profile, and the friends' scores from
// the game server.

#include <cstdint>
#include <string>
#include <vector>

#include "events/GameEvents.h"
#include "runtime/Lifetime.h"

namespace gq {

class GameServer;
class PlayerData;

class LocalScore : public GameEvents {
 public:
  static constexpr std::size_t kKept = 10;
  // The scores live in the profile; the friends' come from the server.
  LocalScore(PlayerData& profile, GameServer& server) : profile_(profile), server_(server) {}

  // Records a finished round: the last score, the best, and the ten best, highest first.
  // Nothing is saved here; the profile's next save stores it.
  void pushScore(std::uint32_t points);

  // One row of the friends' list.
  struct Friend {
    std::string name, pic, id;
    std::uint32_t points = 0, level = 0;
  };
  // Asks the server for the friends' scores; FB_FRIENDS follows with the rows ready, or
  // FB_NOFRIENDS when the server refuses or knows no friend. A request that fails, or a reply
  // that cannot be read, is followed by no signal at all: it is not an empty list.
  void getFriendsScore();
  const std::vector<Friend>& getScores() const { return rows_; }

 private:
  void gotFriends(const std::string& reply);
  PlayerData& profile_;
  GameServer& server_;
  std::vector<Friend> rows_;
  Lifetime life_;
};

}  // namespace gq
