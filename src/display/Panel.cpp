/*
 * Plays one round on screen: it turns touches into calls on `round`, which decides the rules, and
 * animates what comes back. Two picked corners, or one touched cannonball, yield a ClearOutcome
 * that playClear acts out while toClear counts the tiles still vanishing. When the count reaches
 * zero, finClear removes them, has `round` compact and refill the grid, and starts the fall.
 * finAnimCae then lets touches in again, or deals a new board if no move is left. `bloques` must
 * mirror `round.matriz` cell for cell, and `animating` blocks picks while the two are being
 * brought back into step.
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
#include "display/FadeAway.h"
#include "display/Veil.h"
#include "display/GenericBar.h"
#include "display/PanelFin.h"
#include "display/PanelPausa.h"
#include "display/fx/CrossFlames.h"
#include "engine/LivesTimer.h"
#include "engine/LocalScore.h"
#include "engine/RewardActions.h"
#include "runtime/Stage.h"

namespace gq {

// The collaborators receive a board that is still being built: the background, tile layer and
// score bar are null until init() runs. The three timers get their handlers in the body but are
// started later, by init(), animaCae() and startShake().
Panel::Panel(Gemquad* owner, unsigned gameTime_, unsigned helpTime_, double baseProb, bool combo, bool cannonballs,
             bool pearl, bool time, bool skull, bool tutorial)
    : padre(owner),
      helpTime(helpTime_),
      tutorialMode(tutorial),
      round(Round::Setup{gameTime_, baseProb, combo, RoundItems{cannonballs, pearl, time, skull}}, owner->misc,
            *owner->playerData, [this] { return now(); }),
      levels(*owner->playerData),
      levelView(*this),
      tutorial(*this),
      cursedTime(*this),
      fx(*this),
      loopGame_(owner->platform.scheduler, 1000),
      fallTimer_(owner->platform.scheduler, 20),
      boomTime_(owner->platform.scheduler, 50) {
  name = "panel";
  loopGame_.onTimer = [this] { checkAll(); };
  fallTimer_.onTimer = [this] { lanzaAnimAsync(); };
  boomTime_.onTimer = [this] { doBoom(); };
}

// Both subscriptions made in listenToLives capture `this`, so they have to end before the board
// does.
Panel::~Panel() {
  if (padre->livesTimer) padre->livesTimer->stopListening(GameEvents::NEW_LIVES, this);
  if (padre->rewards) padre->rewards->stopListening(GameEvents::NEW_LIVES, this);
  // Tiles go with the tile layer; make sure no tile calls back into a half-destroyed board.
  for (auto& row : bloques) row.fill(nullptr);
  padre->platform.clips.keepAtHand({});
}

double Panel::now() const { return padre->platform.scheduler.now(); }

// A display object can be put on the stage more than once. The flag keeps a second arrival from
// building another background and charging another life.
void Panel::addedToStage() {
  if (initialized_) return;
  initialized_ = true;
  init();
}

void Panel::init() {
  round.start();
  levels.calculatePrevExp();
  lastPlayed = now();

  ClipLibrary& clips = padre->platform.clips;
  Stage& stage = padre->platform.stage;
  // What a round shows in bursts, ready with the tiles rather than cut as it comes; and the
  // board's art, which a burst shakes (drawn at sizes a pixel apart as it moves).
  clips.keepAtHand({"BoomAnim", "ExplosionBomba", "Llama", "ShowPuntos", "FondoFichas"});

  auto fondo = clips.create("FondoFichas");
  fondo->name = "fondo";
  if (auto* velo = fondo->getChildByName("velo")) velo->visible = false;
  if (auto* talk = fondo->getChildByName("tutoTalk")) talk->visible = tutorialMode;
  if (auto* ghost = fondo->getChildByName("ghostMask")) ghost->visible = round.comboMode;
  // The two axes are scaled separately, so the art fills the stage whatever its proportions: a
  // stage 494.5 wide gives scaleX 0.5. Everything added to the background inherits this, which is
  // why kBoardX and the other positions are in background units.
  fondo->scaleX = stage.stageWidth() / kBackgroundW;
  fondo->scaleY = stage.stageHeight() / kBackgroundH;

  // The tutorial lays its own fixed boards.
  if (tutorialMode)
    round.setGrid(tutorial.grid());
  else
    round.generaPanel();

  auto layer = std::make_unique<DisplayObject>("tiles");
  tileLayer_ = layer.get();

  auto bar = clips.create("ScoreBar");
  bar->name = "scoreBar";
  pointsText_ = dynamic_cast<TextField*>(bar->findByName("points"));
  scoreBar_ = bar.get();

  // Needs both the grid and tileLayer_, so it comes after the board was generated and the layer
  // made. The layer is still owned by the local pointer here and joins the background further
  // down.
  pintaPanel();
  updateScoreBar();
  layer->x = kBoardX;
  layer->y = kBoardY;

  auto timeBar = std::make_unique<BarraTiempo>(this, round.gameTime);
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

  // The order of these additions is the drawing order: tiles, then the effects over them, then the
  // score bar and the time bar. belowTiles later slips blasts in just under the tile layer.
  background_ = addChild(std::move(fondo));
  background_->addChild(std::move(layer));
  auto fxLayer = std::make_unique<DisplayObject>("tileFx");
  fxLayer->x = kBoardX;
  fxLayer->y = kBoardY;
  fxLayer->mouseEnabled = fxLayer->mouseChildren = false;
  fx.attach(background_->addChild(std::move(fxLayer)));
  tileClip_ = background_->addChild(std::move(clip));
  background_->addChild(std::move(bar));
  background_->addChild(std::move(timeBar));
  shelf.lay();

  levels.startRound(false);
  // A board made while the application is paused is the one in play: it waits with it.
  if (padre->appPaused) pauseGame();

  // No clock until the tutorial's last step; the bubble and the hand show what to do.
  if (tutorialMode) tutorial.begin();

  // The tutorial starts its clock when it ends; the bonus board after its banner.
  if (round.comboMode)
    showComboEnter();  // the clock starts when the banner has grown
  else if (!tutorialMode)
    barraTiempo->init();
  // Outside combo mode a round is paid for with one life as it starts. This comes before the timer
  // check below, because dropping from the cap to one less is what makes the refill clock
  // necessary.
  if (!round.comboMode)
    updateVidas(-1);
  else
    showLives();  // the bonus board spends none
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
  if (round.comboMode) {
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

// ---------------------------------------------------------------- tiles

Bloque* Panel::makeTile(int fila, int col, double y) {
  // The tile layer owns the tile and `bloques` holds a plain pointer to it, so whoever removes a
  // tile must also empty its slot. The y is a parameter of its own so that a tile can start above
  // its cell and fall into it.
  auto b = std::make_unique<Bloque>(this, round.matriz[fila][col], static_cast<unsigned>(col), static_cast<unsigned>(fila));
  Point p = cellCenter(fila, col);
  b->x = p.x;
  b->y = y;
  Bloque* raw = tileLayer_->addChild(std::move(b));
  raw->on(TouchType::Down, [this, raw](TouchEvent&) { seleccion(raw); });
  raw->mouseEnabled = !tutorialMode || tutorial.enabled(fila, col);
  bloques[fila][col] = raw;
  return raw;
}

void Panel::pintaPanel() {
  for (int f = 0; f < maxTiles; ++f)
    for (int c = 0; c < maxTiles; ++c)
      if (round.matriz[f][c] != kEmpty) makeTile(f, c, cellCenter(f, c).y);
}

void Panel::pintaNuevos() {
  // A whole new board starts as a copy of the board lying directly above it.
  for (int f = 0; f < maxTiles; ++f)
    for (int c = 0; c < maxTiles; ++c)
      if (round.matriz[f][c] != kEmpty) makeTile(f, c, cellCenter(f, c).y - maxTiles * fw);
}

// The tweens are killed first because their callbacks hold the bare tile pointer. Destruction is
// handed to the scheduler, so the object outlives the current call. The caller clears the slot in
// `bloques`.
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

// Reached when a fall leaves no possible move, and on a replay. The old tiles go before `round`
// deals new kinds, then the new ones are laid a full board height (765 units) higher, hidden by
// the mask, and fall together.
void Panel::newPanel() {
  toClear = 0;
  activo = nullptr;
  clearPanel();
  round.newPanel();
  pintaNuevos();
  layShadow();
  animaCae();
}

// Unlike newPanel, this takes the given kinds and sets the tiles straight into their cells, with
// no fall.
void Panel::replaceBoard(const Grid& kinds) {
  clearPanel();
  round.setGrid(kinds);
  toClear = 0;
  pintaPanel();
}

// ---------------------------------------------------------------- the pick

void Panel::seleccion(Bloque* tile) {
  if (isEnd || animating || !tile) return;
  // Kinds up to topeFichas can serve as corners. A cannonball goes off at a single touch, and any
  // other kind ignores it. Touching the picked tile again drops the pick.
  if (tile->tipo() <= round.topeFichas) {
    if (!tile->estado() && !activo) {
      // The tutorial's hint runs here once, before the corner is taken.
      if (tutorialMode) tutorial.tutorialShineLoop();
      activo = tile;
      tile->seleccionar();
    } else if (!tile->estado() && activo) {
      clearBloque(tile);
      // Set for a wrong second corner too, so a failed try also postpones the idle hint.
      lastPlayed = now();
    } else if (tile->estado()) {
      tile->deseleccionar();
      activo = nullptr;
    }
  } else if (tile->tipo() == kCannonball) {
    touchCannonball(tile);
  }
}

Cell Panel::cellOf(const Bloque& tile) { return {static_cast<int>(tile.fila), static_cast<int>(tile.col)}; }

bool Panel::validate(Bloque* tile) const { return activo && tile && round.validate(cellOf(*activo), cellOf(*tile)); }

void Panel::clearBloque(Bloque* tile) {
  if (!activo || !tile) return;
  if (!validate(tile)) {
    showWrongPick(Area::between(cellOf(*activo), cellOf(*tile)));
    return;
  }
  // Locks the board before anything moves; the lock is lifted in finAnimCae. From here `round` has
  // already applied the clear to its own grid, while the tiles on screen catch up through
  // playClear and finClear.
  animating = true;
  if (tutorialMode) tutorial.cleared();
  padre->playFX(Gemquad::kFxOk);
  playClear(round.clearArea(cellOf(*activo), cellOf(*tile)), false);
}

void Panel::showWrongPick(const Area& area) {
  round.filaIni = area.filaIni;
  round.filaFin = area.filaFin;
  round.colIni = area.colIni;
  round.colFin = area.colFin;
  padre->playFX(Gemquad::kFxError);
  // The end bounds of an Area are one past its last row and column: filaIni 1 and filaFin 4 cover
  // rows 1, 2 and 3. The Move used in checkAll differs, as its end cells are themselves corners.
  for (int f = area.filaIni; f < area.filaFin; ++f)
    for (int c = area.colIni; c < area.colFin; ++c)
      if (bloques[f][c]) bloques[f][c]->fallo();
  padre->platform.scheduler.after(300, [this] { finFallo(); }, life());
}

void Panel::playClear(const ClearOutcome& out, bool touched) {
  for (const ClearStep& step : out.steps) {
    // This step has no tile to take away. It stops this board's clock and opens the bonus board;
    // the remaining steps still play.
    if (step.what == ClearStep::CursedTime) {
      pauseGame();
      padre->enterGhost();
      continue;
    }
    Bloque* t = bloques[step.cell.fila][step.cell.col];
    if (!t) continue;
    // Subscribed before the animation starts so that its end cannot be missed. finClear ends the
    // subscription when it removes the tile.
    t->listen(GameEvents::BLOCK_CLEARED, this, [this](const std::string&, GameEvents&) { bloqueFinClear(); });
    if (step.what == ClearStep::Shrink) {
      t->clear();
      fx.tileTaken(t->tipo(), cellCenter(step.cell.fila, step.cell.col), out.taken());
    } else
      t->explode(step.delay);
    // Raised after clear() or explode() was called, so the tile has to report its end later, from
    // its animation. A report made inside the call would find the count not yet raised, and the
    // wait could then never reach zero.
    ++toClear;
  }
  if (round.comboMode && !touched) padre->playFX(Gemquad::kFxOk);
  pushTime(out.seconds);
  if (touched) {
    startShake();
    padre->playFX(Gemquad::kFxBoom);
  }
  startClearWait();
  // The pop-up goes midway between the centres of the area's corner tiles.
  const Area& a = out.area;
  // One is taken off the end bounds because they lie past the area. For colIni 2 and colFin 5 the
  // centres are 2.5 and 4.5 cells, so the pop-up sits at 3.5, the middle of column 3.
  Point from = cellCenter(a.filaIni, a.colIni), to = cellCenter(a.filaFin - 1, a.colFin - 1);
  fx.dress(animPuntos(out.popup, (from.x + to.x) / 2, (from.y + to.y) / 2), out.popup, out.points);
  if (!touched) fx.trace(a);
  if (!out.explodes) fx.kick(out.taken());
  if (touched) {
    showBurst(true);
  } else if (out.explodes) {
    startShake();
    padre->playFX(Gemquad::kFxBoom);
    if (out.cannonball)
      showBurst(false);
    else
      showFlames();
  }
}

// Every 10 ms, until every taken tile has reported, then the refill; each wait has its own
// timer, which stops itself.
void Panel::startClearWait() {
  // The handler needs its own id to cancel itself, but the id is known only once every() has
  // returned, hence the shared box filled afterwards. An outcome that took no tile ends at the
  // first tick, since toClear is already zero.
  Scheduler& s = padre->platform.scheduler;
  auto id = std::make_shared<Scheduler::Id>(0);
  *id = s.every(10, 0, [this, id] {
    if (toClear > 0) return;
    padre->platform.scheduler.cancel(*id);
    finClear();
  }, life());
}

void Panel::bloqueFinClear() {
  // The test keeps the unsigned count from wrapping. A late report after newPanel has set it to 0
  // would otherwise turn it into a huge number, and the next wait would not finish.
  if (toClear > 0) --toClear;
}

void Panel::finFallo() {
  if (activo) activo->deseleccionar();
  activo = nullptr;
}

// ---------------------------------------------------------------- refill and fall

void Panel::finClear() {
  // The order matters throughout. Taken tiles leave while `round` still marks them, then compact()
  // shifts the grid and the tile pointers together, refill() fills the gaps, the rows are
  // corrected, and the new tiles are made before the fall starts.
  for (int f = 0; f < maxTiles; ++f) {
    for (int c = 0; c < maxTiles; ++c) {
      Bloque* b = bloques[f][c];
      if (b && round.isTaken({f, c})) {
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
  // A taken corner was already forgotten by removeTile. What can remain is a first corner picked
  // before a cannonball was touched; it is released here.
  if (activo) {
    activo->deseleccionar();
    activo = nullptr;
  }
}

ColumnCounts Panel::copiaMatriz() { return round.compact(bloques); }

void Panel::pushNewBloques(const ColumnCounts& counts) { round.refill(counts); }

void Panel::resetPosBloques() {
  // Compacting moves tiles down within their column, so the row alone has to be corrected.
  // startFall reads it to find the neighbour below.
  for (int f = 0; f < maxTiles; ++f)
    for (int c = 0; c < maxTiles; ++c)
      if (bloques[f][c]) bloques[f][c]->fila = static_cast<unsigned>(f);
}

void Panel::pintaNuevosPush(const ColumnCounts& counts) {
  // counts[c] is the number of gaps at the top of column c. With 3, rows 0, 1 and 2 get tiles that
  // all start at the same height, one cell above the board's edge line. startFall spreads them
  // out, since row 2 leaves first.
  for (int c = 0; c < maxTiles; ++c)
    for (unsigned f = 0; f < counts[c]; ++f) makeTile(static_cast<int>(f), c, -fw);
}

void Panel::animaCae() {
  animating = true;
  fallCursor_ = {maxTiles - 1, 0};
  fallTimer_.stop();
  lanzaAnimAsync();
  // If nothing had to move, the call above has already run past the top row and scheduled
  // finAnimCae. Starting the timer then would schedule it a second time.
  if (fallCursor_.fila >= 0) fallTimer_.start();
}

void Panel::lanzaAnimAsync() {
  auto passed = [this] { return fallCursor_.fila < 0; };
  // Skips tiles already in place and stops after starting one, so the 20 ms timer launches them
  // one by one. The cursor runs left to right and from the bottom row up, so a tile always starts
  // after the one beneath it.
  while (!passed()) {
    Cell cell = fallCursor_;
    if (++fallCursor_.col >= maxTiles) {
      fallCursor_.col = 0;
      --fallCursor_.fila;
    }
    Bloque* b = bloques[cell.fila][cell.col];
    double target = cellCenter(cell.fila, cell.col).y;
    // Comparing rounded-up heights ignores leftovers below one unit: 84.3 and 84.9 both count as
    // 85, so that tile is taken as landed.
    if (b && std::ceil(b->y) != std::ceil(target)) {
      startFall(b, target, 0.1 + padre->misc.aleatorioReal(0, 0.1));
      break;
    }
  }
  if (passed()) {
    fallTimer_.stop();
    // A fall takes 0.1 to 0.2 seconds, and startFall stretches it no further than the landing of a
    // tile that left earlier. Half a second after the last start, everything has therefore come to
    // rest.
    padre->platform.scheduler.after(500, [this] { finAnimCae(); }, life());
  }
}

// A tile glides down to its cell. The tile below it in the column started earlier; so that a
// faster tile never runs into it, this one lands no sooner than that one and keeps a cell above
// it all the way down.
void Panel::startFall(Bloque* b, double target, double secs) {
  Bloque* below = b->fila + 1 < maxTiles ? bloques[b->fila + 1][b->col] : nullptr;
  // landsAt is in milliseconds and secs in seconds. If the tile below lands 150 ms from now and
  // this one drew 0.12, it gets 0.15.
  if (below && below->landsAt > now()) secs = std::max(secs, (below->landsAt - now()) / 1000.0);
  b->landsAt = now() + secs * 1000.0;
  TweenOptions o;
  o.ease = Ease{EaseKind::Quad, EaseDir::In};  // falling, as a dropped jewel gathers speed
  o.onComplete = [b] {
    b->landsAt = 0;
    b->suenaFichaCae();
    b->squash();
  };
  if (below)
    o.onStep = [b, below, alive = below->life()] {
      // y grows downwards, so the smaller value is the higher position. The life token is checked
      // because the lower tile may be gone while this one is still moving.
      if (!alive.expired()) b->y = std::min(b->y, below->y - fw);
    };
  padre->platform.tweens.to(*b, {{Prop::Y, target}}, secs, o);
}

void Panel::finAnimCae() {
  animating = false;
  if (tutorialMode) {
    tutorial.fallEnded();
    return;
  }
  // The lock is lifted first, but newPanel sets it again through animaCae. The check repeats after
  // that fall, so boards keep being dealt until one offers a move.
  if (!buscaJugadas().found()) newPanel();
}

void Panel::checkAll() {
  // Runs once a second, so with helpTime at 5000 the hint appears between five and six seconds
  // after the last play. Resetting lastPlayed spaces repeated hints by the same wait, and doing so
  // during a pause keeps paused time from counting.
  if (now() - lastPlayed > helpTime && !animating && !gameInPause) {
    Move m = buscaJugadas();
    if (m.found()) {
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

void Panel::updateExperience(std::uint32_t shown) {
  levels.updateExperience(shown);
  levelView.updateScoreBar();
}

// The hearts of the lives in hand, and a badge for those beyond five.
void Panel::showLives() {
  if (!scoreBar_) return;
  unsigned lives = padre->playerData->lives();
  if (auto* vidas = scoreBar_->findByName("vidas")) {
    // With 7 lives v0 to v4 show and the badge reads 2; with 3 lives v0 to v2 show and the badge
    // is hidden.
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
  isEnd = true;
  // Dropped so that the time bar cannot end the round twice; reInit sets it again for a replay.
  if (barraTiempo) barraTiempo->completion = nullptr;
  loopGame_.stop();
  if (round.comboMode) {
    // The bonus board hands its score to the main board through the root.
    padre->ghostPoints = round.score();
    padre->backToNormalGame();
    return;
  }
  std::uint32_t bonus = padre->playerData->bonus();
  // Added before the end panel is made and the score is stored, so both get the total with the
  // bonus in it.
  round.addBonus(bonus);
  showVeil();
  panelFin = addChild(std::make_unique<PanelFin>(this, round.score(), bonus));
  padre->localScore->pushScore(round.score());
  setTilesTouchable(false);
  levelView.starsCounter = 0;
  fx.timesUp();
}

// The veil over the whole board, the score bar and its pause button included; the board's
// panels lie above it.
void Panel::showVeil() {
  DisplayObject* velo = background_->getChildByName("velo");
  if (!velo) return;
  velo->visible = true;
  background_->bringToTop(velo);
}

void Panel::pauseButton(bool resume) {
  auto* bt = dynamic_cast<Clip*>(scoreBar_ ? scoreBar_->findByName("bt_pause") : nullptr);
  if (!bt) return;
  // The previous tap handler goes first. Otherwise pause and resume would both answer the same
  // tap.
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

Rect Panel::boardOnStage() const {
  if (!tileLayer_) return {};
  Point a = tileLayer_->localToGlobal({0, 0});
  Point b = tileLayer_->localToGlobal({kBoardSize, kBoardSize});
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void Panel::pausarJuego() {
  if (isEnd || tutorialMode) return;
  pauseButton(true);
  pauseGame();
  showVeil();
  auto pause = std::make_unique<PanelPausa>(this);
  panelPausa = addChild(std::move(pause));
}

void Panel::resumirJuego() {
  if (isEnd || tutorialMode) return;
  if (padre->genericBar) padre->genericBar->hide();
  pauseButton(false);
  // The fading copies are taken while the veil and panel are still on show. panelPausa must be
  // null before resumeGame below, because held() counts it as a reason to stay paused.
  if (panelPausa) {
    // The panel and the veil go at once; their look fades out as it came in.
    if (auto* velo = background_->getChildByName("velo"); velo && velo->shownOnStage())
      fadeAwayVeil(padre->platform, velo->getBounds(&padre->platform.stage), kVeilAlpha);
    fadeAwayChildren(padre->platform, panelPausa);
    padre->platform.scheduler.deleteLater(removeChild(panelPausa));
    panelPausa = nullptr;
  }
  if (auto* velo = background_->getChildByName("velo")) velo->visible = false;
  tileLayer_->dropShadow.reset();
  // The player's Resume is the player at the game: an application pause of the back key that
  // left the game in front ends with it. Away from the front the round waits for the game to
  // come back.
  if (padre->appPaused && !padre->away) padre->resumeApp();
  resumeGame();
}

void Panel::pauseGame() {
  gameInPause = true;
  if (barraTiempo) barraTiempo->pauseTime();
}

bool Panel::held() const {
  // The bonus board is panelGhost itself, so comparing with `this` lets it run while the board
  // beneath it is held.
  return panelPausa || padre->appPaused || (padre->panelGhost && padre->panelGhost != this);
}

void Panel::resumeGame() {
  if (held()) return;
  gameInPause = false;
  // An ended round keeps the veil under its end panel.
  if (auto* velo = background_ && !isEnd ? background_->getChildByName("velo") : nullptr) velo->visible = false;
  round.resumed();
  if (barraTiempo) barraTiempo->resumeTime();
}

void Panel::reInit() {
  if (panelFin) {
    padre->platform.scheduler.deleteLater(removeChild(panelFin));
    panelFin = nullptr;
  }
  if (auto* velo = background_->getChildByName("velo")) velo->visible = false;
  if (auto* ghost = background_->getChildByName("ghostMask")) ghost->visible = false;
  // The rules are reset before newPanel deals the tiles. The time bar takes seconds, so a gameTime
  // of 60000 is pushed as 60, and its completion and the hint timer are restored because finGame
  // had removed them.
  round.replay();
  shelf.update();
  setTilesTouchable(true);
  newPanel();
  barraTiempo->pushTime(round.gameTime / 1000);
  barraTiempo->launchTime();
  barraTiempo->completion = [this] { finGame(); };
  isEnd = false;
  loopGame_.start();
  lastPlayed = now();
  levels.startRound(true);
  // A count still running would write the old score over the zero.
  if (scoreTween_) scoreTween_->stop();
  if (pointsText_) pointsText_->setText(formatPoints(0));
  updateVidas(-1);
  if (padre->genericBar) padre->genericBar->hide();
  if (padre->livesTimer && !padre->livesTimer->running() && padre->playerData->lives() < LivesTimer::kCap)
    padre->livesTimer->runClock();
}

void Panel::exitGame() { padre->exitGame(); }

void Panel::refreshTexts() {
  if (panelPausa) static_cast<PanelPausa*>(panelPausa)->setTexts();
  shelf.setTexts();
  if (panelFin) panelFin->setTexts();
  levelView.setTexts();
}

void Panel::showAd() { padre->openAd(); }

void Panel::updateVidas(int change) {
  PlayerData& p = *padre->playerData;
  using C = PlayerData::Count;
  // take() wants a positive amount, so -1 becomes 1; widening before the negation keeps even the
  // lowest int from overflowing. A change of 0 goes through add() and simply shows and saves the
  // present lives.
  const std::uint32_t lives = change < 0 ? p.take(C::Lives, static_cast<std::uint64_t>(-static_cast<long long>(change)))
                                         : p.add(C::Lives, static_cast<std::uint64_t>(change));
  showLives();
  // Uses wall-clock time, unlike now(), which is the scheduler's own time.
  if (lives == 0) p.lastLiveTime(padre->platform.scheduler.clock().wallMs());
  p.save(SaveMoment::LivesChanged);
}

void Panel::vidaXtiempo() {
  // The lives were already changed by whoever raised the event, hence the zero. The refill clock
  // stops once the cap is reached, and an open end panel updates its buttons to the new number.
  updateVidas(0);
  if (padre->playerData->lives() >= LivesTimer::kCap && padre->livesTimer && padre->livesTimer->running())
    padre->livesTimer->stopClock();
  if (panelFin) panelFin->updateButtons();
}

void Panel::vidaXrecompensa() { vidaXtiempo(); }

// ---------------------------------------------------------------- Cursed Time

void Panel::showComboEnter() { cursedTime.showEnter(); }

void Panel::finShowComboEnter() { cursedTime.entered(); }

void Panel::backFromGhost(std::uint32_t p) {
  // The points go in before countScoreUp, which takes the new score as its target. resumeGame
  // still asks held(), so the clock stays stopped if panelGhost is set to another board at this
  // moment.
  round.addGhostPoints(p);
  cursedTime.showBonus(p);
  countScoreUp();
  resumeGame();
}

// ---------------------------------------------------------------- explosives

void Panel::touchCannonball(Bloque* tile) {
  animating = true;
  playClear(round.touchCannonball(cellOf(*tile)), true);
  // A first corner picked before stays picked until the refill forgets it.
}

void Panel::startShake() {
  // A second blast during a shake starts the count over instead of adding a second shake.
  boomFrames = 0;
  boomTime_.stop();
  boomTime_.reset();
  boomTime_.start();
}

void Panel::doBoom() {
  // Even ticks throw the board off at random and odd ticks bring it home. The 19th tick, about 950
  // ms in, ends the shake and sets the position to zero, because that tick is itself an even one.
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
  // Tile-layer coordinates become background ones by adding the layer's own offset. Inserting at
  // the layer's index pushes the layer up by one, so the effect lies directly beneath the tiles.
  effect->x = tileLayer_->x + p.x;
  effect->y = tileLayer_->y + p.y;
  effect->mouseEnabled = false;
  effect->mouseChildren = false;
  return background_->addChildAt(std::move(effect), background_->childIndex(tileLayer_));
}

void Panel::showFlames() {
  auto flames = std::make_unique<CrossFlames>(padre->platform.clips, padre->platform.tweens, 0.7);
  CrossFlames* raw = flames.get();
  belowTiles(std::move(flames), round.boomCenter);
  raw->completion = [this, raw] { padre->platform.scheduler.deleteLater(background_->removeChild(raw)); };
}

void Panel::showBurst(bool fade) {
  auto burst = padre->platform.clips.create("ExplosionBomba");
  burst->name = "explosionBomba";
  burst->scaleX = burst->scaleY = 0.2;
  DisplayObject* raw = belowTiles(std::move(burst), round.boomCenter);
  Tweens& tw = padre->platform.tweens;
  auto remove = [this, raw] { padre->platform.scheduler.deleteLater(background_->removeChild(raw)); };
  TweenOptions grow;
  grow.ease = Ease::circOut();
  if (!fade) grow.onComplete = remove;
  tw.to(*raw, {{Prop::ScaleX, 1.5}, {Prop::ScaleY, 1.5}}, 0.7, grow);
  // The fade waits 0.2 seconds and lasts 0.5, ending together with the 0.7 second growth. Just one
  // of the two tweens carries the removal, so the burst is not removed twice.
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
    double w = tf->textWidth() + 2 * TextField::kGutter, h = tf->textHeight() + 2 * TextField::kGutter;
    // A long text widens the box, while a short one keeps the width of the art. The position
    // follows from the final size: a box 120 wide is placed at -60.
    tf->setBox(std::max(w, tf->boxWidth()), h);
    tf->x = -tf->boxWidth() / 2;
    tf->y = -h / 2;
  }
  return pop;
}

DisplayObject* Panel::animPuntos(const std::string& text, double px, double py) {
  if (!background_) return nullptr;
  auto pop = popup("showPuntos", text);
  pop->x = tileLayer_->x + px;
  pop->y = tileLayer_->y + py;
  pop->scaleX = pop->scaleY = 0.2;
  pop->cacheAsBitmap = true;
  DisplayObject* raw = background_->addChild(std::move(pop));

  Tweens& tw = padre->platform.tweens;
  TweenOptions grow;
  grow.onComplete = [this, raw] { quitaAnimPuntos(raw); };
  tw.to(*raw, {{Prop::ScaleX, 2}, {Prop::ScaleY, 2}}, 1.0, grow);
  countScoreUp();
  return raw;
}

// The score on display counts up to the score over a second.
void Panel::countScoreUp() {
  // The new count starts from the number now on display. If a count from 100 to 300 is interrupted
  // at 200 and the score is now 500, it goes on from 200 to 500 without a jump.
  if (scoreTween_) scoreTween_->stop();
  TweenOptions count;
  count.onStep = [this] { animScore(); };
  scoreTween_ = padre->platform.tweens.value(
      round.sumaPoints, round.score(), 1.0,
      [this](double v) { round.sumaPoints = static_cast<std::uint32_t>(std::lround(v)); }, count, life());
}

void Panel::quitaAnimPuntos(DisplayObject* popup) {
  if (background_) padre->platform.scheduler.deleteLater(background_->removeChild(popup));
}

void Panel::animScore() {
  if (pointsText_) pointsText_->setText(formatPoints(round.sumaPoints));
}

}  // namespace gq
