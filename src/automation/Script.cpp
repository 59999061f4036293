/*
 * Plays a text script against the game and reports the game's state as JSON. step() takes lines
 * from the file on top of a stack, strips comments, splits the rest into words and hands them to
 * run(), which looks the command up and calls it; a called file sits above its caller until its
 * lines run out. While commands return Running the next line follows at once, and another status
 * goes back to step()'s caller. find() turns a dotted path into a display object and state()
 * gathers the JSON, both from the live tree. fail() and error() leave a message with file and
 * line, and an exit status.
 */
#include "automation/Script.h"

#include <filesystem>
#include <iostream>
#include <sstream>

#include "Gemquad.h"
#include "data/PlayerData.h"
#include "display/Bloque.h"
#include "display/BarraTiempo.h"
#include "display/CompraItems.h"
#include "display/GenericBar.h"
#include "display/Intro.h"
#include "display/PanelAd.h"
#include "display/PanelMarket.h"
#include "display/PanelRegistro.h"
#include "display/Ranking.h"
#include "engine/AdMobEngine.h"
#include "engine/Market.h"
#include "display/MainMenu.h"
#include "display/Panel.h"
#include "display/PanelFin.h"
#include "engine/LivesTimer.h"
#include "runtime/BoundedRead.h"

namespace gq {

using nlohmann::json;

namespace {

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A line without its comment. A # inside a JSON string value is part of the value, not a
// comment.
std::string withoutComment(std::string line) {
  if (line.find('#') == std::string::npos) return line;
  bool inString = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A quote right after a backslash does not open or close a string. In `x "a#b" # c` the first
    // # lies between quotes and stays, and the second cuts the line. A quote left open keeps the
    // rest of the line, # included.
    if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) inString = !inString;
    if (line[i] == '#' && !inString) {
      line.resize(i);
      break;
    }
  }
  return line;
}

// Depth first, from the last child to the first, testing a child before its own descendants. So a
// match deep inside a later sibling wins over an earlier sibling that matches itself. With
// shownOnly a hidden child is skipped together with everything under it. Null when nothing
// matches.
DisplayObject* search(DisplayObject* o, const std::string& key, bool byClass, bool shownOnly) {
  for (std::size_t i = o->numChildren(); i-- > 0;) {
    DisplayObject* c = o->childAt(i);
    if (shownOnly && !c->visible) continue;
    if (byClass ? key == c->className() : key == c->name) return c;
    if (DisplayObject* d = search(c, key, byClass, shownOnly)) return d;
  }
  return nullptr;
}

// A null parent, a missing child and a child that is not a text field all read as an empty string,
// so callers can pass on a lookup that failed.
std::string textOf(const DisplayObject* in, const char* name) {
  auto* t = dynamic_cast<const TextField*>(in ? in->findByName(name) : nullptr);
  return t ? t->text() : std::string();
}

// Looks at the object's own flag, not at its parents': a button on a hidden panel can still count
// as shown.
bool shown(const DisplayObject* in, const char* name) {
  const DisplayObject* o = in ? in->findByName(name) : nullptr;
  return o && o->visible;
}

json experienceBar(const Panel& p) {
  const DisplayObject* bar = p.scoreBar();
  // Without a bar or its fill the numbers from the panel still go out, with empty texts and a fill
  // of 0.
  const DisplayObject* fill = bar ? bar->findByName("progressBar") : nullptr;
  return {{"level", textOf(bar, "level")},
          {"percent", textOf(bar, "percent")},
          {"fill", fill ? fill->scaleX : 0},
          {"prevLevelPoints", p.levels.prevLevelPoints},
          {"actualExp", p.levels.actualExp},
          {"changedLevel", p.levels.changedLevel},
          {"starsCounter", p.levelView.starsCounter}};
}

json endPanel(const Panel& p) {
  const PanelFin* f = p.panelFin;
  // Becomes JSON null, so the endPanel key is there whether or not the panel is.
  if (!f) return nullptr;
  json slots = json::array();
  for (int i = 0; i < 5; ++i) {
    const DisplayObject* s = f->slots.slot(i);
    auto* check = dynamic_cast<const Clip*>(s ? s->findByName("check") : nullptr);
    // Frame 2 of the check clip is the ticked one. A missing slot still adds an entry (hidden,
    // empty, not ticked), which keeps the array at five and its indexes equal to slot numbers.
    slots.push_back({{"visible", s && s->visible}, {"dispo", textOf(s, "dispo")}, {"ticked", check && check->currentFrame() == 2}});
  }
  // The promotion is given while "spam" is shown and is null otherwise, so a promotion number left
  // in a hidden panel does not look current.
  return {{"visible", f->visible},
          {"puntos", f->puntos},
          {"sumaPuntos", f->sumaPuntos},
          {"countingUp", f->countingUp()},
          {"title", textOf(f, "label")},
          {"points", textOf(f, "points")},
          {"playAgain", shown(f, "bt_play")},
          {"labelPlay", textOf(f, "labelPlay")},
          {"noLives", shown(f, "nolives")},
          {"promotion", shown(f, "spam") ? json(f->promotion()) : json(nullptr)},
          {"slots", slots}};
}

json levelUp(const Panel& p) {
  if (!p.levelView.levelUp) return nullptr;
  auto* icon = dynamic_cast<const Clip*>(p.levelView.levelUp->findByName("rewardIcon"));
  return {{"title", textOf(p.levelView.levelUp, "label")},
          {"message", textOf(p.levelView.levelUp, "msg")},
          {"icon", icon ? icon->currentFrame() : 0},
          {"share", shown(p.levelView.levelUp, "bt_share")}};
}

bool veilShown(const Panel& p) {
  const DisplayObject* v = p.background() ? p.background()->getChildByName("velo") : nullptr;
  return v && v->visible;
}

// Serves both the played board and the ghost one in state(), so it reads from the panel it is
// given and not from the root.
json boardState(const Panel& p) {
  json m = json::array();
  for (auto& row : p.round.matriz) m.push_back(row);
  json activo = nullptr;
  // Null when no cell is active, else [fila, col], the order in which matriz is indexed here: row
  // first.
  if (p.activo) activo = json::array({p.activo->fila, p.activo->col});
  return {{"matriz", m},
          {"puntos", p.round.puntos},
          {"sumaPoints", p.round.sumaPoints},
          {"toClear", p.toClear},
          {"animating", p.animating},
          {"isEnd", p.isEnd},
          {"activo", activo},
          {"onBoardExtras", p.round.generator.onBoardExtras},
          {"extraOnScreen", p.round.generator.extraOnScreen},
          {"topeFichas", p.round.topeFichas},
          {"comboMode", p.round.comboMode},
          {"gameInPause", p.gameInPause},
          {"comboBonus", p.round.comboBonus},
          {"boomCenter", json::array({p.round.boomCenter.fila, p.round.boomCenter.col})},
          {"tiempo", p.barraTiempo ? p.barraTiempo->tiempo : 0},
          {"tiempoMaximo", p.barraTiempo ? p.barraTiempo->tiempoMaximo : 0},
          {"inGameBomba", p.round.items.inGameBomba},
          {"inGamePearl", p.round.items.inGamePearl},
          {"inGameTime", p.round.items.inGameTime},
          {"inGameSkull", p.round.items.inGameSkull},
          {"tutorialMode", p.tutorialMode},
          {"tutorialStep", p.tutorial.tutorialStep},
          {"manoPos", p.tutorial.manoPos},
          {"hand", p.tutorial.manoTutorial ? json{{"visible", p.tutorial.manoTutorial->visible}, {"x", p.tutorial.manoTutorial->x}, {"y", p.tutorial.manoTutorial->y}}
                                  : json(nullptr)},
          {"bubble", p.tutorial.tutorialText()},
          {"clockShown", p.barraTiempo && p.barraTiempo->visible},
          {"ticking", p.barraTiempo && p.barraTiempo->ticking()},
          {"pausePanel", p.panelPausa != nullptr},
          {"veil", veilShown(p)},
          {"experienceBar", experienceBar(p)},
          {"endPanel", endPanel(p)},
          {"levelUp", levelUp(p)}};
}

}  // namespace

// One object and, by recursion, its children in their own order, hidden ones included. Keys such
// as frame, scaleX, rotation and children are left out at their plain values, so a reader must
// take a missing scaleX as 1 and a missing rotation as 0.
json dumpTree(const DisplayObject& o) {
  json j = {{"name", o.name}, {"class", o.className()}, {"visible", o.visible},
            {"alpha", o.alpha}, {"x", o.x},              {"y", o.y}};
  if (auto* c = dynamic_cast<const Clip*>(&o); c && c->totalFrames() > 1) j["frame"] = c->currentFrame();
  if (o.scaleX != 1) j["scaleX"] = o.scaleX;
  if (o.scaleY != 1) j["scaleY"] = o.scaleY;
  if (o.rotation != 0) j["rotation"] = o.rotation;
  if (auto* t = dynamic_cast<const TextField*>(&o)) {
    j["text"] = t->text();
    j["face"] = t->format.font;
    j["size"] = t->shownSize();
    j["missingGlyphs"] = t->missingGlyphs();
  }
  if (o.numChildren()) {
    json kids = json::array();
    for (std::size_t i = 0; i < o.numChildren(); ++i) kids.push_back(dumpTree(*o.childAt(i)));
    j["children"] = kids;
  }
  return j;
}

Script::Script(Host host, std::vector<std::string> lines, std::string name) : host_(std::move(host)) {
  // Worked out before the push, which moves name away; asked for after that move, the id would
  // come from an emptied string.
  std::string id = fileId(name);
  files_.push_back({std::move(name), std::move(id), std::move(lines)});
}

// Adds to `lines` without clearing it, and leaves it untouched when the file cannot be read. `why`
// may be null.
bool Script::load(const std::string& file, std::vector<std::string>& lines, std::string* why) {
  std::string text;
  if (FileRead r = readFile(file, kMaxScriptBytes, text); r != FileRead::Read) {
    if (why) *why = describe(r, kMaxScriptBytes);
    return false;
  }
  // A closing newline makes no extra line: "a\nb\n" and "a\nb" both give two. Blank lines are
  // kept, since messages count lines by their place in this list.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// Walks a dotted path from the stage: for "menu.bt_play" it finds "menu" somewhere below the
// stage, then "bt_play" somewhere below that, so levels between may be left out. There is no going
// back: if the first "menu" found holds no bt_play the result is null, even when another one does.
DisplayObject* Script::find(const std::string& path, bool shownOnly) const {
  DisplayObject* at = &host_.stage;
  std::size_t start = 0;
  // The <= lets a path ending in a dot run once more: "a." comes round with start 2, equal to its
  // size, gets an empty key and is refused. An empty path is refused the same way.
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (key.empty()) return nullptr;
    DisplayObject* next = search(at, key, false, shownOnly);
    // Class names are tried after names have failed over the whole subtree, so a deep object with
    // that name beats a near one of that class.
    if (!next) next = search(at, key, true, shownOnly);
    if (!next) return nullptr;
    at = next;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (shownOnly && !at->shownOnStage()) return nullptr;
  return at;
}

// Builds the snapshot from scratch at each call. Most panels add their key while they exist, so a
// missing "ranking" or "store" means that panel is not there; "registration" is the exception and
// is written as null.
json Script::state() const {
  json s;
  json screens = json::array();
  for (std::size_t i = 0; i < host_.root.numChildren(); ++i) screens.push_back(host_.root.childAt(i)->className());
  s["screens"] = screens;
  s["profile"] = host_.root.playerData->record();
  s["hasNet"] = host_.root.hasNet;
  s["appPaused"] = host_.root.appPaused;
  // The hook is empty in a headless run, which then has no "window" key.
  if (host_.window.state) s["window"] = host_.window.state();
  json tracks = json::array();
  for (const MusicTrack& track : host_.root.gameMusic) {
    const ChannelPtr& ch = track.channel();
    // A track without a channel is written as stopped, so the array keeps one entry for each track
    // and its indexes hold.
    tracks.push_back(ch ? json{{"playing", ch->playing()}, {"volume", ch->volume()}, {"position", ch->position()}}
                        : json{{"playing", false}, {"volume", 0}, {"position", 0}});
  }
  s["music"] = {{"musicIsOn", host_.root.musicIsOn}, {"ghostMusic", host_.root.ghostMusic}, {"tracks", tracks}};
  if (const GenericBar* bar = host_.root.genericBar) {
    json frames = json::object();
    for (const char* b : {"bt_wireless", "bt_music", "bt_idioma"})
      if (auto* c = dynamic_cast<const Clip*>(bar->findByName(b))) frames[b] = c->currentFrame();
    s["genericBar"] = {{"x", bar->x}, {"y", bar->y}, {"hasNet", bar->hasNet}, {"frames", frames}};
  }
  if (const MainMenu* m = host_.root.menu) {
    json ticks = json::array();
    const DisplayObject* mini = m->menu ? m->menu->findByName("miniMenu") : nullptr;
    for (int i = 0; i < 5; ++i) {
      const DisplayObject* slot = mini ? mini->findByName("prize" + std::to_string(i)) : nullptr;
      auto* check = dynamic_cast<const Clip*>(slot ? slot->findByName("check") : nullptr);
      // As in endPanel, frame 2 means ticked, and a slot that is not found counts as unticked, so
      // there are five entries even with no mini menu.
      ticks.push_back(check && check->currentFrame() == 2);
    }
    s["menu"] = {{"visible", m->visible},
                 {"miniMenu", mini && mini->visible},
                 {"ticks", ticks},
                 {"items", {m->inGameBomba, m->inGamePerla, m->inGameTime, m->inGameSkull}}};
  }
  if (host_.root.livesTimer)
    s["lives"] = {{"running", host_.root.livesTimer->running()}, {"nextIn", host_.root.livesTimer->nextIn()}};
  if (host_.root.panel) s["board"] = boardState(*host_.root.panel);
  if (const PanelRegistro* r = host_.root.panelRegistro)
    s["registration"] = {{"mode", r->mode},
                         {"waiting", r->waiting()},
                         {"frame", r->clip ? r->clip->currentFrame() : 0},
                         {"held", host_.root.playerData && host_.root.playerData->hasHeld()}};
  else
    s["registration"] = nullptr;
  if (const Ranking* rk = host_.root.panelRanking) {
    json rows = json::array();
    if (rk->list)
      for (std::size_t i = 0; i < rk->list->numChildren(); ++i) {
        // "photo" is true once the row's photo holder has a child; an empty holder gives false.
        const DisplayObject* row = rk->list->childAt(i);
        rows.push_back({{"nombre", textOf(row, "nombre")}, {"puntos", textOf(row, "puntos")},
                        {"photo", row->findByName("photo") && row->findByName("photo")->numChildren() > 0}});
      }
    s["ranking"] = {{"title", textOf(rk->art, "label")}, {"local", textOf(rk->art, "label_mensaje")}, {"rows", rows},
                    {"listY", rk->list ? rk->list->y : 0}};
  }
  if (const PanelMarket* m = host_.root.panelMarket) s["store"] = {{"chosen", m->itemActivo}, {"waiting", m->waiting()}};
  if (host_.root.market) s["hasStore"] = host_.root.market->hasStore;
  if (host_.root.market) s["purchasing"] = host_.root.market->purchasing();
  if (host_.root.playerData) s["savesFailing"] = host_.root.playerData->savesFailing();
  if (const PanelAd* ad = host_.root.panelAd) s["ad"] = {{"counter", ad->counter}, {"closable", ad->closable()}};
  if (host_.root.adMob) s["adBanner"] = host_.root.adMob->service().showing();
  if (const Intro* in = host_.root.intro) s["comic"] = {{"scene", in->scene()}, {"waiting", in->waitingForContinue()}};
  if (const CompraItems* b = host_.root.panelCompraItems)
    s["purchase"] = {{"item", b->item}, {"toBuy", b->toBuy}, {"total", b->total()}, {"canBuy", b->canBuy()},
                     {"balance", textOf(b, "labelTienes")}};
  if (host_.root.panelGhost) s["ghost"] = boardState(*host_.root.panelGhost);
  // The whole stage, hidden objects too, which makes this by far the part that grows with the
  // screen.
  s["tree"] = dumpTree(host_.stage);
  return s;
}

// Brings different spellings of one path to the same id, so "./a.txt" and "a.txt" compare equal
// when a.txt exists. If the path cannot be resolved the name itself serves as id, and no exception
// is thrown for it.
std::string Script::fileId(const std::string& name) {
  std::error_code ec;
  std::filesystem::path id = std::filesystem::weakly_canonical(name, ec);
  return ec ? name : id.string();
}

// The line's text after its first n words, with the spacing inside kept and both ends trimmed:
// rest(1) of "x  a  b " is "a  b". Empty when the line has n words or fewer. The casts are needed
// because isspace is undefined for negative char values, which bytes beyond ASCII can be.
std::string Script::Line::rest(std::size_t n) const {
  std::size_t i = 0;
  for (std::size_t k = 0; k < n; ++k) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  }
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  std::string r = text.substr(i);
  while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.pop_back();
  return r;
}

// step() has already moved `next` past the line being run, so it equals the line's number counted
// from 1: index 4 is reported as 5. The top of the stack must still be the file that holds the
// line, so a command has to report before it pushes or pops a file. Exit status 1, against 2 from
// error().
Script::Status Script::fail(const std::string& why) {
  message_ = files_.back().name + ":" + std::to_string(files_.back().next) + ": " + why;
  exit_ = 1;
  return Status::Failed;
}

// For a script that cannot be carried out as written, such as an unknown command or arguments that
// do not fit; the run's exit status becomes 2.
Script::Status Script::error(const std::string& why) {
  message_ = files_.back().name + ":" + std::to_string(files_.back().next) + ": " + why;
  exit_ = 2;
  return Status::Error;
}

// Runs lines until a command returns something other than Running, or the stack is empty, which is
// Done. The next call goes on with the line after the one that stopped it.
Script::Status Script::step() {
  while (!files_.empty()) {
    File& file = files_.back();
    if (file.next == file.lines.size()) {
      // A called file has run to its end: on with the line after its call.
      files_.pop_back();
      continue;
    }
    Line line;
    // `next` moves on before the command runs, so a file called from here comes back to the line
    // after its call, and fail() and error() get the right number.
    line.text = withoutComment(file.lines[file.next++]);
    line.words = words(line.text);
    // Blank and comment-only lines run nothing but have been counted. Past this point words[0]
    // exists, which run() relies on.
    if (line.words.empty()) continue;
    Status st = run(line);
    if (st != Status::Running) return st;
  }
  return Status::Done;
}

// Every unknown command and every line whose arguments do not fit is reported here.
Script::Status Script::run(const Line& line) {
  const Command* c = command(line.words[0]);
  if (!c) return error("unknown command: " + line.words[0]);
  // An empty Outcome means the arguments did not fit and gives the usage message; a status, even a
  // failed one, is passed on as it is, with the message the command left.
  if (Outcome done = c->run(*this, line)) return *done;
  return error("usage: " + std::string(c->usage));
}

}  // namespace gq
