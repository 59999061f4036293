/*
 * Runs rounds on the board: it fills a grid of kinds, keeps a tile object for each filled cell,
 * takes two-corner picks, scores them and refills the holes. matriz holds the kinds and bloques
 * the tiles, and the two have to agree whenever picks are open. A pick goes from seleccion() to
 * clearBloque(), waits in startClearWait() until the tiles have reported, then passes through
 * finClear() and animaCae() to finAnimCae(). animating blocks further picks for that whole
 * stretch. The time bar ends the round through finGame(), and reInit() starts another on the same
 * panel.
 */
#include "display/Panel.h"

#include <algorithm>
#include <cmath>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "data/TextManager.h"
#include "display/GenericRequest.h"
#include "display/BarraTiempo.h"
#include "display/Bloque.h"
#include "data/Experience.h"
#include "display/GenericBar.h"
#include "display/PanelFin.h"
#include "display/PanelPausa.h"
#include "display/fx/CrossFlames.h"
#include "engine/LivesTimer.h"
#include "engine/LocalScore.h"
#include "engine/RewardActions.h"
#include "engine/Social.h"
#include "runtime/Stage.h"

namespace gq {

Panel::Panel(Gemquad* owner, unsigned gameTime_, unsigned helpTime_, double baseProb, bool combo, bool bomba,
             bool pearl, bool time, bool skull, bool tutorial)
    : padre(owner),
      gameTime(gameTime_),
      helpTime(helpTime_),
      baseProbFichaBasica(baseProb),
      comboMode(combo),
      inGameBomba(bomba),
      inGamePearl(pearl),
      inGameTime(time),
      inGameSkull(skull),
      tutorialMode(tutorial),
      tutorialShineTimer(owner->platform.scheduler, kTutorialShineMs),
      loopGame_(owner->platform.scheduler, 1000),
      fallTimer_(owner->platform.scheduler, 20),
      boomTime_(owner->platform.scheduler, 50) {
  name = "panel";
  // The timers are just wired here. They start in init() or later, because the art and the tiles
  // they work on do not exist before the panel reaches the stage.
  loopGame_.onTimer = [this] { checkAll(); };
  tutorialShineTimer.onTimer = [this] { tutorialShineLoop(); };
  fallTimer_.onTimer = [this] { lanzaAnimAsync(); };
  boomTime_.onTimer = [this] { doBoom(); };
}

Panel::~Panel() {
  // These listeners hold a bare pointer to the panel, while the timer and the rewards belong to
  // the root and can raise NEW_LIVES after the panel is gone.
  if (padre->livesTimer) padre->livesTimer->stopListening(GameEvents::NEW_LIVES, this);
  if (padre->rewards) padre->rewards->stopListening(GameEvents::NEW_LIVES, this);
  // Tiles go with the tile layer; make sure no tile calls back into a half-destroyed board.
  for (auto& row : bloques) row.fill(nullptr);
}

double Panel::now() const { return padre->platform.scheduler.now(); }

void Panel::addedToStage() {
  if (initialized_) return;
  initialized_ = true;
  init();
}

void Panel::init() {
  // The pieces are made first and handed to fondo_ further down. A plain pointer to each is kept
  // in a member along the way, because pintaPanel(), updateScoreBar() and pauseButton() work
  // through those members. matriz has to be filled before pintaPanel() makes tiles from it.
  lastExtraTime = now();
  calculatePrevExp();
  lastPlayed = now();
  // The highest jewel kind; seleccion() accepts kinds up to this one as corners. It has to be set
  // before the board is generated, since getFicha() draws up to it.
  topeFichas = inGamePearl ? 5 : 4;

  ClipLibrary& clips = padre->platform.clips;
  Stage& stage = padre->platform.stage;

  auto fondo = clips.create("FondoFichas");
  fondo->name = "fondo";
  if (auto* velo = fondo->getChildByName("velo")) velo->visible = false;
  if (auto* talk = fondo->getChildByName("tutoTalk")) talk->visible = tutorialMode;
  if (auto* ghost = fondo->getChildByName("ghostMask")) ghost->visible = comboMode;
  fondo->scaleX = stage.stageWidth() / kBackgroundW;
  fondo->scaleY = stage.stageHeight() / kBackgroundH;

  // The tutorial lays its own fixed boards.
  if (tutorialMode)
    matriz = tutorialBloques.getStep(0);
  else
    generaPanel();

  auto layer = std::make_unique<DisplayObject>("tiles");
  tileLayer_ = layer.get();

  auto bar = clips.create("ScoreBar");
  bar->name = "scoreBar";
  pointsText_ = dynamic_cast<TextField*>(bar->findByName("points"));
  // The width of the fill, which drawLevelBar() divides by. A bar that is absent or has no width
  // leaves the member's own value in place, so a zero is not stored here.
  if (auto* fill = bar->findByName("progressBar"); fill && fill->width() > 0) progressFullWidth_ = fill->width();
  scoreBar_ = bar.get();

  pintaPanel();
  updateScoreBar();
  layer->x = kBoardX;
  layer->y = kBoardY;

  auto timeBar = std::make_unique<BarraTiempo>(this, gameTime);
  timeBar->completion = [this] { finGame(); };
  barraTiempo = timeBar.get();

  pauseButton(false);

  // The tile layer shows only inside the board square, so tiles above it stay hidden until
  // they fall in.
  auto clip = std::make_unique<Shape>("tileClip");
  clip->rect(0, 0, kBoardSize, kBoardSize, Color{0, 0, 0});
  clip->x = kBoardX;
  clip->y = kBoardY;
  tileLayer_->setMask(clip.get());
  layShadow();

  fondo_ = addChild(std::move(fondo));
  fondo_->addChild(std::move(layer));
  tileClip_ = fondo_->addChild(std::move(clip));
  fondo_->addChild(std::move(bar));
  fondo_->addChild(std::move(timeBar));

  // The experience at the start of the round. updateExperience() adds the points shown so far to
  // this figure and not to the profile's current one, so repeated calls do not count the same
  // points twice.
  actualExp = padre->playerData->experience();

  if (tutorialMode) {
    // No clock until the last step; the bubble and the hand show what to do.
    barraTiempo->visible = false;
    if (DisplayObject* b = bubble()) {
      b->visible = true;
      b->mouseEnabled = b->mouseChildren = false;  // touches go through to the jewels
    }
    tutorialShineTimer.start();
    addHand(true);
    tutorialShineLoop();
    if (DisplayObject* b = bubble()) fondo_->bringToTop(b);
  }

  // The tutorial starts its clock when it ends; the bonus board after its banner.
  if (comboMode)
    showComboEnter();  // the clock starts when the banner has grown
  else if (!tutorialMode)
    barraTiempo->init();
  // A round costs its life as it starts, not when it ends, and the tutorial pays too.
  if (!comboMode)
    updateVidas(-1);
  else
    showLives();  // the bonus board spends none
  // This has to follow updateVidas(), which may just have brought the lives below the cap. A clock
  // that is already running is left alone.
  if (padre->livesTimer && !padre->livesTimer->running() && padre->playerData->lives() < LivesTimer::kCap)
    padre->livesTimer->runClock();
  listenToLives();
  if (!tutorialMode) loopGame_.start();
}

void Panel::listenToLives() {
  if (padre->livesTimer)
    padre->livesTimer->listen(GameEvents::NEW_LIVES, this, [this](const std::string&, GameEvents&) { vidaXtiempo(); });
  if (padre->rewards)
    padre->rewards->listen(GameEvents::NEW_LIVES, this, [this](const std::string&, GameEvents&) { vidaXrecompensa(); });
}

void Panel::layShadow() {
  if (comboMode) {
    tileLayer_->dropShadow.reset();
    return;
  }
  DropShadow s;
  s.distance = 6;
  s.angle = 45;
  s.alpha = 0.3;
  s.blurX = s.blurY = 1;
  s.strength = 1;
  tileLayer_->dropShadow = s;
}

// ---------------------------------------------------------------- generation

unsigned Panel::getFicha(int col) {
  Misc& misc = padre->misc;
  // A draw from 0 to 100 against the base chance: with a chance of 90, about nine cells in ten get
  // a plain jewel. The others go to the generator while fewer than maxExtras extras are on the
  // board, and become jewels again at that limit. The bonus board gets plain jewels alone.
  double r = misc.aleatorioReal(0, 100);
  if (r < baseProbFichaBasica || comboMode) return static_cast<unsigned>(misc.aleatorioEntero(0, topeFichas));
  if (onBoardExtras < maxExtras) return generator.getBloque(col);
  return static_cast<unsigned>(misc.aleatorioEntero(0, topeFichas));
}

// The end indexes are exclusive. With fresh the whole grid is reset first, cells outside the range
// included; without it those cells keep their kinds.
void Panel::generaPanel(int fIni, int fEnd, int cIni, int cEnd, bool fresh) {
  if (fresh) matriz = Grid{};
  for (int f = fIni; f < fEnd; ++f)
    for (int c = cIni; c < cEnd; ++c) matriz[f][c] = getFicha(c);
}

// Takes the kind from matriz and overwrites the cell's entry in bloques, so an old tile there must
// be gone already. y is given apart from the cell so that a tile can start above the board and
// fall. The touch handler keeps the tile and not its cell, because the row changes with each fall.
Bloque* Panel::makeTile(int fila, int col, double y) {
  auto b = std::make_unique<Bloque>(this, matriz[fila][col], static_cast<unsigned>(col), static_cast<unsigned>(fila));
  Point p = cellCenter(fila, col);
  b->x = p.x;
  b->y = y;
  Bloque* raw = tileLayer_->addChild(std::move(b));
  raw->on(TouchType::Down, [this, raw](TouchEvent&) { seleccion(raw); });
  setTouchable(raw, !tutorialMode || tutorialBloques.getEnabled(tutorialStep, fila, col) == 1);
  bloques[fila][col] = raw;
  return raw;
}

void Panel::setTouchable(Bloque* b, bool on) { b->mouseEnabled = on; }

void Panel::pintaPanel() {
  for (int f = 0; f < maxTiles; ++f)
    for (int c = 0; c < maxTiles; ++c)
      if (matriz[f][c] != kEmpty) makeTile(f, c, cellCenter(f, c).y);
}

void Panel::pintaNuevos() {
  // A whole new board starts as a copy of the board lying directly above it.
  for (int f = 0; f < maxTiles; ++f)
    for (int c = 0; c < maxTiles; ++c)
      if (matriz[f][c] != kEmpty) makeTile(f, c, cellCenter(f, c).y - maxTiles * fw);
}

// Tweens are killed first, as they would go on moving a tile that has left the board, and activo
// is dropped so that it does not point at it. The tile is deleted later, so code still using it
// can finish. The entry in bloques is left to the caller.
void Panel::removeTile(Bloque* b) {
  if (!b) return;
  padre->platform.tweens.killTweensOf(*b);
  if (activo == b) activo = nullptr;
  padre->platform.scheduler.deleteLater(tileLayer_->removeChild(b));
}

void Panel::clearPanel() {
  for (auto& row : bloques)
    for (auto& b : row) {
      removeTile(b);
      b = nullptr;
    }
  activo = nullptr;
}

// Replaces every tile with a random board that falls in from above. fresh can be false because the
// full range overwrites each cell anyway. animaCae() closes the board to picks, and finAnimCae()
// calls this again if the new board offers no move, until one does.
void Panel::newPanel() {
  onBoardExtras = 0;
  extraOnScreen = false;
  toClear = 0;
  activo = nullptr;
  clearPanel();
  generaPanel(0, maxTiles, 0, maxTiles, false);
  pintaNuevos();
  layShadow();
  animaCae();
}

// The tiles appear in their places at once, with no fall and no search for a move. Picks are not
// blocked meanwhile, and a board without a move stays until something else refills it.
void Panel::replaceBoard(const Grid& kinds) {
  clearPanel();
  matriz = kinds;
  toClear = 0;
  pintaPanel();
}

// ---------------------------------------------------------------- the pick

void Panel::seleccion(Bloque* tile) {
  // The first jewel touched becomes the corner activo, another one closes the rectangle, and the
  // same one again takes the pick back. A cannonball goes off at a touch. Other extras do not
  // react and are cleared as part of a rectangle or a blast.
  if (isEnd || animating || !tile) return;
  if (tile->tipo() <= topeFichas) {
    if (!tile->estado() && !activo) {
      // The tutorial's hint runs here once, before the corner is taken.
      if (tutorialMode) tutorialShineLoop();
      activo = tile;
      tile->seleccionar();
    } else if (!tile->estado() && activo) {
      clearBloque(tile);
      lastPlayed = now();
    } else if (tile->estado()) {
      tile->deseleccionar();
      activo = nullptr;
    }
  } else if (tile->tipo() == kCannonball) {
    touchCannonball(tile);
  }
}

bool Panel::validate(Bloque* tile) const {
  if (!activo || !tile) return false;
  return validateCorners(matriz, {static_cast<int>(activo->fila), static_cast<int>(activo->col)},
                         {static_cast<int>(tile->fila), static_cast<int>(tile->col)});
}

// Turns the rectangle between activo and this tile into points. A wrong pick leaves the board as
// it is and loses its corner 300 ms later. A right one closes the board to picks, adds up what the
// tiles give and leaves the refill to startClearWait(). The area's ends are exclusive: corners in
// rows 2 and 4 give filaIni 2 and filaFin 5.
void Panel::clearBloque(Bloque* tile) {
  if (!activo || !tile) return;
  Area area = Area::between({static_cast<int>(activo->fila), static_cast<int>(activo->col)},
                            {static_cast<int>(tile->fila), static_cast<int>(tile->col)});
  filaIni = area.filaIni;
  filaFin = area.filaFin;
  colIni = area.colIni;
  colFin = area.colFin;

  if (!validate(tile)) {
    padre->playFX("error");
    for (int f = filaIni; f < filaFin; ++f)
      for (int c = colIni; c < colFin; ++c)
        if (bloques[f][c]) bloques[f][c]->fallo();
    padre->platform.scheduler.after(300, [this] { finFallo(); }, life());
    return;
  }

  animating = true;
  if (tutorialMode) {
    // finAnimCae() reads this once the refill has landed, and moves on to the next step.
    tutorialNext = true;
    tutorialShineTimer.stop();
    if (manoTutorial) manoTutorial->visible = false;
  }
  std::int64_t P = 0;
  unsigned M = 0, T = 0, X = 0;
  // The shown score starts from the total before this pick, so that animPuntos() can count up from
  // it.
  sumaPoints = static_cast<std::uint32_t>(std::max(0, puntos));
  padre->playFX("ok");

  Point a = cellCenter(filaIni, colIni), b = cellCenter(filaFin - 1, colFin - 1);
  Point popup{(a.x + b.x) / 2, (a.y + b.y) / 2};

  // Asked before the loop, because tiles met ahead of the explosive have to burst like the rest
  // instead of clearing the plain way.
  const bool explodes = checkBoom(area);
  bool cannonball = false;

  auto lessExtras = [this] {
    if (onBoardExtras > 0) --onBoardExtras;
  };
  for (int f = filaIni; f < filaFin; ++f) {
    for (int c = colIni; c < colFin; ++c) {
      Bloque* t = bloques[f][c];
      unsigned k = t ? t->tipo() : matriz[f][c];
      // P collects the points that the bonus multiplies, M the bonus, X the points added after
      // multiplying and T the seconds.
      switch (k) {
        case kClock:
          T += 10;
          lessExtras();
          extraOnScreen = false;
          break;
        case kDynamite:
        case kCannonball: {
          if (k == kCannonball) cannonball = true;
          boomCenter = {f, c};
          // The blast also reaches tiles outside the rectangle. explode() enters those into
          // toClear itself and returns what they are worth.
          Salida s = explode(k == kDynamite ? 0 : 1, f, c);
          P += 10 * static_cast<std::int64_t>(s.fichas) + (k == kDynamite ? 500 : 1500);
          M += s.bonus;
          T += s.tiempo;
          X += s.extraPoints;
          lessExtras();
          extraOnScreen = false;
          break;
        }
        case kBag:
          X += 10000;
          lessExtras();
          break;
        case kSkull:
          // The main round stands still during the bonus board; backFromGhost() sets it going
          // again.
          pauseGame();
          padre->enterGhost();
          lessExtras();
          extraOnScreen = false;
          break;
        default:
          if (getBonus(k)) M += getBonus(k);
          break;
      }
      if (k > topeFichas + 1) lessExtras();
      // A tile that is no longer active gives no points and no report to wait for. The listener
      // goes on before the tile is told to clear or burst, so its report cannot be missed.
      if (t && t->active) {
        t->listen(GameEvents::BLOCK_CLEARED, this, [this](const std::string&, GameEvents&) { bloqueFinClear(); });
        if (!explodes && !comboMode)
          t->clear();
        else
          t->explode(0);
        ++toClear;
        P += comboMode ? 20 : 10;
      }
    }
  }

  // The bonus board drops the seconds and bonus gathered above. Each pick adds the full round time
  // and multiplies by comboBonus, which then grows by one: four tiles with comboBonus at 3 give 4
  // × 20 × 3 = 240.
  if (comboMode) {
    T = gameTime / 1000;
    M = comboBonus;
    ++comboBonus;
    padre->playFX("ok");
  }
  // Six tiles at 10 points with a bonus of 3 give 60 × 3 = 180. Without a bonus the factor is 1,
  // not 0. A bag's 10000 is added after this and is not multiplied, which would make 10180.
  P *= std::max(1u, M);
  pushTime(T);
  P += X;
  // Added in 64 bits and then clamped, so that a very high score stops at the largest 32-bit value
  // instead of turning negative.
  std::int64_t total = std::clamp<std::int64_t>(static_cast<std::int64_t>(puntos) + P, 0, INT32_MAX);
  puntos = static_cast<std::int32_t>(total);

  startClearWait();
  animPuntos(popupText(P, M, T, comboMode), popup.x, popup.y);
  if (explodes) {
    startShake();
    padre->playFX("boom");
    if (cannonball)
      showBurst(false);
    else
      showFlames();
  }
}

// Every 10 ms, until every taken tile has reported, then the refill; each wait has its own
// timer, which stops itself.
void Panel::startClearWait() {
  Scheduler& s = padre->platform.scheduler;
  // The callback needs the id of its own timer, but every() returns it after the callback has been
  // made. The shared pointer lets it be filled in afterwards and keeps it alive as long as the
  // callback.
  auto id = std::make_shared<Scheduler::Id>(0);
  *id = s.every(10, 0, [this, id] {
    if (toClear > 0) return;
    padre->platform.scheduler.cancel(*id);
    finClear();
  }, life());
}

// The bonus goes on the first line, the points on the second and the seconds last: 180 points,
// bonus 3 and 10 seconds give x3, 180 and +10 seg. on three lines. The bonus board leaves out its
// seconds, although each pick there adds some.
std::string Panel::popupText(std::int64_t P, unsigned M, unsigned T, bool combo) {
  std::string ps = std::to_string(P), ms = std::to_string(M), ts = std::to_string(T);
  if (M == 0 && T == 0 && !combo) return ps;
  if ((T == 0 && M > 0) || combo) return "x" + ms + "\n" + ps;
  if (T > 0 && M > 0) return "x" + ms + "\n" + ps + "\n+" + ts + " seg.";
  return ps + "\n" + ts + " seg.";
}

void Panel::bloqueFinClear() {
  // newPanel() and replaceBoard() set the count to zero, and a report that comes after that must
  // not take it lower.
  if (toClear > 0) --toClear;
}

void Panel::finFallo() {
  // The corner may have been given up during the 300 ms, so activo can be null here.
  if (activo) activo->deseleccionar();
  activo = nullptr;
}

// ---------------------------------------------------------------- refill and fall

void Panel::finClear() {
  // Tiles that are no longer visible leave both grids first. Then copiaMatriz() works out how many
  // cells each column needs at its top, the new kinds go in there, the surviving tiles learn their
  // new rows, and the new tiles are made. The fall comes last, since it moves each tile to the
  // place its cell in bloques gives it.
  for (int f = 0; f < maxTiles; ++f) {
    for (int c = 0; c < maxTiles; ++c) {
      Bloque* b = bloques[f][c];
      if (b && !b->getVisible()) {
        matriz[f][c] = kEmpty;
        b->stopListening(GameEvents::BLOCK_CLEARED, this);
        removeTile(b);
        bloques[f][c] = nullptr;
      }
    }
  }
  ColumnCounts counts = copiaMatriz();
  pushNewBloques(counts);
  resetPosBloques();
  pintaNuevosPush(counts);
  animaCae();
  if (activo) {
    activo->deseleccionar();
    activo = nullptr;
  }
}

ColumnCounts Panel::copiaMatriz() { return gq::copiaMatriz(matriz, bloques); }

// The holes are at the top of each column by now: a count of 3 means that rows 0, 1 and 2 get new
// kinds and the rows below keep theirs.
void Panel::pushNewBloques(const ColumnCounts& counts) {
  for (int c = 0; c < maxTiles; ++c)
    for (unsigned f = 0; f < counts[c]; ++f) matriz[f][c] = getFicha(c);
}

// A tile keeps its own row number, and clearBloque() builds the rectangle from it. Without this, a
// tile that has dropped would still answer with its old row. Columns do not change in a fall.
void Panel::resetPosBloques() {
  for (int f = 0; f < maxTiles; ++f)
    for (int c = 0; c < maxTiles; ++c)
      if (bloques[f][c]) bloques[f][c]->fila = static_cast<unsigned>(f);
}

// New tiles of a column all start at the same height above the board, where the mask hides them.
// They come in one after another because lanzaAnimAsync() starts the lower rows first.
void Panel::pintaNuevosPush(const ColumnCounts& counts) {
  for (int c = 0; c < maxTiles; ++c)
    for (unsigned f = 0; f < counts[c]; ++f) makeTile(static_cast<int>(f), c, -fw);
}

// The scan begins at the left of the bottom row. The first tile is launched at once, and the timer
// starts only if cells remain: a pass that has reached the end has already scheduled finAnimCae(),
// and another tick would schedule it again.
void Panel::animaCae() {
  animating = true;
  fallCursor_ = {maxTiles - 1, 0};
  fallTimer_.stop();
  lanzaAnimAsync();
  if (fallCursor_.fila >= 0) fallTimer_.start();
}

void Panel::lanzaAnimAsync() {
  // Each call launches one tile at most and leaves the cursor behind it, so the tiles start one
  // timer tick apart, row by row from the bottom up. Empty cells and tiles already in place are
  // skipped within the same call and cost no tick.
  auto passed = [this] { return fallCursor_.fila < 0; };
  while (!passed()) {
    Cell cell = fallCursor_;
    if (++fallCursor_.col >= maxTiles) {
      fallCursor_.col = 0;
      --fallCursor_.fila;
    }
    Bloque* b = bloques[cell.fila][cell.col];
    double target = cellCenter(cell.fila, cell.col).y;
    // Both heights are rounded up, so that a tile resting a fraction off its place is not launched
    // again.
    if (b && std::ceil(b->y) != std::ceil(target)) {
      TweenOptions o;
      o.onComplete = [b] { b->suenaFichaCae(); };
      double secs = 0.1 + padre->misc.aleatorioReal(0, 0.1);
      padre->platform.tweens.to(*b, {{Prop::Y, target}}, secs, o);
      break;
    }
  }
  if (passed()) {
    fallTimer_.stop();
    // A fall lasts between 0.1 and 0.2 s, so after 500 ms the last tile launched has landed too.
    padre->platform.scheduler.after(500, [this] { finAnimCae(); }, life());
  }
}

void Panel::finAnimCae() {
  // Picks open again here. In the tutorial this point is reached twice for a step: after the
  // refill, where tutorialNext brings the next board, and after that board has fallen, where the
  // hand appears. The search for a move is left out there, as the boards are fixed.
  animating = false;
  if (tutorialMode) {
    if (tutorialNext) {
      tutorialShineTimer.stop();
      tutorialNext = false;
      ++tutorialStep;
      if (tutorialStep >= TutorialBloques::kSteps) {
        endTutorial();
      } else {
        matriz = tutorialBloques.getStep(tutorialStep);
        tutorialNewPanel();
        tutorialShineTimer.start();
      }
    } else if (manoTutorial) {
      manoTutorial->visible = true;  // the step's board has fallen in
    }
    return;
  }
  // With no move left the player could not go on, so the board is replaced at no cost.
  if (!buscaJugadas().found()) newPanel();
}

// ---------------------------------------------------------------- the tutorial

DisplayObject* Panel::bubble() const { return fondo_ ? fondo_->getChildByName("tutoTalk") : nullptr; }

void Panel::setBubble(unsigned textId) {
  auto* msg = dynamic_cast<TextField*>(bubble() ? bubble()->findByName("msg") : nullptr);
  // Measured once, from where the art puts the text. The line below moves the field, so measuring
  // again would let the text drift with each message.
  if (!msg) return;
  // Short or long, the text sits in the middle of the bubble.
  if (bubbleMiddle_ < 0) bubbleMiddle_ = msg->y + msg->boxHeight() / 2;
  padre->textManager->setText(*msg, padre->text(textId));
  msg->y = bubbleMiddle_ - std::min(msg->textHeight(), msg->boxHeight()) / 2;
}

std::string Panel::tutorialText() const {
  auto* msg = dynamic_cast<const TextField*>(bubble() ? bubble()->findByName("msg") : nullptr);
  return msg && bubble()->visible ? msg->text() : std::string();
}

void Panel::addHand(bool visible) {
  // A new hand is made for each board instead of keeping the old one, which would lie beneath the
  // tiles added since.
  if (manoTutorial) {
    padre->platform.scheduler.deleteLater(tileLayer_->removeChild(manoTutorial));
    manoTutorial = nullptr;
  }
  auto hand = padre->platform.clips.create("ManoTutorial");
  hand->name = "manoTutorial";
  hand->mouseEnabled = false;
  hand->mouseChildren = false;
  hand->visible = visible;
  manoTutorial = tileLayer_->addChild(std::move(hand));
}

// The fingertip on the cell's centre; near the right edge the hand points from the left, so
// that it stays on the board.
void Panel::moveHand(int fila, int col) {
  if (!manoTutorial) return;
  Point p = cellCenter(fila, col);
  manoTutorial->x = p.x;
  manoTutorial->y = p.y;
  // The art is mirrored for the last two columns.
  manoTutorial->scaleX = col >= maxTiles - 2 ? -1 : 1;
  tileLayer_->bringToTop(manoTutorial);
}

void Panel::tutorialShine(int row0, int rowR, int col0, int colC) {
  for (Cell c : {Cell{row0, col0}, Cell{row0, colC}, Cell{rowR, col0}, Cell{rowR, colC}})
    if (Bloque* b = bloques[c.fila][c.col]) b->playShine();
}

void Panel::tutorialShineLoop() {
  // Makes the corners of the target rectangle shine and moves the hand. With no corner picked, the
  // hand visits one of the four per call, in turn. With one picked, it points to the corner
  // diagonally opposite: from the top left to the bottom right. A pick that is none of the first
  // three corners sends it to the top left.
  if (!tutorialMode || tutorialStep >= TutorialBloques::kSteps) return;
  const auto& t = TutorialBloques::kTargets[tutorialStep];
  tutorialShine(0, t.r, 0, t.c);
  if (!activo) {
    setBubble(t.text);
    const Cell corners[4] = {{0, 0}, {0, t.c}, {t.r, 0}, {t.r, t.c}};
    moveHand(corners[manoPos].fila, corners[manoPos].col);
    manoPos = (manoPos + 1) % 4;
  } else {
    setBubble(207);
    manoPos = 0;
    const int f = static_cast<int>(activo->fila), c = static_cast<int>(activo->col);
    if (f == 0 && c == 0)
      moveHand(t.r, t.c);
    else if (f == 0 && c == t.c)
      moveHand(t.r, 0);
    else if (f == t.r && c == 0)
      moveHand(0, t.c);
    else
      moveHand(0, 0);
  }
}

// Lays the step's board, which finAnimCae() has already put into matriz, one full board height
// above its place and lets it fall. The score bar and the bubble are raised again to stay in
// front. The hand stays hidden until the fall is over.
void Panel::tutorialNewPanel() {
  toClear = 0;
  activo = nullptr;
  clearPanel();
  pintaNuevos();
  tileLayer_->x = kBoardX;
  tileLayer_->y = kBoardY;
  if (tileClip_) tileLayer_->setMask(tileClip_);
  layShadow();
  if (scoreBar_) fondo_->bringToTop(scoreBar_);
  addHand(false);
  if (DisplayObject* b = bubble()) fondo_->bringToTop(b);
  animaCae();
}

void Panel::endTutorial() {
  // Cleared before newPanel(), because makeTile() then makes all tiles touchable and finAnimCae()
  // takes the normal way, with its search for a move.
  tutorialMode = false;
  tutorialShineTimer.stop();
  if (manoTutorial) {
    padre->platform.scheduler.deleteLater(tileLayer_->removeChild(manoTutorial));
    manoTutorial = nullptr;
  }
  if (DisplayObject* b = bubble()) b->visible = false;
  loopGame_.start();
  barraTiempo->visible = true;
  barraTiempo->init();
  lastPlayed = now();
  newPanel();
}

void Panel::checkAll() {
  // Runs once a second. After more than helpTime ms without a pick, the corners of a possible move
  // shine, and the wait begins anew. A pause keeps moving lastPlayed forward, so the time spent in
  // it does not count as idle.
  if (now() - lastPlayed > helpTime && !animating && !gameInPause) {
    Move m = buscaJugadas();
    if (m.found()) {
      // The ends of a move are inclusive here, unlike those of the area in clearBloque(), so they
      // index the corner tiles directly.
      const Cell corners[4] = {{m.filaIni, m.colIni}, {m.filaIni, m.colFin}, {m.filaFin, m.colIni}, {m.filaFin, m.colFin}};
      for (auto& c : corners)
        if (Bloque* b = bloques[c.fila][c.col]) b->playShine();
    }
    lastPlayed = now();
  } else if (gameInPause) {
    lastPlayed = now();
  }
}

// ---------------------------------------------------------------- level and lives display

unsigned Panel::getLevelPowerUpByLevel(unsigned l) {
  // One factor of a level's cost; the other is the level itself. It equals levelBase at level 0
  // and twice that at level 75, rounded up.
  return static_cast<unsigned>(std::ceil(levelBase + levelBase * (static_cast<double>(l) / 75.0)));
}

unsigned Panel::getLevelPowerUp() const { return getLevelPowerUpByLevel(padre->playerData->level()); }

// Adds up the cost of the levels already passed: at level 3 that is once the figure for level 1
// plus twice the figure for level 2. Level 0 adds nothing.
void Panel::calculatePrevExp() {
  prevLevelPoints = 0;
  for (unsigned l = 0; l < padre->playerData->level(); ++l) prevLevelPoints += l * getLevelPowerUpByLevel(l);
}

bool Panel::levelGained() const {
  const PlayerData& pd = *padre->playerData;
  // The values are unsigned, so experience below the level's start is taken as 0 instead of
  // wrapping round to a huge number. Reaching the cost exactly is not enough for the next level.
  const std::uint64_t within = pd.experience() > prevLevelPoints ? pd.experience() - prevLevelPoints : 0;
  return within > static_cast<std::uint64_t>(pd.level()) * getLevelPowerUp();
}

void Panel::raiseLevel() {
  PlayerData& pd = *padre->playerData;
  // Worked out from the level before it is raised, since the cost of the level just finished is
  // what moves the starting point.
  const std::uint64_t next = prevLevelPoints + static_cast<std::uint64_t>(pd.level()) * getLevelPowerUp();
  prevLevelPoints = static_cast<unsigned>(std::min<std::uint64_t>(next, UINT32_MAX));
  pd.level(pd.level() + 1);
  changedLevel = true;
}

void Panel::updateExperience(std::uint32_t shown) {
  PlayerData& pd = *padre->playerData;
  pd.experience(static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(actualExp) + shown, UINT32_MAX)));
  // One level at a time: while changedLevel is set, further gains wait, and clearLevelUp() takes
  // them one by one so that each gets its own panel.
  if (levelGained() && !changedLevel) raiseLevel();
  updateScoreBar();
}

void Panel::updateScoreBarLevel() {
  drawLevelBar();
  padre->playerData->saveData();
}

void Panel::updateScoreBar() {
  drawLevelBar();
  // Counts calls while the end panel is showing: each fifth one sends a star and each tenth also
  // makes the level bar swell. finGame() sets the counter back to 0.
  if (panelFin && panelFin->visible) {
    ++starsCounter;
    if (starsCounter % 5 == 0) flyStar();
    if (starsCounter % 10 == 0) pulseLevelBar();
  }
}

void Panel::drawLevelBar() {
  if (!scoreBar_) return;
  const PlayerData& pd = *padre->playerData;
  double d = static_cast<double>(pd.experience()) - prevLevelPoints;
  double T = static_cast<double>(pd.level()) * getLevelPowerUp();
  // A profile whose experience lies below its level's start shows an empty bar, not a negative one.
  d = std::max(0.0, d);
  // Halfway through a level the scale is 0.5 × 137 / progressFullWidth_. At level 0 the cost is 0,
  // and the bar stays empty instead of dividing by it.
  if (auto* fill = scoreBar_->findByName("progressBar")) fill->scaleX = T > 0 ? d / T * 137 / progressFullWidth_ : 0;
  if (auto* pct = dynamic_cast<TextField*>(scoreBar_->findByName("percent")))
    pct->setText(std::to_string(static_cast<long long>(std::floor(T > 0 ? 100 * d / T : 0))) + "%");
  if (auto* lvl = dynamic_cast<TextField*>(scoreBar_->findByName("level"))) lvl->setText(std::to_string(pd.level()));
}

// A star from the middle of the screen into the level bar.
void Panel::flyStar() {
  Stage& stage = padre->platform.stage;
  auto star = padre->platform.clips.create("ExperienceStar");
  star->name = "experienceStar";
  star->x = stage.stageWidth() / 2;
  star->y = stage.stageHeight() / 2 - 100 * (stage.stageHeight() / Stage::kHeight);
  star->scaleX = star->scaleY = 0.6;
  star->alpha = 0;
  star->mouseEnabled = false;
  star->mouseChildren = false;
  DisplayObject* raw = addChild(std::move(star));
  TweenOptions o;
  o.ease = Ease::cubicInOut();
  // The star belongs to the panel while it flies, and is taken off when the tween ends; killStar()
  // first checks that it is still there.
  o.onComplete = [this, raw] { killStar(raw); };
  padre->platform.tweens.to(*raw,
                            {{Prop::X, stage.stageWidth() / 2},
                             {Prop::Y, 30.0},
                             {Prop::Alpha, 1.0},
                             {Prop::Rotation, 350.0},
                             {Prop::ScaleX, 0.1},
                             {Prop::ScaleY, 0.1}},
                            0.5, o);
  padre->playFX("ding");
}

void Panel::killStar(DisplayObject* star) {
  if (star && contains(star)) padre->platform.scheduler.deleteLater(removeChild(star));
}

void Panel::pulseLevelBar() {
  DisplayObject* bar = scoreBar_ ? scoreBar_->findByName("levelBar") : nullptr;
  if (!bar) return;
  padre->platform.tweens.killTweensOf(*bar);
  // A pulse cut short leaves the bar partly swollen. Without this reset the next one would start
  // from that size and return to it. With one repeat and yoyo the bar grows to 1.2 and comes back
  // to 1.
  bar->scaleX = bar->scaleY = 1;
  TweenOptions o;
  o.delay = 0.2;
  o.ease = Ease::cubicInOut();
  o.repeat = 1;
  o.yoyo = true;
  padre->platform.tweens.to(*bar, {{Prop::ScaleX, 1.2}, {Prop::ScaleY, 1.2}}, 0.2, o);
}

void Panel::showInfoLevel() {
  // Works on a level that raiseLevel() has already entered into the profile. The end panel is
  // hidden meanwhile, and clearLevelUp() shows it again. The prizes are set up after
  // upgradeLevel(), so that they follow the rewards just given.
  if (!changedLevel) return;
  Gemquad& root = *padre;
  Stage& stage = root.platform.stage;
  if (panelFin) panelFin->visible = false;
  auto art = root.platform.clips.create("PanelLevel");
  art->name = "levelUp";
  art->scaleX = art->scaleY = stage.stageWidth() / kLevelArtW;
  art->x = stage.stageWidth() / 2;
  art->y = stage.stageHeight() / 2;
  const unsigned level = root.playerData->level();
  auto text = [&](const char* part, const std::string& t) {
    if (auto* f = dynamic_cast<TextField*>(art->findByName(part))) root.textManager->setText(*f, t);
  };
  text("label", root.text(31) + " " + std::to_string(level));
  if (auto* info = art->findByName("info")) {
    if (auto* msg = dynamic_cast<TextField*>(info->findByName("msg"))) {
      msg->format.align = TextAlign::Left;
      msg->autoSize = AutoSize::Left;
      // Messages and icons are asked for with the level less one, so level 2 asks with 1.
      root.textManager->setText(*msg, root.text(root.experience->getMessage(level - 1)));
      // Moves the text up by half its height, which puts its middle where the art has its top
      // edge. The height is known only after the text is set.
      msg->y -= msg->textHeight() / 2;
    }
  }
  text("labelShare", root.text(34));
  text("labelOK", root.text(35));
  if (auto* icon = dynamic_cast<Clip*>(art->findByName("rewardIcon")))
    icon->gotoAndStop(static_cast<int>(root.experience->getIcon(level - 1)));
  auto wire = [](DisplayObject* b, std::function<void()> fn) { onTap(b, std::move(fn)); };
  wire(art->findByName("bt_ok"), [this] { clearLevelUp(); });
  wire(art->findByName("bt_share"), [this] { shareOnFace(); });
  // Sharing needs the social network, and a player known to it.
  if (root.playerData->FBId().empty() || !root.social || !root.social->isSocial)
    for (const char* part : {"bt_share", "botonFace", "labelShare"})
      if (auto* o = art->findByName(part)) o->visible = false;
  levelUp = addChild(std::move(art));
  root.rewards->upgradeLevel();
  if (panelFin) panelFin->setUpPrizes();
  root.playFX("levelUp");
}

void Panel::clearLevelUp() {
  if (levelUp) {
    padre->platform.scheduler.deleteLater(removeChild(levelUp));
    levelUp = nullptr;
  }
  // Reset first, because raiseLevel() below sets it again if the experience is enough for one more
  // level, and showInfoLevel() does nothing without it. A round worth three levels therefore shows
  // three panels in a row.
  changedLevel = false;
  if (panelFin) panelFin->visible = true;
  if (levelGained()) {
    raiseLevel();
    updateScoreBarLevel();
    showInfoLevel();
  } else {
    updateScoreBarLevel();
  }
}

void Panel::shareOnFace() {
  Gemquad& root = *padre;
  const std::string level = std::to_string(root.playerData->level());
  if (root.social && root.social->isSocial)
    root.social->useFBGrafh("me/feed", {{"message", root.text(44) + level},
                                        {"picture", root.platform.settings.iconPictureUrl},
                                        {"link", root.platform.settings.socialPageUrl},
                                        {"name", root.text(42)},
                                        {"caption", root.text(45)},
                                        {"description", root.text(46)},
                                        {"access_token", root.social->FBToken()}});
  // The panel closes whether or not anything was sent, and does not wait for an answer.
  clearLevelUp();
}

// The hearts of the lives in hand, and a badge for those beyond five.
void Panel::showLives() {
  if (!scoreBar_) return;
  unsigned lives = padre->playerData->lives();
  if (auto* vidas = scoreBar_->findByName("vidas")) {
    // With 7 lives all five hearts show and the badge reads 2; with 3 lives, hearts v0 to v2 show
    // and the badge is hidden.
    for (unsigned i = 0; i < 5; ++i)
      if (auto* v = vidas->getChildByName("v" + std::to_string(i))) v->visible = i < std::min(5u, lives);
  }
  if (auto* extra = scoreBar_->findByName("corazonesExtra")) {
    extra->visible = lives > 5;
    if (auto* num = dynamic_cast<TextField*>(extra->findByName("num"))) num->setText(std::to_string(lives > 5 ? lives - 5 : 0));
  }
}

// ---------------------------------------------------------------- the round

void Panel::pushTime(unsigned seconds) {
  if (barraTiempo) barraTiempo->pushTime(seconds);
}

void Panel::setTilesTouchable(bool on) {
  if (tileLayer_) tileLayer_->mouseChildren = on;
}

void Panel::finGame() {
  // Set first, so that touches and the pause button stop reacting. The completion is taken off to
  // keep the time bar from ending the round a second time; reInit() puts it back.
  isEnd = true;
  if (barraTiempo) barraTiempo->completion = nullptr;
  loopGame_.stop();
  if (comboMode) {
    // The bonus board hands its score to the main board through the root.
    padre->ghostPoints = static_cast<std::uint32_t>(std::max(0, puntos));
    padre->backToNormalGame();
    return;
  }
  std::uint32_t bonus = padre->playerData->bonus();
  if (bonus > 0) {
    // The bonus is a percentage: 1500 points with a bonus of 20 become 1500 + 300 = 1800. The sum
    // is capped before it goes back into 32 bits.
    double total = static_cast<double>(puntos) + static_cast<double>(bonus) * static_cast<double>(puntos) / 100.0;
    puntos = static_cast<std::int32_t>(std::min(total, static_cast<double>(INT32_MAX)));
  }
  showVeil();
  panelFin = addChild(std::make_unique<PanelFin>(this, static_cast<std::uint32_t>(std::max(0, puntos)), bonus));
  padre->localScore->pushScore(static_cast<std::uint32_t>(std::max(0, puntos)));
  setTilesTouchable(false);
  starsCounter = 0;
}

// The veil over the tiles, under the score bar (whose pause button stays in reach).
void Panel::showVeil() {
  DisplayObject* velo = fondo_->getChildByName("velo");
  if (!velo) return;
  velo->visible = true;
  // Taken out before the index is asked for, as its removal may shift the children behind it. It
  // then goes directly above the tile clip.
  auto own = fondo_->removeChild(velo);
  fondo_->addChildAt(std::move(own), fondo_->childIndex(tileClip_) + 1);
}

void Panel::pauseButton(bool resume) {
  auto* bt = dynamic_cast<Clip*>(scoreBar_ ? scoreBar_->findByName("bt_pause") : nullptr);
  if (!bt) return;
  // The button changes its role with each pause, so the previous handler has to go; otherwise one
  // tap would both pause and resume. Frame 1 is for pausing, frame 2 for resuming.
  bt->off(TouchType::Tap);
  bt->mouseChildren = false;
  bt->gotoAndStop(resume ? 2 : 1);
  bt->on(TouchType::Tap, [this, resume](TouchEvent&) {
    if (resume)
      resumirJuego();
    else
      pausarJuego();
  });
}

void Panel::pausarJuego() {
  // A finished round cannot be paused, and the tutorial has no clock running to stop.
  if (isEnd || tutorialMode) return;
  pauseButton(true);
  pauseGame();
  if (auto* velo = fondo_->getChildByName("velo")) {
    velo->visible = true;
    fondo_->bringToTop(velo);
  }
  auto pausa = std::make_unique<PanelPausa>(this);
  panelPausa = addChild(std::move(pausa));
}

void Panel::resumirJuego() {
  if (isEnd || tutorialMode) return;
  if (padre->genericBar) padre->genericBar->hide();
  pauseButton(false);
  resumeGame();
  tileLayer_->dropShadow.reset();
  if (panelPausa) {
    padre->platform.scheduler.deleteLater(removeChild(panelPausa));
    panelPausa = nullptr;
  }
}

void Panel::pauseGame() {
  gameInPause = true;
  if (barraTiempo) barraTiempo->pauseTime();
}

void Panel::resumeGame() {
  // Also used on the way back from the bonus board, so the veil is hidden here and not just in
  // resumirJuego().
  gameInPause = false;
  if (auto* velo = fondo_ ? fondo_->getChildByName("velo") : nullptr) velo->visible = false;
  lastExtraTime = now();
  if (barraTiempo) barraTiempo->resumeTime();
}

void Panel::reInit() {
  // Starts another round on the same panel, in place of a new one. The number of jewel kinds has
  // to be set before newPanel() draws the tiles, and the completion that finGame() removed is put
  // back.
  if (panelFin) {
    padre->platform.scheduler.deleteLater(removeChild(panelFin));
    panelFin = nullptr;
  }
  if (auto* velo = fondo_->getChildByName("velo")) velo->visible = false;
  if (auto* ghost = fondo_->getChildByName("ghostMask")) ghost->visible = false;
  topeFichas = inGamePearl ? 5 : 4;
  lastExtraTime = now();
  puntos = 0;
  sumaPoints = 0;
  comboBonus = 1;
  setTilesTouchable(true);
  newPanel();
  // gameTime is in milliseconds and the bar takes seconds: 60000 becomes 60.
  barraTiempo->pushTime(gameTime / 1000);
  barraTiempo->launchTime();
  barraTiempo->completion = [this] { finGame(); };
  isEnd = false;
  loopGame_.start();
  lastPlayed = now();
  actualExp = padre->playerData->experience();
  changedLevel = false;
  // A count still running would write the old score over the zero set next.
  if (scoreTween_) scoreTween_->stop();
  if (pointsText_) pointsText_->setText(formatPoints(0));
  updateVidas(-1);
  if (padre->genericBar) padre->genericBar->hide();
  if (padre->livesTimer && !padre->livesTimer->running() && padre->playerData->lives() < LivesTimer::kCap)
    padre->livesTimer->runClock();
}

void Panel::exitGame() { padre->exitGame(); }

void Panel::refreshTexts() {
  if (panelFin) panelFin->setTexts();
}

void Panel::showAd() { padre->openAd(); }

void Panel::updateVidas(int change) {
  PlayerData& p = *padre->playerData;
  // Added as a signed number, so that taking a life from 0 stays at 0 instead of wrapping round;
  // 99 is the most a profile can hold. A change of 0 just redraws the hearts and saves.
  long long lives = std::clamp<long long>(static_cast<long long>(p.lives()) + change, 0, 99);
  p.lives(static_cast<std::uint32_t>(lives));
  showLives();
  // The moment the lives run out is kept in wall time, not in the scheduler's time.
  if (lives == 0) p.lastLiveTime(padre->platform.scheduler.clock().wallMs());
  p.saveData();
}

void Panel::vidaXtiempo() {
  // The life itself is already in the profile when this runs, so the change is 0. At the cap the
  // clock stops, and the end panel brings its buttons up to date.
  updateVidas(0);
  if (padre->playerData->lives() >= LivesTimer::kCap && padre->livesTimer && padre->livesTimer->running())
    padre->livesTimer->stopClock();
  if (panelFin) panelFin->updateButtons();
}

void Panel::vidaXrecompensa() { vidaXtiempo(); }

// ---------------------------------------------------------------- Cursed Time

DisplayObject* Panel::banner(const std::string& text, double to, double seconds,
                             std::function<void(DisplayObject*)> then) {
  auto pop = popup("banner", text);
  // At the centre of the board's art.
  Point c{kBoardX + kBoardSize / 2, kBoardY + kBoardSize / 2};
  if (auto* art = fondo_->getChildByName("fondo")) c = art->getBounds(fondo_).center();
  // Returns as soon as the banner is on the board, while its growth goes on. What happens to it
  // afterwards is up to the given callback, which gets the banner itself; without one it stays.
  pop->x = c.x;
  pop->y = c.y;
  pop->scaleX = pop->scaleY = 0.2;
  DisplayObject* raw = fondo_->addChild(std::move(pop));
  TweenOptions o;
  o.onComplete = [then = std::move(then), raw] {
    if (then) then(raw);
  };
  padre->platform.tweens.to(*raw, {{Prop::ScaleX, to}, {Prop::ScaleY, to}}, seconds, o);
  return raw;
}

void Panel::showComboEnter() {
  DisplayObject* b = banner("  \nCursed Time \n  ", 1.5, 1.0, [this](DisplayObject*) { finShowComboEnter(); });
  b->alpha = 0.9;
  Glow g;
  g.color = Color::rgb(65484);
  g.alpha = 0.3;
  g.blurX = g.blurY = 30;
  g.strength = 2;
  g.quality = 1;
  b->glow = g;
}

void Panel::finShowComboEnter() {
  if (auto* b = fondo_->getChildByName("banner")) {
    b->glow.reset();
    b->alpha = 1;
    padre->platform.scheduler.deleteLater(fondo_->removeChild(b));
  }
  // The bonus board's clock starts here, after the second the banner takes to grow, so the player
  // loses no time to it.
  barraTiempo->init();
}

void Panel::backFromGhost(std::uint32_t p) {
  // The old total is kept before the bonus is added, as the count below starts from it: 5000
  // points and a bonus of 1200 count from 5000 to 6200. puntos has the final value at once, and
  // only the display lags behind.
  sumaPoints = static_cast<std::uint32_t>(std::max(0, puntos));
  puntos = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(puntos) + p, INT32_MAX));
  // Each banner goes at the end of its own growth.
  banner("Cursed Bonus\n +" + std::to_string(p), 1.2, 1.0,
         [this](DisplayObject* b) { padre->platform.scheduler.deleteLater(fondo_->removeChild(b)); });
  // The score counts up to its new value.
  if (scoreTween_) scoreTween_->stop();
  TweenOptions count;
  count.onStep = [this] { animScore(); };
  scoreTween_ = padre->platform.tweens.value(sumaPoints, std::max(0, puntos), 1.0,
                                             [this](double v) { sumaPoints = static_cast<std::uint32_t>(std::lround(v)); },
                                             count, life());
  resumeGame();
}

// ---------------------------------------------------------------- explosives

Salida Panel::explotaBloque(int i, int j, double delay) {
  Salida out;
  // Blasts are aimed without regard to the edges, so cells off the board end here and give an
  // empty result, as do holes and tiles that are no longer active.
  if (i < 0 || j < 0 || i >= maxTiles || j >= maxTiles) return out;
  Bloque* t = bloques[i][j];
  if (!t || !t->active) return out;
  t->listen(GameEvents::BLOCK_CLEARED, this, [this](const std::string&, GameEvents&) { bloqueFinClear(); });
  t->explode(delay);
  unsigned k = t->tipo();
  if (getBonus(k) || k == kClock || k == kBag) {
    out.bonus += getBonus(k);
    if (k == kClock) out.tiempo += 10;
    if (k == kBag) out.extraPoints += 10000;
    if (onBoardExtras > 0) --onBoardExtras;
  }
  // One entry in toClear for the one listener added above; if the two did not match,
  // startClearWait() would refill too early or wait for ever.
  ++toClear;
  ++out.fichas;
  return out;
}

Salida Panel::explode(int shape, int r, int c) {
  // The cross leaves out its own centre, which the caller clears, while the disc includes it. With
  // i up to maxTiles - 1 the cross reaches the edges from any cell. A tile three cells away bursts
  // after 3 / 15 = 0.2 s.
  Salida total;
  if (shape == 0) {
    // The dynamite's cross spreads one cell every 1/15 s, up, down, left and right.
    for (int i = 1; i < maxTiles; ++i) {
      double delay = i / 15.0;
      total += explotaBloque(r - i, c, delay);
      total += explotaBloque(r + i, c, delay);
      total += explotaBloque(r, c - i, delay);
      total += explotaBloque(r, c + i, delay);
    }
  } else {
    // The cannonball's disc of 37 cells goes at once.
    for (int dr = -3; dr <= 3; ++dr) {
      int half = kBombRowHalfWidth[dr + 3];
      for (int dc = -half; dc <= half; ++dc) total += explotaBloque(r + dr, c + dc, 0);
    }
  }
  return total;
}

bool Panel::checkBoom(const Area& a) const {
  // Reads matriz and not the tiles, so it gives the same answer whatever state the tiles are in.
  for (int f = a.filaIni; f < a.filaFin; ++f)
    for (int c = a.colIni; c < a.colFin; ++c)
      if (matriz[f][c] == kDynamite || matriz[f][c] == kCannonball) return true;
  return false;
}

void Panel::touchCannonball(Bloque* tile) {
  // A cannonball touched by itself needs no rectangle, but takes the same way as a pick
  // afterwards: scoring, then the wait for the tiles, then the refill.
  animating = true;
  sumaPoints = static_cast<std::uint32_t>(std::max(0, puntos));
  boomCenter = {static_cast<int>(tile->fila), static_cast<int>(tile->col)};
  Salida s = explode(1, boomCenter.fila, boomCenter.col);
  // Twenty tiles give 200, and the cannonball's 1000 makes 1200. A bonus of 2 doubles that to
  // 2400, and bags are added after it.
  std::int64_t P = 10ll * s.fichas;
  extraOnScreen = false;
  if (onBoardExtras > 0) --onBoardExtras;
  P += 1000;
  P *= std::max(1u, s.bonus);
  P += s.extraPoints;
  puntos = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(puntos) + P, 0, INT32_MAX));
  pushTime(s.tiempo);
  startShake();
  padre->playFX("boom");
  startClearWait();
  Point at = cellCenter(boomCenter.fila, boomCenter.col);
  animPuntos(popupText(P, s.bonus, s.tiempo, false), at.x, at.y);
  showBurst(true);
  // A first corner picked before stays picked until the refill forgets it.
}

void Panel::startShake() {
  boomFrames = 0;
  // A shake that is still going begins again from its first tick, so two blasts close together do
  // not add up.
  boomTime_.stop();
  boomTime_.reset();
  boomTime_.start();
}

void Panel::doBoom() {
  // Even ticks throw the whole panel to a random offset and odd ones bring it back. After 19 ticks
  // of 50 ms, a little under a second, it stops at 0, 0, its resting place.
  if (boomFrames % 2 == 0) {
    x = padre->misc.aleatorioReal(-5, 5);
    y = padre->misc.aleatorioReal(-7, 7);
  } else {
    x = y = 0;
  }
  if (++boomFrames > 18) {
    boomTime_.stop();
    boomFrames = 0;
    x = y = 0;
  }
}

DisplayObject* Panel::belowTiles(std::unique_ptr<DisplayObject> effect, Cell at) {
  Point p = cellCenter(at.fila, at.col);
  // Cell centres are measured within the tile layer, so its position is added to place the effect
  // in fondo_. Inserting it at the layer's own index pushes the layer up by one and leaves the
  // effect right below the tiles.
  effect->x = tileLayer_->x + p.x;
  effect->y = tileLayer_->y + p.y;
  effect->mouseEnabled = false;
  effect->mouseChildren = false;
  return fondo_->addChildAt(std::move(effect), fondo_->childIndex(tileLayer_));
}

void Panel::showFlames() {
  auto flames = std::make_unique<CrossFlames>(padre->platform.clips, padre->platform.tweens, 0.7);
  CrossFlames* raw = flames.get();
  belowTiles(std::move(flames), boomCenter);
  // fondo_ owns the flames by now, so the plain pointer stays good until this callback takes them
  // off.
  raw->completion = [this, raw] { padre->platform.scheduler.deleteLater(fondo_->removeChild(raw)); };
}

void Panel::showBurst(bool fade) {
  auto burst = padre->platform.clips.create("ExplosionBomba");
  burst->name = "explosionBomba";
  burst->scaleX = burst->scaleY = 0.2;
  DisplayObject* raw = belowTiles(std::move(burst), boomCenter);
  Tweens& tw = padre->platform.tweens;
  auto remove = [this, raw] { padre->platform.scheduler.deleteLater(fondo_->removeChild(raw)); };
  TweenOptions grow;
  grow.ease = Ease::circOut();
  // Just one of the two tweens removes the burst, or it would be taken off twice. The fade waits
  // 0.2 s and lasts 0.5 s, so it ends together with the growth of 0.7 s.
  if (!fade) grow.onComplete = remove;
  tw.to(*raw, {{Prop::ScaleX, 1.5}, {Prop::ScaleY, 1.5}}, 0.7, grow);
  if (fade) {
    TweenOptions out;
    out.ease = Ease::circOut();
    out.delay = 0.2;
    out.onComplete = remove;
    tw.to(*raw, {{Prop::Alpha, 0.0}}, 0.5, out);
  }
}

// ---------------------------------------------------------------- view

// The pop-up art with a text, sized to the text and centred on the pop-up's origin.
std::unique_ptr<Clip> Panel::popup(const std::string& name, const std::string& text) {
  auto pop = padre->platform.clips.create("ShowPuntos");
  pop->name = name;
  pop->mouseEnabled = false;
  pop->mouseChildren = false;
  if (auto* tf = dynamic_cast<TextField*>(pop->findByName("puntos"))) {
    tf->setText(text);
    // The box must hold the gutter on both sides besides the text. It widens for long texts but
    // does not shrink below the art's width. A box 200 wide is then placed at -100, so the pop-up
    // scales about its middle.
    double w = tf->textWidth() + 2 * TextField::kGutter, h = tf->textHeight() + 2 * TextField::kGutter;
    tf->setBox(std::max(w, tf->boxWidth()), h);
    tf->x = -tf->boxWidth() / 2;
    tf->y = -h / 2;
  }
  return pop;
}

void Panel::animPuntos(const std::string& text, double px, double py) {
  if (!fondo_) return;
  auto pop = popup("showPuntos", text);
  // The point is given in the tile layer's coordinates and moved into those of fondo_, which holds
  // the pop-up above the tiles.
  pop->x = tileLayer_->x + px;
  pop->y = tileLayer_->y + py;
  pop->scaleX = pop->scaleY = 0.2;
  pop->cacheAsBitmap = true;
  DisplayObject* raw = fondo_->addChild(std::move(pop));

  Tweens& tw = padre->platform.tweens;
  TweenOptions grow;
  grow.onComplete = [this, raw] { quitaAnimPuntos(raw); };
  tw.to(*raw, {{Prop::ScaleX, 2}, {Prop::ScaleY, 2}}, 1.0, grow);

  // Two counts at once would both write sumaPoints and make the score flicker, so the earlier one
  // stops. The new one runs from the total before the pick to the one after it, and animScore()
  // draws each step.
  if (scoreTween_) scoreTween_->stop();
  TweenOptions count;
  count.onStep = [this] { animScore(); };
  double from = sumaPoints, to = std::max(0, puntos);
  scoreTween_ = tw.value(from, to, 1.0, [this](double v) { sumaPoints = static_cast<std::uint32_t>(std::lround(v)); },
                         count, life());
}

void Panel::quitaAnimPuntos(DisplayObject* popup) {
  if (fondo_) padre->platform.scheduler.deleteLater(fondo_->removeChild(popup));
}

void Panel::animScore() {
  // Shows the counting figure and not puntos, which already has the final total.
  if (pointsText_) pointsText_->setText(formatPoints(sumaPoints));
}

}  // namespace gq
