#include "runtime/ClipLibrary.h"


#include "runtime/BoundedRead.h"

namespace gq {

using nlohmann::json;

namespace {
// The cooked manifest is some hundreds of KB; its clips nest a few levels deep.
constexpr std::size_t kMaxManifestBytes = 64 * 1024 * 1024;
}  // namespace

bool ClipLibrary::load(const std::string& dir) {
  // Read whole, then parsed: parsing straight from the stream is several times slower, and
  // the manifest is read before the first frame.
  std::string text;
  if (readFile(dir + "/manifest.json", kMaxManifestBytes, text) != FileRead::Read) return false;
  json j = readJson(text, kMaxManifestBytes);
  if (j.is_discarded()) return false;
  return loadJson(std::move(j), dir);
}

bool ClipLibrary::loadJson(json m, const std::string& dir) {
  if (!m.is_object()) return false;
  dir_ = dir;
  assets_.clear();
  images_.clear();
  scales_.clear();
  pages_.clear();
  for (auto& s : m.value("scales", json::array())) scales_.push_back(s.get<double>());
  if (m.contains("pages")) {
    for (auto& [k, list] : m["pages"].items())
      for (auto& p : list) pages_[std::stod(k)].push_back(p.get<std::string>());
  }
  for (auto& im : m.value("images", json::array())) {
    Image img;
    auto b = im.value("bounds", json::array({0, 0, 0, 0}));
    img.bounds = {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
    if (im.contains("at")) {
      for (auto& [k, r] : im["at"].items())
        img.at[std::stod(k)] = {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>(), r[4].get<int>()};
    }
    images_.push_back(img);
  }
  if (m.contains("assets"))
    for (auto& [name, node] : m["assets"].items()) assets_[name] = std::move(node);
  return true;
}

std::vector<std::string> ClipLibrary::pages(double scale) const {
  std::vector<std::string> out;
  auto it = pages_.find(scale);
  if (it == pages_.end()) return out;
  for (auto& p : it->second) out.push_back(dir_.empty() ? p : dir_ + "/" + p);
  return out;
}

std::unique_ptr<Clip> ClipLibrary::create(const std::string& asset) const {
  auto it = assets_.find(asset);
  std::unique_ptr<Clip> root;
  if (it == assets_.end()) {
    root = std::make_unique<Clip>();
  } else {
    auto built = build(it->second);
    if (auto* c = dynamic_cast<Clip*>(built.get())) {
      (void)built.release();
      root.reset(c);
    } else {
      root = std::make_unique<Clip>();
      root->addChild(std::move(built));
    }
  }
  root->setClassName(asset);
  root->name = "";
  return root;
}

namespace {

TextAlign alignOf(const std::string& s) {
  if (s == "center") return TextAlign::Center;
  if (s == "right") return TextAlign::Right;
  return TextAlign::Left;
}

AutoSize autoOf(const std::string& s) {
  if (s == "left") return AutoSize::Left;
  if (s == "center") return AutoSize::Center;
  if (s == "right") return AutoSize::Right;
  return AutoSize::None;
}

Color colorOf(const std::string& s) {
  if (s.size() == 7 && s[0] == '#') return Color::rgb(static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16)));
  return {255, 255, 255};
}

}  // namespace

void ClipLibrary::fill(DisplayObject& o, const json& n) const {
  o.name = n.value("name", "");
  o.x = n.value("x", 0.0);
  o.y = n.value("y", 0.0);
  o.scaleX = n.value("scaleX", 1.0);
  o.scaleY = n.value("scaleY", 1.0);
  o.rotation = n.value("rotation", 0.0);
  o.alpha = n.value("alpha", 1.0);
  o.visible = n.value("visible", true);
}

std::unique_ptr<DisplayObject> ClipLibrary::build(const json& n) const {
  std::string type = n.value("type", "clip");
  if (type == "image") {
    auto b = std::make_unique<Bitmap>();
    fill(*b, n);
    b->image = n.value("image", -1);
    if (b->image >= 0 && static_cast<std::size_t>(b->image) < images_.size()) b->bounds = images_[b->image].bounds;
    return b;
  }
  if (type == "text") {
    auto t = std::make_unique<TextField>();
    fill(*t, n);
    t->engine = text_;
    t->format.font = n.value("font", "Latin");
    t->format.size = n.value("size", 24.0);
    t->format.bold = n.value("bold", false);
    t->format.color = colorOf(n.value("color", "#ffffff"));
    t->format.align = alignOf(n.value("align", "left"));
    if (n.contains("outline")) {
      t->format.outline = n["outline"].value("width", 0.0);
      t->format.outlineColor = colorOf(n["outline"].value("color", "#000000"));
    }
    // The field's origin is its box's top-left corner.
    if (auto box = n.find("box"); box != n.end() && box->is_array() && box->size() == 4) {
      t->x += (*box)[0].get<double>();
      t->y += (*box)[1].get<double>();
      t->setBox((*box)[2].get<double>(), (*box)[3].get<double>());
    }
    t->multiline = n.value("multiline", false);
    t->wordWrap = n.value("wordWrap", false);
    t->setText(n.value("text", ""));
    t->autoSize = autoOf(n.value("autoSize", "none"));
    return t;
  }
  auto c = std::make_unique<Clip>();
  fill(*c, n);
  // By reference: value() would copy every subtree at every level.
  if (auto kids = n.find("children"); kids != n.end() && kids->is_array())
    for (const json& child : *kids) c->addChild(build(child));
  if (auto fr = n.find("frames"); fr != n.end() && fr->is_array()) {
    c->fps = n.value("fps", 30.0);
    c->loop = n.value("loop", true);
    for (const json& frame : *fr) {
      std::vector<std::unique_ptr<DisplayObject>> kids;
      for (auto& child : frame) kids.push_back(build(child));
      c->addFrame(std::move(kids));
    }
  }
  return c;
}

}  // namespace gq
