#include "automation/Script.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "Gemquad.h"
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

namespace gq {

using nlohmann::json;

namespace {

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The text after the first `n` words of a line.
std::string rest(const std::string& line, int n) {
  std::size_t i = 0;
  for (int k = 0; k < n; ++k) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  }
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  std::string r = line.substr(i);
  while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.pop_back();
  return r;
}

bool number(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

DisplayObject* search(DisplayObject* o, const std::string& key, bool byClass, bool shownOnly) {
  for (std::size_t i = o->numChildren(); i-- > 0;) {
    DisplayObject* c = o->childAt(i);
    if (shownOnly && !c->visible) continue;
    if (byClass ? key == c->className() : key == c->name) return c;
    if (DisplayObject* d = search(c, key, byClass, shownOnly)) return d;
  }
  return nullptr;
}

std::string textOf(const DisplayObject* in, const char* name) {
  auto* t = dynamic_cast<const TextField*>(in ? in->findByName(name) : nullptr);
  return t ? t->text() : std::string();
}

bool shown(const DisplayObject* in, const char* name) {
  const DisplayObject* o = in ? in->findByName(name) : nullptr;
  return o && o->visible;
}

json experienceBar(const Panel& p) {
  const DisplayObject* bar = p.scoreBar();
  const DisplayObject* fill = bar ? bar->findByName("progressBar") : nullptr;
  return {{"level", textOf(bar, "level")},
          {"percent", textOf(bar, "percent")},
          {"fill", fill ? fill->scaleX : 0},
          {"prevLevelPoints", p.prevLevelPoints},
          {"actualExp", p.actualExp},
          {"changedLevel", p.changedLevel},
          {"starsCounter", p.starsCounter}};
}

json endPanel(const Panel& p) {
  const PanelFin* f = p.panelFin;
  if (!f) return nullptr;
  json slots = json::array();
  for (int i = 0; i < 5; ++i) {
    const DisplayObject* s = f->slots.slot(i);
    auto* check = dynamic_cast<const Clip*>(s ? s->findByName("check") : nullptr);
    slots.push_back({{"visible", s && s->visible}, {"dispo", textOf(s, "dispo")}, {"ticked", check && check->currentFrame() == 2}});
  }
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
  if (!p.levelUp) return nullptr;
  auto* icon = dynamic_cast<const Clip*>(p.levelUp->findByName("rewardIcon"));
  return {{"title", textOf(p.levelUp, "label")},
          {"message", textOf(p.levelUp, "msg")},
          {"icon", icon ? icon->currentFrame() : 0},
          {"share", shown(p.levelUp, "bt_share")}};
}

json boardState(const Panel& p) {
  json m = json::array();
  for (auto& row : p.matriz) m.push_back(row);
  json activo = nullptr;
  if (p.activo) activo = json::array({p.activo->fila, p.activo->col});
  return {{"matriz", m},
          {"puntos", p.puntos},
          {"sumaPoints", p.sumaPoints},
          {"toClear", p.toClear},
          {"animating", p.animating},
          {"isEnd", p.isEnd},
          {"activo", activo},
          {"onBoardExtras", p.onBoardExtras},
          {"extraOnScreen", p.extraOnScreen},
          {"topeFichas", p.topeFichas},
          {"comboMode", p.comboMode},
          {"gameInPause", p.gameInPause},
          {"comboBonus", p.comboBonus},
          {"boomCenter", json::array({p.boomCenter.fila, p.boomCenter.col})},
          {"tiempo", p.barraTiempo ? p.barraTiempo->tiempo : 0},
          {"tiempoMaximo", p.barraTiempo ? p.barraTiempo->tiempoMaximo : 0},
          {"inGameBomba", p.inGameBomba},
          {"inGamePearl", p.inGamePearl},
          {"inGameTime", p.inGameTime},
          {"inGameSkull", p.inGameSkull},
          {"tutorialMode", p.tutorialMode},
          {"tutorialStep", p.tutorialStep},
          {"manoPos", p.manoPos},
          {"hand", p.manoTutorial ? json{{"visible", p.manoTutorial->visible}, {"x", p.manoTutorial->x}, {"y", p.manoTutorial->y}}
                                  : json(nullptr)},
          {"bubble", p.tutorialText()},
          {"clockShown", p.barraTiempo && p.barraTiempo->visible},
          {"experienceBar", experienceBar(p)},
          {"endPanel", endPanel(p)},
          {"levelUp", levelUp(p)}};
}

}  // namespace

json dumpTree(const DisplayObject& o) {
  json j = {{"name", o.name}, {"class", o.className()}, {"visible", o.visible},
            {"alpha", o.alpha}, {"x", o.x},              {"y", o.y}};
  if (auto* c = dynamic_cast<const Clip*>(&o); c && c->totalFrames() > 1) j["frame"] = c->currentFrame();
  if (auto* t = dynamic_cast<const TextField*>(&o)) j["text"] = t->text();
  if (o.numChildren()) {
    json kids = json::array();
    for (std::size_t i = 0; i < o.numChildren(); ++i) kids.push_back(dumpTree(*o.childAt(i)));
    j["children"] = kids;
  }
  return j;
}

Script::Script(Host host, std::vector<std::string> lines, std::string name)
    : host_(std::move(host)), lines_(std::move(lines)), name_(std::move(name)) {}

bool Script::load(const std::string& file, std::vector<std::string>& lines) {
  std::ifstream in(file);
  if (!in) return false;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return true;
}

DisplayObject* Script::find(const std::string& path, bool shownOnly) const {
  DisplayObject* at = &host_.stage;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t dot = path.find('.', start);
    std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (key.empty()) return nullptr;
    DisplayObject* next = search(at, key, false, shownOnly);
    if (!next) next = search(at, key, true, shownOnly);
    if (!next) return nullptr;
    at = next;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (shownOnly && !at->shownOnStage()) return nullptr;
  return at;
}

json Script::state() const {
  json s;
  json screens = json::array();
  for (std::size_t i = 0; i < host_.root.numChildren(); ++i) screens.push_back(host_.root.childAt(i)->className());
  s["screens"] = screens;
  s["profile"] = host_.root.playerData->record();
  s["hasNet"] = host_.root.hasNet;
  json tracks = json::array();
  for (const MusicTrack& track : host_.root.gameMusic) {
    const ChannelPtr& ch = track.channel();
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
    s["registration"] = {{"mode", r->mode}, {"waiting", r->waiting()}, {"frame", r->clip ? r->clip->currentFrame() : 0}};
  else
    s["registration"] = nullptr;
  if (const Ranking* rk = host_.root.panelRanking) {
    json rows = json::array();
    if (rk->list)
      for (std::size_t i = 0; i < rk->list->numChildren(); ++i) {
        const DisplayObject* row = rk->list->childAt(i);
        rows.push_back({{"nombre", textOf(row, "nombre")}, {"puntos", textOf(row, "puntos")},
                        {"photo", row->findByName("photo") && row->findByName("photo")->numChildren() > 0}});
      }
    s["ranking"] = {{"title", textOf(rk->art, "label")}, {"local", textOf(rk->art, "label_mensaje")}, {"rows", rows},
                    {"listY", rk->list ? rk->list->y : 0}};
  }
  if (const PanelMarket* m = host_.root.panelMarket) s["store"] = {{"chosen", m->itemActivo}, {"waiting", m->waiting()}};
  if (host_.root.market) s["hasStore"] = host_.root.market->hasStore;
  if (const PanelAd* ad = host_.root.panelAd) s["ad"] = {{"counter", ad->counter}, {"closable", ad->closable()}};
  if (host_.root.adMob) s["adBanner"] = host_.root.adMob->service().showing();
  if (const Intro* in = host_.root.intro) s["comic"] = {{"scene", in->scene()}, {"waiting", in->waitingForContinue()}};
  if (const CompraItems* b = host_.root.panelCompraItems)
    s["purchase"] = {{"item", b->item}, {"toBuy", b->toBuy}, {"total", b->total()}, {"canBuy", b->canBuy()},
                     {"balance", textOf(b, "labelTienes")}};
  if (host_.root.panelGhost) s["ghost"] = boardState(*host_.root.panelGhost);
  s["tree"] = dumpTree(host_.stage);
  return s;
}

Script::Status Script::fail(const std::string& why) {
  message_ = name_ + ":" + std::to_string(next_) + ": " + why;
  exit_ = 1;
  return Status::Failed;
}

Script::Status Script::error(const std::string& why) {
  message_ = name_ + ":" + std::to_string(next_) + ": " + why;
  exit_ = 2;
  return Status::Error;
}

Script::Status Script::step() {
  while (next_ < lines_.size()) {
    std::string line = lines_[next_++];
    if (auto hash = line.find('#'); hash != std::string::npos) {
      // A # inside a JSON string value is part of the value, not a comment.
      bool inString = false;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) inString = !inString;
        if (line[i] == '#' && !inString) {
          line.resize(i);
          break;
        }
      }
    }
    if (words(line).empty()) continue;
    Status st = run(line);
    if (st != Status::Running) return st;
  }
  return Status::Done;
}

Script::Status Script::run(const std::string& line) {
  auto w = words(line);
  const std::string& cmd = w[0];

  if (cmd == "wait") {
    double ms;
    if (w.size() != 2 || !number(w[1], ms) || ms < 0) return error("usage: wait MS");
    wait_ = ms;
    return Status::Waiting;
  }
  if (cmd == "quit") {
    if (w.size() != 1) return error("usage: quit");
    next_ = lines_.size();
    return Status::Done;
  }
  if (cmd == "tap") {
    double x, y;
    if (w.size() == 3 && number(w[1], x) && number(w[2], y)) {
      host_.stage.tap({x, y});
      return Status::Running;
    }
    if (w.size() != 2) return error("usage: tap X Y | tap PATH");
    DisplayObject* o = find(w[1], true);
    if (!o) return error("nothing shown is named " + w[1]);
    Rect b = o->getBounds(&host_.stage);
    host_.stage.tap(b.center());
    return Status::Running;
  }
  if (cmd == "cell") {
    double r, c;
    if (w.size() != 3 || !number(w[1], r) || !number(w[2], c) || r < 0 || r > 7 || c < 0 || c > 7)
      return error("usage: cell ROW COL (0 to 7)");
    Panel* p = host_.root.panelGhost ? host_.root.panelGhost : host_.root.panel;
    if (!p || !p->tileLayer()) return error("no board");
    Point at = p->tileLayer()->localToGlobal(Panel::cellCenter(static_cast<int>(r), static_cast<int>(c)));
    host_.stage.tap(at);
    return Status::Running;
  }
  if (cmd == "type") {
    // Clears the input field at PATH and types TEXT (a JSON string) into it, character by
    // character, as a player would.
    if (w.size() < 3) return error("usage: type PATH \"TEXT\"");
    json t = json::parse(rest(line, 2), nullptr, false);
    if (!t.is_string()) return error("not a JSON string: " + rest(line, 2));
    auto* field = dynamic_cast<TextField*>(find(w[1], true));
    if (!field) return error("nothing shown is named " + w[1]);
    if (!field->editable()) return error(w[1] + " is not an input field");
    host_.stage.tap(field->getBounds(&host_.stage).center());
    if (host_.stage.focus() != field) return error(w[1] + " cannot be reached by a touch");
    while (!field->text().empty()) host_.stage.backspace();
    const std::string s = t.get<std::string>();
    for (std::size_t i = 0; i < s.size();) {
      std::size_t len = 1;
      while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80) ++len;
      host_.stage.textInput(s.substr(i, len));
      i += len;
    }
    return Status::Running;
  }
  if (cmd == "profile") {
    // Sets keys of the profile, as a stored profile would have them.
    json set = json::parse(rest(line, 1), nullptr, false);
    if (set.is_discarded() || !set.is_object()) return error("usage: profile {\"KEY\": VALUE, ...}");
    json rec = host_.root.playerData->record();
    rec.update(set);
    host_.root.playerData->setData(rec.dump());
    return Status::Running;
  }
  if (cmd == "board") {
    if (w.size() != 65) return error("usage: board K1 ... K64 (64 kinds)");
    Grid g{};
    for (int i = 0; i < 64; ++i) {
      double k;
      if (!number(w[1 + i], k) || k < 0 || k > 15 || k != static_cast<int>(k)) return error("bad kind " + w[1 + i]);
      g[i / 8][i % 8] = static_cast<unsigned>(k);
    }
    Panel* p = host_.root.panelGhost ? host_.root.panelGhost : host_.root.panel;
    if (!p || !p->tileLayer()) return error("no board");
    p->replaceBoard(g);
    return Status::Running;
  }
  if (cmd == "shot") {
    if (w.size() != 2) return error("usage: shot FILE.png");
    if (!host_.shot || !host_.shot(w[1])) return error("could not write " + w[1]);
    return Status::Running;
  }
  if (cmd == "dump") {
    if (w.size() != 2) return error("usage: dump FILE.json");
    std::ofstream out(w[1]);
    if (!out) return error("could not write " + w[1]);
    out << state().dump(2) << "\n";
    return Status::Running;
  }
  if (cmd == "expect") {
    if (w.size() < 3) return error("usage: expect POINTER VALUE");
    json want = json::parse(rest(line, 2), nullptr, false);
    if (want.is_discarded()) return error("not a JSON value: " + rest(line, 2));
    json s = state();
    json::json_pointer ptr;
    try {
      ptr = json::json_pointer(w[1]);
    } catch (...) {
      return error("not a JSON pointer: " + w[1]);
    }
    if (!s.contains(ptr)) return fail(w[1] + ": expected " + want.dump() + ", found nothing");
    const json& got = s[ptr];
    bool same = got == want || (got.is_number() && want.is_number() && got.get<double>() == want.get<double>());
    if (!same) return fail(w[1] + ": expected " + want.dump() + ", found " + got.dump());
    return Status::Running;
  }
  if (cmd == "expect-text") {
    if (w.size() < 3) return error("usage: expect-text PATH VALUE");
    json want = json::parse(rest(line, 2), nullptr, false);
    if (want.is_discarded() || !want.is_string()) return error("not a JSON string: " + rest(line, 2));
    auto* t = dynamic_cast<TextField*>(find(w[1], false));
    if (!t) return error("no text field is named " + w[1]);
    if (t->text() != want.get<std::string>())
      return fail(w[1] + ": expected " + want.dump() + ", found " + json(t->text()).dump());
    return Status::Running;
  }
  if (cmd == "expect-shown") {
    if (w.size() != 3 || (w[2] != "true" && w[2] != "false")) return error("usage: expect-shown PATH true|false");
    DisplayObject* o = find(w[1], true);
    if (!o) o = find(w[1], false);
    if (!o) return error("nothing is named " + w[1]);
    bool shown = o->shownOnStage();
    for (const DisplayObject* p = o; p && shown; p = p->parent())
      if (p->alpha <= 0) shown = false;
    if (shown != (w[2] == "true")) return fail(w[1] + ": expected shown " + w[2] + ", found " + (shown ? "true" : "false"));
    return Status::Running;
  }
  if (cmd == "expect-frame") {
    double n;
    if (w.size() != 3 || !number(w[2], n)) return error("usage: expect-frame PATH N");
    auto* c = dynamic_cast<Clip*>(find(w[1], true));
    if (!c) c = dynamic_cast<Clip*>(find(w[1], false));
    if (!c) return error("no clip is named " + w[1]);
    if (c->currentFrame() != static_cast<unsigned>(n))
      return fail(w[1] + ": expected frame " + w[2] + ", found " + std::to_string(c->currentFrame()));
    return Status::Running;
  }
  return error("unknown command: " + cmd);
}

}  // namespace gq
