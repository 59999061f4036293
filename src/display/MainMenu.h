#pragma once
// The main menu: a splash at start, Play and How to Play, and the mini menu in which the
// player picks owned items for the next round or, with no lives, sees when the next one comes.

#include <array>
#include <string>

#include "display/ItemSlots.h"
#include "runtime/DisplayObject.h"
#include "runtime/TextField.h"

namespace gq {

class Gemquad;

class MainMenu : public Clip, public BuyCaller {
 public:
  explicit MainMenu(Gemquad* owner);
  const char* className() const override { return "MainMenu"; }

  Gemquad* const padre;
  Clip* menu = nullptr;  // the whole art
  DisplayObject* menuOp = nullptr;
  DisplayObject* bt_play = nullptr;
  DisplayObject* bt_howTo = nullptr;
  bool inGameBomba = false, inGamePerla = false, inGameTime = false, inGameSkull = false;
  static constexpr double fadeTime = 0.3;
  static constexpr double kArtW = 768, kArtH = 1280;
  // The splash draws its logo this far below the menu's own, and lifts it in this time.
  static constexpr double kSplashLogoDrop = 322, kLogoRiseSeconds = 0.6;

  void setUpMainMenu();
  void updateButtons() override;
  LifeToken buyerLife() const override { return life(); }
  void showMainMenu();
  // The menu's Play, How to Play and the mini menu's Start.
  void play();
  void howToPlay();
  void start();

  // The item slots: 0 cannonballs, 1 pearls, 2 clocks, 3 cursed skulls (4 is never filled).
  ItemSlots slots{padre, this, {&inGameBomba, &inGamePerla, &inGameTime, &inGameSkull}};

 protected:
  void addedToStage() override;

 private:
  DisplayObject* slot(int i) const { return slots.slot(i); }
  void countdown();
  void setText(DisplayObject* in, const char* field, unsigned id);
  bool built_ = false;
  DisplayObject* miniMenu_ = nullptr;
};

}  // namespace gq
