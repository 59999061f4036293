#pragma once
// The root of the game: it owns the services and every screen, and is the owner (`padre`)
// through which the screens reach them.

#include <memory>
#include <string>

#include "data/PlayerData.h"
#include "runtime/DisplayObject.h"
#include "runtime/Platform.h"
#include "util/math/Misc.h"

namespace gq {

class Panel;

class Gemquad : public Clip {
 public:
  explicit Gemquad(Platform& p);
  ~Gemquad() override;
  const char* className() const override { return "Gemquad"; }

  Platform& platform;
  Misc misc;
  PlayerData playerData;

  Panel* panel = nullptr;
  Panel* panelGhost = nullptr;

  // Opens the first screen. Until the menu exists, that is an untimed board.
  void start();

  // Sound effects by name; the sound system plugs in here.
  void playFX(const std::string& name);
  void playFichaCae();
  // Opens the Cursed Time bonus board.
  void enterGhost();
};

}  // namespace gq
