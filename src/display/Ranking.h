#pragma once
// The scores screen: the player's ten best scores on this device, or, for a player known to
// the social network, the friends' scores from the game server in a scrolling window.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"

namespace gq {

class Gemquad;

class Ranking : public Clip {
 public:
  static constexpr double kArtW = 768, kArtH = 1280;  // the art's page
  static constexpr double kStep = 10;  // units the list scrolls per frame

  explicit Ranking(Gemquad* owner);
  ~Ranking() override;
  const char* className() const override { return "Ranking"; }

  Gemquad* const padre;
  Clip* art = nullptr;
  DisplayObject* list = nullptr;  // the friends' rows
  double py = 0;                   // the list's resting top
  double altoMascara = 0;          // the window's height

  // "2.- 0000001500\n" ...: the local list, ten lines.
  static std::string localLines(const std::vector<std::uint32_t>& scores);
  // The first two words of a name, or its only word.
  static std::string shortName(const std::string& name);

  void showLocal();
  void showFriends();
  void showNoFriends();
  void doClose();
  void scroll(int direction);

 protected:
  void addedToStage() override;

 private:
  DisplayObject* part(const char* n) const { return art ? art->findByName(n) : nullptr; }
  LifeToken rootLife_;
  bool built_ = false;
  bool closed_ = false;
};

}  // namespace gq
