#pragma once
// The board of one round: the 8 × 8 grid of kinds and the tiles standing on it, the corner
// pick and the clear, the refill and the fall, the move search and the idle hint, and the
// screen around them (background, tile layer, score bar, pop-ups).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/BloquesGenerator.h"
#include "engine/BoardRules.h"
#include "engine/TutorialBloques.h"
#include "runtime/DisplayObject.h"
#include "runtime/Scheduler.h"
#include "runtime/TextField.h"
#include "runtime/Tween.h"

namespace gq {

class Gemquad;
class Bloque;
class BarraTiempo;
class PanelFin;

// What a blast took: tiles, the multipliers of its coins, the seconds of its clocks and the
// points of its bags.
struct Salida {
  unsigned fichas = 0, bonus = 0, tiempo = 0, extraPoints = 0;
  Salida& operator+=(const Salida& o) {
    fichas += o.fichas;
    bonus += o.bonus;
    tiempo += o.tiempo;
    extraPoints += o.extraPoints;
    return *this;
  }
};

class Panel : public Clip {
 public:
  static constexpr int maxTiles = kMaxTiles;
  static constexpr unsigned maxExtras = 4;
  static constexpr double kBoardSize = 765;
  static constexpr double fw = kBoardSize / maxTiles;  // one cell, in tile-layer units
  static constexpr double kBoardX = 112, kBoardY = 280;
  static constexpr double kBackgroundW = 989, kBackgroundH = 1648;

  Panel(Gemquad* owner, unsigned gameTime, unsigned helpTime, double baseProbFichaBasica, bool comboMode,
        bool inGameBomba, bool inGamePearl, bool inGameTime, bool inGameSkull, bool tutorialMode);
  ~Panel() override;
  const char* className() const override { return "Panel"; }

  Gemquad* const padre;

  // ---- creation parameters ----
  const unsigned gameTime;
  const unsigned helpTime;
  const double baseProbFichaBasica;
  const bool comboMode;
  bool inGameBomba, inGamePearl, inGameTime, inGameSkull;
  bool tutorialMode;

  // ---- the grid and its tiles ----
  Grid matriz{};
  std::array<std::array<Bloque*, maxTiles>, maxTiles> bloques{};

  // ---- generation state ----
  unsigned topeFichas = 4;
  unsigned onBoardExtras = 0;
  bool extraOnScreen = false;
  double lastExtraTime = 0;
  BloquesGenerator generator{*this};

  // ---- the pick and the round ----
  Bloque* activo = nullptr;
  bool animating = false;
  bool isEnd = false;
  bool gameInPause = false;
  std::int32_t puntos = 0;
  std::uint32_t sumaPoints = 0;
  unsigned comboBonus = 1;
  unsigned toClear = 0;
  int filaIni = 0, filaFin = 0, colIni = 0, colFin = 0;
  double lastPlayed = 0;
  Cell boomCenter;

  double now() const;

  // ---- generation ----
  unsigned getFicha(int col);
  void generaPanel(int filaIni = 0, int filaEnd = maxTiles, int colIni = 0, int colEnd = maxTiles, bool fresh = true);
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
  Move buscaJugadas() const { return gq::buscaJugadas(matriz, topeFichas); }
  void checkAll();

  // ---- the round ----
  BarraTiempo* barraTiempo = nullptr;
  PanelFin* panelFin = nullptr;         // the end-of-round panel while it shows
  DisplayObject* panelPausa = nullptr;  // the pause panel while it shows
  void finGame();
  void pausarJuego();
  void resumirJuego();
  void pauseGame();
  void resumeGame();
  void reInit();
  void exitGame();
  void showAd();
  // Adds `change` to the lives (kept within 0 to 99), shows them and saves the profile.
  void updateVidas(int change = 0);
  void vidaXtiempo();
  void vidaXrecompensa();
  // Sets the texts of what the board shows in the current language again.
  void refreshTexts();
  void pushTime(unsigned seconds);

  // ---- explosives ----
  Salida explode(int shape, int fila, int col);
  Salida explotaBloque(int fila, int col, double delaySeconds = 0);
  bool checkBoom(const Area& area) const;
  void doBoom();
  unsigned boomFrames = 0;

  // ---- level display ----
  static constexpr unsigned levelBase = 3500;
  static constexpr double kLevelArtW = 768;  // the level-up panel's art spans the screen
  unsigned prevLevelPoints = 0;
  unsigned actualExp = 0;
  // The experience that level l takes.
  static unsigned getLevelPowerUpByLevel(unsigned l);
  unsigned getLevelPowerUp() const;
  bool changedLevel = false;   // a level gained whose panel has not been closed yet
  unsigned starsCounter = 0;   // level-bar updates since the end of the round
  Clip* levelUp = nullptr;     // the level-up panel while it shows
  void calculatePrevExp();
  // The end panel's count-up: the profile's experience becomes that of the round's start plus
  // the points counted so far; at most one level is gained on the way.
  void updateExperience(std::uint32_t shown);
  // After the count-up: the level-up panel of the level gained, if any.
  void showInfoLevel();
  void clearLevelUp();
  void shareOnFace();
  void killStar(DisplayObject* star);
  void updateScoreBar();
  void updateScoreBarLevel();
  bool levelGained() const;

  // ---- the tutorial: four fixed boards, only their target's corners take touches ----
  static constexpr double kTutorialShineMs = 800;
  unsigned tutorialStep = 0;
  bool tutorialNext = false;  // from a tutorial clear until its fall has ended
  TutorialBloques tutorialBloques;
  Timer tutorialShineTimer;
  Clip* manoTutorial = nullptr;
  unsigned manoPos = 0;
  void tutorialShineLoop();
  void tutorialShine(int row0, int rowR, int col0, int colC);
  void tutorialNewPanel();
  // What the tutorial's speech bubble says now.
  std::string tutorialText() const;

  // ---- view ----
  void animPuntos(const std::string& text, double x, double y);
  void quitaAnimPuntos(DisplayObject* popup);

  // ---- the Cursed Time bonus board ----
  void showComboEnter();
  void finShowComboEnter();
  // The main board takes the bonus board's points and resumes.
  void backFromGhost(std::uint32_t points);
  void animScore();

  // Test facility: replaces the kinds of the grid and rebuilds the tiles in place.
  void replaceBoard(const Grid& kinds);

  // Where a cell's centre lies in the tile layer.
  static Point cellCenter(int fila, int col) { return {col * fw + fw / 2, fila * fw + fw / 2}; }
  DisplayObject* tileLayer() const { return tileLayer_; }
  Clip* background() const { return fondo_; }
  Clip* scoreBar() const { return scoreBar_; }

 protected:
  void addedToStage() override;

 private:
  void init();
  Bloque* makeTile(int fila, int col, double y);
  void placeTile(Bloque* b, int fila, int col);
  void setTouchable(Bloque* b, bool on);
  void removeTile(Bloque* b);
  void layShadow();
  void showLives();
  void listenToLives();
  void setTilesTouchable(bool on);
  void pauseButton(bool resume);
  void raiseLevel();
  void addHand(bool visible);
  void moveHand(int fila, int col);
  void setBubble(unsigned textId);
  void endTutorial();
  DisplayObject* bubble() const;
  void drawLevelBar();
  void flyStar();
  void pulseLevelBar();
  void showVeil();
  void touchCannonball(Bloque* tile);
  void startShake();
  void startClearWait();
  void showFlames();
  std::unique_ptr<Clip> popup(const std::string& name, const std::string& text);
  // A banner (the pop-up art) at the centre of the board's art, growing from 0.2 to `to`.
  DisplayObject* banner(const std::string& text, double to, double seconds, std::function<void(DisplayObject*)> then);
  void showBurst(bool fade);
  DisplayObject* belowTiles(std::unique_ptr<DisplayObject> effect, Cell at);
  static std::string popupText(std::int64_t P, unsigned M, unsigned T, bool combo);

  bool initialized_ = false;
  Clip* fondo_ = nullptr;
  DisplayObject* tileLayer_ = nullptr;
  DisplayObject* tileClip_ = nullptr;
  Clip* scoreBar_ = nullptr;
  TextField* pointsText_ = nullptr;
  double progressFullWidth_ = 137;
  TweenPtr scoreTween_;
  Timer loopGame_;
  Timer fallTimer_;
  Timer boomTime_;
  Cell fallCursor_{maxTiles - 1, 0};
  double bubbleMiddle_ = -1;  // the speech bubble's text centre, once known
};

}  // namespace gq
