// The commands of a script, one handler each: it parses its line's arguments and runs. A
// handler whose arguments do not fit answers nothing, and the runner reports the command's
// usage; every other message is the handler's own.

#include <filesystem>
#include <fstream>
#include <functional>

#include "Gemquad.h"
#include "automation/Numbers.h"
#include "automation/Script.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "display/Panel.h"
#include "runtime/AppLoop.h"
#include "runtime/BoundedRead.h"

namespace gq {

using nlohmann::json;

namespace {

constexpr auto badArguments = std::nullopt;

// How far a tap may land from the stage's corner, either way: far beyond any screen.
constexpr double kMaxCoordinate = 1e6;
// The largest window side a click may name.
constexpr std::int64_t kMaxWindowSide = 16384;

// A line's JSON, read as every JSON from outside is read (bounded in size and depth); `why`
// says what is wrong with it.
json lineJson(const std::string& text, std::string& why) { return readJson(text, kMaxScriptBytes, &why); }

// The start of a long text, as a message quotes it.
std::string quoted(const std::string& s) { return s.size() <= 80 ? s : s.substr(0, 77) + "..."; }

}  // namespace

struct Script::Commands {
  static Outcome wait(Script& s, const Line& l) {
    auto ms = l.words.size() == 2 ? readNumber(l.words[1], 0, kMaxWaitMs) : std::nullopt;
    if (!ms) return badArguments;
    s.wait_ = *ms;
    return Status::Waiting;
  }

  static Outcome quit(Script& s, const Line& l) {
    if (l.words.size() != 1) return badArguments;
    s.files_.clear();  // from inside a called file too: the whole run ends
    return Status::Done;
  }

  static Outcome tap(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() == 3) {
      auto x = readNumber(w[1], -kMaxCoordinate, kMaxCoordinate), y = readNumber(w[2], -kMaxCoordinate, kMaxCoordinate);
      if (!x || !y) return badArguments;
      s.host_.stage.tap({*x, *y});
      return Status::Running;
    }
    if (w.size() != 2) return badArguments;
    DisplayObject* o = s.find(w[1], true);
    if (!o) return s.error("nothing shown is named " + w[1]);
    Rect b = o->getBounds(&s.host_.stage);
    s.host_.stage.tap(b.center());
    return Status::Running;
  }

  static Outcome cell(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() != 3) return badArguments;
    auto r = readWhole(w[1], 0, 7), c = readWhole(w[2], 0, 7);
    if (!r || !c) return badArguments;
    Panel* p = board(s);
    if (!p) return s.error("no board");
    Point at = p->tileLayer()->localToGlobal(Panel::cellCenter(static_cast<int>(*r), static_cast<int>(*c)));
    s.host_.stage.tap(at);
    return Status::Running;
  }

  // Clears the input field at PATH and types TEXT (a JSON string) into it, character by
  // character, as a player would.
  static Outcome type(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() < 3) return badArguments;
    std::string why;
    json t = lineJson(l.rest(2), why);
    if (!t.is_string()) return s.error("not a JSON string: " + quoted(l.rest(2)) + (why.empty() ? "" : " (" + why + ")"));
    auto* field = dynamic_cast<TextField*>(s.find(w[1], true));
    if (!field) return s.error("nothing shown is named " + w[1]);
    if (!field->editable()) return s.error(w[1] + " is not an input field");
    Stage& stage = s.host_.stage;
    stage.tap(field->getBounds(&stage).center());
    if (stage.focus() != field) return s.error(w[1] + " cannot be reached by a touch");
    while (!field->text().empty()) stage.backspace();
    const std::string text = t.get<std::string>();
    for (std::size_t i = 0; i < text.size();) {
      std::size_t len = 1;
      while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
      stage.textInput(text.substr(i, len));
      i += len;
    }
    return Status::Running;
  }

  // Sets keys of the profile, as a stored profile would have them.
  static Outcome profile(Script& s, const Line& l) {
    std::string why;
    json set = lineJson(l.rest(1), why);
    if (set.is_discarded() && why != "not valid JSON") return s.error("profile: " + why);
    if (set.is_discarded() || !set.is_object()) return badArguments;
    json rec = s.host_.root.playerData->record();
    rec.update(set);
    s.host_.root.playerData->setData(rec.dump());
    // A stored language is the text table's from the start, as the root reads it at start-up.
    if (set.contains("language") && s.host_.root.langData) s.host_.root.langData->language(s.host_.root.playerData->language());
    return Status::Running;
  }

  // A phone system's life event, sent as the system sends it: background, foreground,
  // terminating.
  static Outcome appEvent(Script& s, const Line& l) {
    if (l.words.size() != 2 || !s.host_.appEvent || !s.host_.appEvent(l.words[1])) return badArguments;
    return Status::Running;
  }

  // What a player does to the window itself: a key, a click at the window's coordinates (the
  // canvas's fit between), the window's pixels.
  static Outcome key(Script& s, const Line& l) {
    if (l.words.size() != 2) return badArguments;
    if (!s.host_.window.key) return s.error("key needs a window");
    if (!s.host_.window.key(l.words[1])) return s.error("unknown key " + l.words[1]);
    return Status::Running;
  }

  static Outcome click(Script& s, const Line& l) {
    // Window coordinates, within any window there can be.
    auto x = l.words.size() == 3 ? readWhole(l.words[1], -kMaxWindowSide, kMaxWindowSide) : std::nullopt;
    auto y = l.words.size() == 3 ? readWhole(l.words[2], -kMaxWindowSide, kMaxWindowSide) : std::nullopt;
    if (!x || !y) return badArguments;
    if (!s.host_.window.click) return s.error("click needs a window");
    s.host_.window.click(static_cast<int>(*x), static_cast<int>(*y));
    return Status::Running;
  }

  static Outcome windowShot(Script& s, const Line& l) {
    if (l.words.size() != 2) return badArguments;
    if (!s.host_.window.shot) return s.error("window-shot needs a window");
    if (!s.host_.window.shot(l.words[1])) return s.error("could not write " + l.words[1]);
    return Status::Running;
  }

  static Outcome replaceBoard(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() != 65) return badArguments;
    Grid g{};
    for (int i = 0; i < 64; ++i) {
      auto k = readWhole(w[1 + i], 0, 15);
      if (!k) return s.error("bad kind " + quoted(w[1 + i]));
      g[i / 8][i % 8] = static_cast<unsigned>(*k);
    }
    Panel* p = board(s);
    if (!p) return s.error("no board");
    p->replaceBoard(g);
    return Status::Running;
  }

  static Outcome shot(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() != 2) return badArguments;
    if (!s.host_.shot || !s.host_.shot(w[1])) return s.error("could not write " + w[1]);
    return Status::Running;
  }

  static Outcome dump(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() != 2) return badArguments;
    if (s.host_.dump) {
      if (!s.host_.dump(w[1], s.state().dump())) return s.error("could not write " + w[1]);
      return Status::Running;
    }
    std::ofstream out(w[1]);
    if (!out) return s.error("could not write " + w[1]);
    out << s.state().dump(2) << "\n";
    return Status::Running;
  }

  static Outcome expect(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() < 3) return badArguments;
    std::string why;
    json want = lineJson(l.rest(2), why);
    if (want.is_discarded()) return s.error("not a JSON value: " + quoted(l.rest(2)) + " (" + why + ")");
    json state = s.state();
    json::json_pointer ptr;
    try {
      ptr = json::json_pointer(w[1]);
    } catch (...) {
      return s.error("not a JSON pointer: " + quoted(w[1]));
    }
    // A pointer that names nothing here fails the expectation; one that could name nothing in
    // any state (an array index past what an index can be, say) is a mistake in the script.
    const json* found = nullptr;
    try {
      if (state.contains(ptr)) found = &state.at(ptr);
    } catch (const json::exception& e) {
      return s.error("not a usable JSON pointer: " + quoted(w[1]) + " (" + e.what() + ")");
    }
    if (!found) return s.fail(w[1] + ": expected " + want.dump() + ", found nothing");
    const json& got = *found;
    bool same = got == want || (got.is_number() && want.is_number() && got.get<double>() == want.get<double>());
    if (!same) return s.fail(w[1] + ": expected " + want.dump() + ", found " + got.dump());
    return Status::Running;
  }

  static Outcome expectText(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() < 3) return badArguments;
    std::string why;
    json want = lineJson(l.rest(2), why);
    if (want.is_discarded() || !want.is_string())
      return s.error("not a JSON string: " + quoted(l.rest(2)) + (why.empty() ? "" : " (" + why + ")"));
    auto* t = dynamic_cast<TextField*>(s.find(w[1], false));
    if (!t) return s.error("no text field is named " + w[1]);
    if (t->text() != want.get<std::string>())
      return s.fail(w[1] + ": expected " + want.dump() + ", found " + json(t->text()).dump());
    return Status::Running;
  }

  static Outcome expectShown(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() != 3 || (w[2] != "true" && w[2] != "false")) return badArguments;
    DisplayObject* o = s.find(w[1], true);
    if (!o) o = s.find(w[1], false);
    if (!o) return s.error("nothing is named " + w[1]);
    bool shown = o->shownOnStage();
    for (const DisplayObject* p = o; p && shown; p = p->parent())
      if (p->alpha <= 0) shown = false;
    if (shown != (w[2] == "true")) return s.fail(w[1] + ": expected shown " + w[2] + ", found " + (shown ? "true" : "false"));
    return Status::Running;
  }

  static Outcome expectFrame(Script& s, const Line& l) {
    const auto& w = l.words;
    auto n = w.size() == 3 ? readWhole(w[2], 1, UINT32_MAX) : std::nullopt;
    if (!n) return badArguments;
    auto* c = dynamic_cast<Clip*>(s.find(w[1], true));
    if (!c) c = dynamic_cast<Clip*>(s.find(w[1], false));
    if (!c) return s.error("no clip is named " + w[1]);
    if (c->currentFrame() != static_cast<unsigned>(*n))
      return s.fail(w[1] + ": expected frame " + w[2] + ", found " + std::to_string(c->currentFrame()));
    return Status::Running;
  }

  // The game leaves the front, or comes back to it, as with the window's focus.
  static Outcome background(Script& s, const Line& l) { return front(s, l, false); }
  static Outcome foreground(Script& s, const Line& l) { return front(s, l, true); }

  // Every text shown on the stage has a face for each of its letters, and every caption of
  // fixed box fits it: names the first that does not.
  static Outcome expectReadable(Script& s, const Line& l) {
    if (l.words.size() != 1) return badArguments;
    std::string fault;
    std::function<void(const DisplayObject&, const std::string&)> walk = [&](const DisplayObject& o,
                                                                            const std::string& path) {
      if (!fault.empty() || !o.visible || o.alpha <= 0) return;
      const std::string here = path.empty() ? o.name : path + "." + o.name;
      if (auto* t = dynamic_cast<const TextField*>(&o); t && !t->text().empty()) {
        if (int n = t->missingGlyphs())
          fault = here + ": " + std::to_string(n) + " letters without a face in " + json(t->text()).dump();
        else if (t->shrinkToFit && !t->wordWrap && t->textWidth() > t->boxWidth() - 2 * TextField::kGutter + 0.5)
          fault = here + ": " + json(t->text()).dump() + " overflows its box";
      }
      for (std::size_t i = 0; i < o.numChildren(); ++i) walk(*o.childAt(i), here);
    };
    walk(s.host_.stage, "");
    if (!fault.empty()) return s.fail(fault);
    return Status::Running;
  }

  // Runs the lines of FILE, found from the calling script's folder, in place of this one; the
  // run goes on after it once it has run to its end.
  static Outcome call(Script& s, const Line& l) {
    if (l.words.size() != 2) return badArguments;
    const std::string name =
        (std::filesystem::path(s.files_.back().name).parent_path() / l.words[1]).lexically_normal().string();
    const std::string id = fileId(name);
    for (std::size_t i = 0; i < s.files_.size(); ++i) {
      if (s.files_[i].id != id) continue;
      std::string chain;
      for (std::size_t j = i; j < s.files_.size(); ++j) chain += s.files_[j].name + " -> ";
      return s.error("call cycle: " + chain + name);
    }
    if (s.files_.size() > kMaxCallDepth)
      return s.error("calls nest deeper than " + std::to_string(kMaxCallDepth) + ": " + name);
    std::vector<std::string> lines;
    std::string why;
    if (!load(name, lines, &why)) return s.error("cannot read script " + name + " (" + why + ")");
    s.files_.push_back({name, id, std::move(lines)});
    return Status::Running;
  }

 private:
  static Outcome front(Script& s, const Line& l, bool inFront) {
    if (l.words.size() != 1) return badArguments;
    Front* f = s.host_.front;
    if (!f) return s.error("this run has no front to leave or come back to");
    if (inFront)
      f->gained();
    else
      f->lost();
    return Status::Running;
  }

  // The board that touches and boards go to: the bonus board while it is up.
  static Panel* board(Script& s) {
    Panel* p = s.host_.root.panelGhost ? s.host_.root.panelGhost : s.host_.root.panel;
    return p && p->tileLayer() ? p : nullptr;
  }
};

const Script::Command* Script::command(std::string_view name) {
  static constexpr Command table[] = {
      {"wait", "wait MS (0 to 3600000)", &Commands::wait},
      {"quit", "quit", &Commands::quit},
      {"tap", "tap X Y (-1e6 to 1e6) | tap PATH", &Commands::tap},
      {"cell", "cell ROW COL (whole numbers, 0 to 7)", &Commands::cell},
      {"type", "type PATH \"TEXT\"", &Commands::type},
      {"profile", "profile {\"KEY\": VALUE, ...}", &Commands::profile},
      {"board", "board K1 ... K64 (64 kinds)", &Commands::replaceBoard},
      {"shot", "shot FILE.png", &Commands::shot},
      {"dump", "dump FILE.json", &Commands::dump},
      {"expect", "expect POINTER VALUE", &Commands::expect},
      {"expect-text", "expect-text PATH VALUE", &Commands::expectText},
      {"expect-shown", "expect-shown PATH true|false", &Commands::expectShown},
      {"expect-frame", "expect-frame PATH N (a frame number, 1 to 4294967295)", &Commands::expectFrame},
      {"expect-readable", "expect-readable", &Commands::expectReadable},
      {"call", "call FILE", &Commands::call},
      {"background", "background", &Commands::background},
      {"foreground", "foreground", &Commands::foreground},
      {"app-event", "app-event background|foreground|terminating", &Commands::appEvent},
      {"key", "key F11|Alt+Return|Escape", &Commands::key},
      {"click", "click X Y", &Commands::click},
      {"window-shot", "window-shot FILE.png", &Commands::windowShot},
  };
  for (const Command& c : table)
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace gq
