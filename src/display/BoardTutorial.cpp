/*
 * Leads the player through the tutorial's boards with a speech bubble, a pointing hand and
 * sparkling corners. A repeating timer, started by begin, refreshes them for the current step.
 * When an area is cleared, cleared must run before fallEnded: it sets tutorialNext, by which
 * fallEnded tells the end of a step from the arrival of a new board. fallEnded then loads the next
 * step's grid or hands over to the normal round.
 */
#include "display/BoardTutorial.h"

#include <algorithm>

#include "Gemquad.h"
#include "data/TextIds.h"
#include "data/TextManager.h"
#include "display/BarraTiempo.h"
#include "display/Bloque.h"
#include "display/Panel.h"
#include "runtime/TextField.h"

namespace gq {

BoardTutorial::BoardTutorial(Panel& board)
    : tutorialShineTimer(board.padre->platform.scheduler, kTutorialShineMs), board_(board) {
  tutorialShineTimer.onTimer = [this] { tutorialShineLoop(); };
}

void BoardTutorial::begin() {
  board_.barraTiempo->visible = false;
  if (DisplayObject* b = bubble()) {
    b->visible = true;
    b->mouseEnabled = b->mouseChildren = false;  // touches go through to the jewels
  }
  tutorialShineTimer.start();
  addHand(true);
  // Run once directly, so the bubble and hand are set without waiting for the first tick. The hand
  // must exist by now, as moveHand does nothing without one.
  tutorialShineLoop();
  if (DisplayObject* b = bubble()) board_.background_->bringToTop(b);
}

void BoardTutorial::cleared() {
  tutorialNext = true;
  tutorialShineTimer.stop();
  if (manoTutorial) manoTutorial->visible = false;
}

void BoardTutorial::fallEnded() {
  if (tutorialNext) {
    tutorialShineTimer.stop();
    tutorialNext = false;
    ++tutorialStep;
    if (tutorialStep >= TutorialBloques::kSteps) {
      endTutorial();
    } else {
      board_.round.setGrid(grid());
      tutorialNewPanel();
      tutorialShineTimer.start();
    }
  } else if (manoTutorial) {
    manoTutorial->visible = true;  // the step's board has fallen in
  }
}

DisplayObject* BoardTutorial::bubble() const {
  return board_.background_ ? board_.background_->getChildByName("tutoTalk") : nullptr;
}

void BoardTutorial::setBubble(unsigned textId) {
  auto* msg = dynamic_cast<TextField*>(bubble() ? bubble()->findByName("msg") : nullptr);
  if (!msg) return;
  // Short or long, the text sits in the middle of the bubble.
  if (bubbleMiddle_ < 0) bubbleMiddle_ = msg->y + msg->boxHeight() / 2;
  board_.padre->textManager->setText(*msg, board_.padre->text(textId));
  // A box 100 high with its top at 20 has its middle at 70: a text 40 high moves to 50, and one
  // taller than the box stays at 20.
  msg->y = bubbleMiddle_ - std::min(msg->textHeight(), msg->boxHeight()) / 2;
}

std::string BoardTutorial::tutorialText() const {
  auto* msg = dynamic_cast<const TextField*>(bubble() ? bubble()->findByName("msg") : nullptr);
  return msg && bubble()->visible ? msg->text() : std::string();
}

void BoardTutorial::removeHand() {
  if (!manoTutorial) return;
  // The hand leaves the layer now and the scheduler deletes it later; nulling the pointer keeps
  // moveHand, cleared and fallEnded off it.
  board_.padre->platform.scheduler.deleteLater(board_.tileLayer_->removeChild(manoTutorial));
  manoTutorial = nullptr;
}

void BoardTutorial::addHand(bool visible) {
  removeHand();
  auto hand = board_.padre->platform.clips.create("ManoTutorial");
  hand->name = "manoTutorial";
  hand->mouseEnabled = false;
  hand->mouseChildren = false;
  hand->visible = visible;
  manoTutorial = board_.tileLayer_->addChild(std::move(hand));
}

// The fingertip on the cell's centre; near the right edge the hand points from the left, so
// that it stays on the board.
void BoardTutorial::moveHand(int fila, int col) {
  if (!manoTutorial) return;
  Point p = Panel::cellCenter(fila, col);
  manoTutorial->x = p.x;
  manoTutorial->y = p.y;
  manoTutorial->scaleX = col >= Panel::maxTiles - 2 ? -1 : 1;
  board_.tileLayer_->bringToTop(manoTutorial);
}

void BoardTutorial::tutorialShine(int row0, int rowR, int col0, int colC) {
  for (Cell c : {Cell{row0, col0}, Cell{row0, colC}, Cell{rowR, col0}, Cell{rowR, colC}})
    if (Bloque* b = board_.bloques[c.fila][c.col]) b->playShine();
}

void BoardTutorial::tutorialShineLoop() {
  // The step is checked before it indexes kTargets, because fallEnded raises it to kSteps after
  // the last board.
  if (!board_.tutorialMode || tutorialStep >= TutorialBloques::kSteps) return;
  const auto& t = TutorialBloques::kTargets[tutorialStep];
  tutorialShine(0, t.r, 0, t.c);
  if (!board_.activo) {
    setBubble(t.text);
    const Cell corners[4] = {{0, 0}, {0, t.c}, {t.r, 0}, {t.r, t.c}};
    moveHand(corners[manoPos].fila, corners[manoPos].col);
    manoPos = (manoPos + 1) % 4;
  } else {
    setBubble(TextId::kTutorialTouchOpposite);
    manoPos = 0;
    const Cell a = Panel::cellOf(*board_.activo);
    // The opposite corner swaps both row and column: with r 2 and c 3, a pick at row 0, column 3
    // sends the hand to row 2, column 0. Any pick not matched here sends it to row 0, column 0.
    if (a.fila == 0 && a.col == 0)
      moveHand(t.r, t.c);
    else if (a.fila == 0 && a.col == t.c)
      moveHand(t.r, 0);
    else if (a.fila == t.r && a.col == 0)
      moveHand(0, t.c);
    else
      moveHand(0, 0);
  }
}

void BoardTutorial::tutorialNewPanel() {
  Panel& b = board_;
  b.toClear = 0;
  b.activo = nullptr;
  b.clearPanel();
  b.pintaNuevos();
  b.tileLayer_->x = Panel::kBoardX;
  b.tileLayer_->y = Panel::kBoardY;
  if (b.tileClip_) b.tileLayer_->setMask(b.tileClip_);
  b.layShadow();
  if (b.scoreBar_) b.background_->bringToTop(b.scoreBar_);
  // Hidden while the new tiles fall; fallEnded shows it once they have landed.
  addHand(false);
  if (DisplayObject* bb = bubble()) b.background_->bringToTop(bb);
  b.animaCae();
}

void BoardTutorial::endTutorial() {
  Panel& b = board_;
  b.tutorialMode = false;
  tutorialShineTimer.stop();
  removeHand();
  if (DisplayObject* bb = bubble()) bb->visible = false;
  b.loopGame_.start();
  b.barraTiempo->visible = true;
  // Builds the bar and starts its countdown, which waits for resumeTime if the board is paused.
  b.barraTiempo->init();
  b.lastPlayed = b.now();
  b.newPanel();
}

}  // namespace gq
