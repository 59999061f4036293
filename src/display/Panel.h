#pragma once
// The board of one round on screen: the tiles standing on the round's grid, the corner pick, the
// clears played out (shrinks, bursts, pop-ups, shakes), the fall, the idle hint, the time bar
// and the score bar. The rules themselves live in `round` and `levels`; the tutorial, the level
// display and the Cursed Time banners are collaborators of their own.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "display/BoardTutorial.h"
#include "display/CursedTime.h"
#include "display/LevelView.h"
#include "display/RoundShelf.h"
#include "display/fx/BoardFx.h"
#include "engine/Levels.h"
#include "engine/Round.h"
#include "runtime/DisplayObject.h"
#include "runtime/Scheduler.h"
#include "runtime/TextField.h"
#include "runtime/Tween.h"

namespace gq {

class Gemquad;
class Bloque;
class BarraTiempo;
class PanelFin;

class Panel : public Clip {
 public:
  static constexpr int maxTiles = kMaxTiles;
  static constexpr double kBoardSize = 765;
  static constexpr double fw = kBoardSize / maxTiles;  // one cell, in tile-layer units
  static constexpr double kBoardX = 112, kBoardY = 280;
  static constexpr double kBackgroundW = 989, kBackgroundH = 1648;

  Panel(Gemquad* owner, unsigned gameTime, unsigned helpTime, double baseProbFichaBasica, bool comboMode,
        bool inGameBomba, bool inGamePearl, bool inGameTime, bool inGameSkull, bool tutorialMode);
  ~Panel() override;
  const char* className() const override { return "Panel"; }

  Gemquad* const padre;
  const unsigned helpTime;  // ms without a move before the hint
  bool tutorialMode;

  // ---- the rules ----
  Round round;
  Levels levels;

  // ---- the tiles on the grid ----
  std::array<std::array<Bloque*, maxTiles>, maxTiles> bloques{};

  // ---- the pick, the clear's wait and the round's state ----
  Bloque* activo = nullptr;
  bool animating = false;  // from a clear until its fall has ended: touches are ignored
  bool isEnd = false;
  bool gameInPause = false;
  unsigned toClear = 0;    // taken tiles whose end has not been reported yet
  double lastPlayed = 0;   // the last second corner, for the idle hint

  double now() const;

  // ---- tiles ----
  void pintaPanel();
  void pintaNuevos();
  void clearPanel();
  void newPanel();

  // ---- the pick ----
  void seleccion(Bloque* tile);
  bool validate(Bloque* tile) const;
  void clearBloque(Bloque* tile);
  void bloqueFinClear();
  void finFallo();
  static std::string formatPoints(std::int64_t n) { return gq::formatPoints(n); }

  // ---- refill, fall, search ----
  void finClear();
  ColumnCounts copiaMatriz();
  void pushNewBloques(const ColumnCounts& counts);
  void resetPosBloques();
  void pintaNuevosPush(const ColumnCounts& counts);
  void animaCae();
  void lanzaAnimAsync();
  void finAnimCae();
  Move buscaJugadas() const { return round.buscaJugadas(); }
  void checkAll();

  // ---- the round ----
  BarraTiempo* barraTiempo = nullptr;
  PanelFin* panelFin = nullptr;         // the end-of-round panel while it shows
  DisplayObject* panelPausa = nullptr;  // the pause panel while it shows
  void finGame();
  void pausarJuego();
  void resumirJuego();
  // The clock stops. Every clock the board starts afterwards (the bonus banner's end, the
  // tutorial's last fall, a replay) waits for resumeGame.
  void pauseGame();
  // The clock runs again and the veil goes, unless something still holds the board (held);
  // then the clock waits for that to end, and an ended round keeps its veil.
  void resumeGame();
  // Whether the board must stay paused: its pause panel is up (only the player's Resume ends
  // it), the application is paused, or a bonus board lies above it.
  bool held() const;
  void reInit();
  void exitGame();
  void showAd();
  // Adds `change` to the lives (kept within 0 to 99), shows them and saves the profile.
  void updateVidas(int change = 0);
  void vidaXtiempo();
  void vidaXrecompensa();
  // Sets the texts of what the board shows (pause, end and level-up panels) in the current
  // language again.
  void refreshTexts();
  void pushTime(unsigned seconds);

  // ---- explosives ----
  void doBoom();
  unsigned boomFrames = 0;

  // ---- the level bar and the level-up panels ----
  LevelView levelView;
  void updateExperience(std::uint32_t shown);
  void showInfoLevel() { levelView.showInfoLevel(); }
  void clearLevelUp() { levelView.clearLevelUp(); }
  void shareOnFace() { levelView.shareOnFace(); }
  void killStar(DisplayObject* star) { levelView.killStar(star); }
  void updateScoreBar() { levelView.updateScoreBar(); }
  void updateScoreBarLevel() { levelView.updateScoreBarLevel(); }

  // ---- under the board: the best score and the round's items ----
  RoundShelf shelf{*this};

  // ---- the tutorial: four fixed boards, only their target's corners take touches ----
  BoardTutorial tutorial;

  // ---- view ----
  DisplayObject* animPuntos(const std::string& text, double x, double y);
  void quitaAnimPuntos(DisplayObject* popup);

  // ---- the Cursed Time bonus board ----
  CursedTimeBanners cursedTime;
  // What a move draws on top of the rules: flashes, shards, the trace, the kick.
  BoardFx fx;
  void showComboEnter();
  void finShowComboEnter();
  // The main board takes the bonus board's points and resumes.
  void backFromGhost(std::uint32_t points);
  void animScore();

  // Test facility: replaces the kinds of the grid and rebuilds the tiles in place.
  void replaceBoard(const Grid& kinds);

  // Where a cell's centre lies in the tile layer.
  static Point cellCenter(int fila, int col) { return {col * fw + fw / 2, fila * fw + fw / 2}; }
  static Cell cellOf(const Bloque& tile);
  DisplayObject* tileLayer() const { return tileLayer_; }
  // The square of the tiles, in stage units; panels over the board line up with it.
  Rect boardOnStage() const;
  Clip* background() const { return background_; }
  Clip* scoreBar() const { return scoreBar_; }

 protected:
  void addedToStage() override;

 private:
  friend class BoardTutorial;
  friend class LevelView;
  friend class CursedTimeBanners;
  friend class BoardFx;

  void init();
  Bloque* makeTile(int fila, int col, double y);
  void removeTile(Bloque* b);
  void layShadow();
  void showLives();
  void listenToLives();
  void setTilesTouchable(bool on);
  void pauseButton(bool resume);
  void showVeil();
  void showWrongPick(const Area& area);
  // Plays what a clear decided: its tiles go, the clock and the score move, the pop-up and the
  // blast show. `touched` for a cannonball set off by a touch.
  void playClear(const ClearOutcome& out, bool touched);
  void touchCannonball(Bloque* tile);
  void startShake();
  void startClearWait();
  void startFall(Bloque* b, double target, double secs);
  void showFlames();
  std::unique_ptr<Clip> popup(const std::string& name, const std::string& text);
  void showBurst(bool fade);
  void countScoreUp();
  DisplayObject* belowTiles(std::unique_ptr<DisplayObject> effect, Cell at);

  bool initialized_ = false;
  Clip* background_ = nullptr;
  DisplayObject* tileLayer_ = nullptr;
  DisplayObject* tileClip_ = nullptr;
  Clip* scoreBar_ = nullptr;
  TextField* pointsText_ = nullptr;
  TweenPtr scoreTween_;
  Timer loopGame_;
  Timer fallTimer_;
  Timer boomTime_;
  Cell fallCursor_{maxTiles - 1, 0};
};

}  // namespace gq
