// The commands of a script, one handler each: it parses its line's arguments and runs. A
// handler whose arguments do not fit answers nothing, and the runner reports the command's
// usage; every other message is the handler's own.

#include <filesystem>
#include <fstream>

#include "Gemquad.h"
#include "automation/Script.h"
#include "display/Panel.h"

namespace gq {

using nlohmann::json;

namespace {

constexpr auto badArguments = std::nullopt;

bool number(const std::string& s, double& out) {
  try {
    std::size_t used = 0;
    out = std::stod(s, &used);
    return used == s.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

struct Script::Commands {
  static Outcome wait(Script& s, const Line& l) {
    double ms;
    if (l.words.size() != 2 || !number(l.words[1], ms) || ms < 0) return badArguments;
    s.wait_ = ms;
    return Status::Waiting;
  }

  static Outcome quit(Script& s, const Line& l) {
    if (l.words.size() != 1) return badArguments;
    s.files_.clear();  // from inside a called file too: the whole run ends
    return Status::Done;
  }

  static Outcome tap(Script& s, const Line& l) {
    const auto& w = l.words;
    double x, y;
    if (w.size() == 3 && number(w[1], x) && number(w[2], y)) {
      s.host_.stage.tap({x, y});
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
    double r, c;
    if (w.size() != 3 || !number(w[1], r) || !number(w[2], c) || r < 0 || r > 7 || c < 0 || c > 7)
      return badArguments;
    Panel* p = board(s);
    if (!p) return s.error("no board");
    Point at = p->tileLayer()->localToGlobal(Panel::cellCenter(static_cast<int>(r), static_cast<int>(c)));
    s.host_.stage.tap(at);
    return Status::Running;
  }

  // Clears the input field at PATH and types TEXT (a JSON string) into it, character by
  // character, as a player would.
  static Outcome type(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() < 3) return badArguments;
    json t = json::parse(l.rest(2), nullptr, false);
    if (!t.is_string()) return s.error("not a JSON string: " + l.rest(2));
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
    json set = json::parse(l.rest(1), nullptr, false);
    if (set.is_discarded() || !set.is_object()) return badArguments;
    json rec = s.host_.root.playerData->record();
    rec.update(set);
    s.host_.root.playerData->setData(rec.dump());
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
    double x = 0, y = 0;
    if (l.words.size() != 3 || !number(l.words[1], x) || !number(l.words[2], y)) return badArguments;
    if (!s.host_.window.click) return s.error("click needs a window");
    s.host_.window.click(static_cast<int>(x), static_cast<int>(y));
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
      double k;
      if (!number(w[1 + i], k) || k < 0 || k > 15 || k != static_cast<int>(k)) return s.error("bad kind " + w[1 + i]);
      g[i / 8][i % 8] = static_cast<unsigned>(k);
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
    std::ofstream out(w[1]);
    if (!out) return s.error("could not write " + w[1]);
    out << s.state().dump(2) << "\n";
    return Status::Running;
  }

  static Outcome expect(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() < 3) return badArguments;
    json want = json::parse(l.rest(2), nullptr, false);
    if (want.is_discarded()) return s.error("not a JSON value: " + l.rest(2));
    json state = s.state();
    json::json_pointer ptr;
    try {
      ptr = json::json_pointer(w[1]);
    } catch (...) {
      return s.error("not a JSON pointer: " + w[1]);
    }
    if (!state.contains(ptr)) return s.fail(w[1] + ": expected " + want.dump() + ", found nothing");
    const json& got = state[ptr];
    bool same = got == want || (got.is_number() && want.is_number() && got.get<double>() == want.get<double>());
    if (!same) return s.fail(w[1] + ": expected " + want.dump() + ", found " + got.dump());
    return Status::Running;
  }

  static Outcome expectText(Script& s, const Line& l) {
    const auto& w = l.words;
    if (w.size() < 3) return badArguments;
    json want = json::parse(l.rest(2), nullptr, false);
    if (want.is_discarded() || !want.is_string()) return s.error("not a JSON string: " + l.rest(2));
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
    double n;
    if (w.size() != 3 || !number(w[2], n)) return badArguments;
    auto* c = dynamic_cast<Clip*>(s.find(w[1], true));
    if (!c) c = dynamic_cast<Clip*>(s.find(w[1], false));
    if (!c) return s.error("no clip is named " + w[1]);
    if (c->currentFrame() != static_cast<unsigned>(n))
      return s.fail(w[1] + ": expected frame " + w[2] + ", found " + std::to_string(c->currentFrame()));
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
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec) || !load(name, lines)) return s.error("cannot read script " + name);
    s.files_.push_back({name, id, std::move(lines)});
    return Status::Running;
  }

 private:
  // The board that touches and boards go to: the bonus board while it is up.
  static Panel* board(Script& s) {
    Panel* p = s.host_.root.panelGhost ? s.host_.root.panelGhost : s.host_.root.panel;
    return p && p->tileLayer() ? p : nullptr;
  }
};

const Script::Command* Script::command(std::string_view name) {
  static constexpr Command table[] = {
      {"wait", "wait MS", &Commands::wait},
      {"quit", "quit", &Commands::quit},
      {"tap", "tap X Y | tap PATH", &Commands::tap},
      {"cell", "cell ROW COL (0 to 7)", &Commands::cell},
      {"type", "type PATH \"TEXT\"", &Commands::type},
      {"profile", "profile {\"KEY\": VALUE, ...}", &Commands::profile},
      {"board", "board K1 ... K64 (64 kinds)", &Commands::replaceBoard},
      {"shot", "shot FILE.png", &Commands::shot},
      {"dump", "dump FILE.json", &Commands::dump},
      {"expect", "expect POINTER VALUE", &Commands::expect},
      {"expect-text", "expect-text PATH VALUE", &Commands::expectText},
      {"expect-shown", "expect-shown PATH true|false", &Commands::expectShown},
      {"expect-frame", "expect-frame PATH N", &Commands::expectFrame},
      {"call", "call FILE", &Commands::call},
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
