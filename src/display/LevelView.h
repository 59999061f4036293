#pragma once
// The board's level display: the level bar of the score bar, the stars that fly into it while
// the end panel counts the score up, and the level-up panel of each level gained, which grants
// the level's reward and offers to share it.

#include <cstdint>

#include "runtime/DisplayObject.h"

namespace gq {

class Panel;

class LevelView {
 public:
  static constexpr double kLevelArtW = 768;  // the level-up panel's art spans the screen
  static constexpr double kOverFrame = 0.02;  // its title lies this share of the board above the tiles

  explicit LevelView(Panel& board) : board_(board) {}

  unsigned starsCounter = 0;  // level-bar updates since the end of the round
  Clip* levelUp = nullptr;    // the level-up panel while it shows

  // The level bar; while the end panel shows, a star every 5 updates and a pulse every 10.
  void updateScoreBar();
  // The level bar, then a save.
  void updateScoreBarLevel();
  // After the count-up: the level-up panel of the level gained, if any.
  void showInfoLevel();
  // The level-up panel's texts in the current language.
  void setTexts();
  void clearLevelUp();
  void shareOnFace();
  void killStar(DisplayObject* star);

 private:
  void drawLevelBar();
  void flyStar();
  void pulseLevelBar();

  Panel& board_;
  double msgTop_ = 0;  // where the art puts the level-up message's line
};

}  // namespace gq
