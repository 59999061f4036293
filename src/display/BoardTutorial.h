#pragma once
// The tutorial on the board: four fixed boards in turn, on each only the four corners of its
// target take touches; a hand points at them, their jewels shine every 800 ms, a speech bubble
// says what to do. After the fourth the board becomes a normal round.

#include <string>

#include "engine/BoardRules.h"
#include "engine/TutorialBloques.h"
#include "runtime/DisplayObject.h"
#include "runtime/Scheduler.h"

namespace gq {

class Panel;

class BoardTutorial {
 public:
  static constexpr double kTutorialShineMs = 800;

  explicit BoardTutorial(Panel& board);

  unsigned tutorialStep = 0;
  bool tutorialNext = false;  // from a tutorial clear until its fall has ended
  TutorialBloques tutorialBloques;
  Timer tutorialShineTimer;
  Clip* manoTutorial = nullptr;
  unsigned manoPos = 0;

  // The grid of the current step.
  Grid grid() const { return tutorialBloques.getStep(tutorialStep); }
  // Whether a cell takes touches on the current step.
  bool enabled(int fila, int col) const { return tutorialBloques.getEnabled(tutorialStep, fila, col) == 1; }

  // The board has been laid out: no clock yet, the bubble, the hand and the first shine.
  void begin();
  // The step's rectangle has been taken.
  void cleared();
  // The fall that follows a board has ended: the next step, or the round.
  void fallEnded();

  void tutorialShineLoop();
  void tutorialShine(int row0, int rowR, int col0, int colC);
  void tutorialNewPanel();
  // What the speech bubble says now.
  std::string tutorialText() const;

 private:
  DisplayObject* bubble() const;
  void setBubble(unsigned textId);
  void addHand(bool visible);
  void moveHand(int fila, int col);
  void removeHand();
  void endTutorial();

  Panel& board_;
  double bubbleMiddle_ = -1;  // the speech bubble's text centre, once known
};

}  // namespace gq
