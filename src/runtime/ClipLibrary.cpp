/*
 * Turns a JSON manifest into tables of assets and images, and builds a fresh tree of display
 * objects from an asset's node at each request. load reads and parses the file, loadJson replaces
 * the tables, and create walks a stored node through build and fill. Before create hands a clip
 * out, it narrows the captions that lie on buttons, first in the tree as built and then frame by
 * frame. The tables must be loaded before create is called, as a name not found there gives an
 * empty clip.
 */
#include "runtime/ClipLibrary.h"


#include "runtime/BoundedRead.h"
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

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
  // A missing, oversized or unparsable manifest returns false before loadJson runs, so the tables
  // of an earlier load stay as they were.
  if (readFile(files_ ? *files_ : localFiles(), dir + "/manifest.json", kMaxManifestBytes, text) != FileRead::Read) return false;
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
    // JSON keys are text, so "0.5" becomes the number 0.5 here. pages() later looks for exactly
    // that number, with no tolerance.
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
    // An image's place in this list is its number, the one that nodes give under "image", so the
    // manifest's order must be kept.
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

namespace {
void collectFramed(DisplayObject& o, std::vector<Clip*>& out);
}  // namespace

namespace {
// Collects image numbers from a node, its children and all its frames, in the order met. An image
// used twice is listed twice; keepAtHand drops the repeats.
void imagesIn(const nlohmann::json& node, std::vector<int>& out) {
  if (!node.is_object()) return;
  if (auto image = node.find("image"); image != node.end() && image->is_number_integer()) out.push_back(image->get<int>());
  if (auto children = node.find("children"); children != node.end() && children->is_array())
    for (auto& child : *children) imagesIn(child, out);
  if (auto frames = node.find("frames"); frames != node.end() && frames->is_array())
    for (auto& frame : *frames)
      if (frame.is_array())
        for (auto& child : frame) imagesIn(child, out);
}
}  // namespace

void ClipLibrary::keepAtHand(const std::vector<std::string>& assets) {
  atHand_.clear();
  for (auto& name : assets)
    if (auto it = assets_.find(name); it != assets_.end()) imagesIn(it->second, atHand_);
  // std::unique drops only neighbouring equals, so the sort has to come first: {4, 2, 4} becomes
  // {2, 4, 4}, then {2, 4}.
  std::sort(atHand_.begin(), atHand_.end());
  atHand_.erase(std::unique(atHand_.begin(), atHand_.end()), atHand_.end());
}

std::unique_ptr<Clip> ClipLibrary::create(const std::string& asset) const {
  auto it = assets_.find(asset);
  std::unique_ptr<Clip> root;
  if (it == assets_.end()) {
    root = std::make_unique<Clip>();
  } else {
    auto built = build(it->second);
    // A node that builds as a clip becomes the root itself, its ownership passing from `built` to
    // `root`. An image or a text is put inside a new clip, so the caller gets a Clip either way.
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
  keepLabelsOnButtons(*root);
  // Captions that only a later frame shows: each clip's frames in turn.
  std::vector<Clip*> framed;
  collectFramed(*root, framed);
  for (Clip* c : framed) {
    // Remembered so that stepping through the frames leaves the clip where it was, still playing
    // if it was playing.
    const unsigned was = c->currentFrame();
    const bool playing = c->isPlaying();
    for (unsigned f = 2; f <= c->totalFrames(); ++f) {
      c->gotoAndStop(f);
      // Checks the whole tree, not just this clip, because a caption and the button under it may
      // belong to different clips.
      keepLabelsOnButtons(*root);
    }
    if (playing)
      c->gotoAndPlay(was);
    else
      c->gotoAndStop(was);
  }
  return root;
}

namespace {

void collectFramed(DisplayObject& o, std::vector<Clip*>& out) {
  if (auto* c = dynamic_cast<Clip*>(&o); c && c->totalFrames() > 1) out.push_back(c);
  for (std::size_t i = 0; i < o.numChildren(); ++i) collectFramed(*o.childAt(i), out);
}

void collect(DisplayObject& o, std::vector<DisplayObject*>& buttons, std::vector<TextField*>& labels) {
  // Buttons are known by their name's start, "bt_". A caption counts when its text shrinks to its
  // box and does not wrap.
  if (o.name.rfind("bt_", 0) == 0) buttons.push_back(&o);
  if (auto* t = dynamic_cast<TextField*>(&o); t && t->shrinkToFit && !t->wordWrap) labels.push_back(t);
  for (std::size_t i = 0; i < o.numChildren(); ++i) collect(*o.childAt(i), buttons, labels);
}

// What a button draws, without its captions, in `space`.
std::optional<Rect> pictureBounds(const DisplayObject& o, const DisplayObject& space) {
  // Captions are left out, or one wider than its button would widen the very picture it has to
  // fit.
  if (dynamic_cast<const TextField*>(&o)) return std::nullopt;
  std::optional<Rect> out;
  // Only objects without children are measured; a parent's bounds are the union of what lies below
  // it. Empty rectangles are skipped so that they do not stretch the union.
  if (o.numChildren() == 0) {
    Rect r = o.getBounds(&space);
    if (r.w > 0 && r.h > 0) out = r;
  }
  for (std::size_t i = 0; i < o.numChildren(); ++i)
    if (auto r = pictureBounds(*o.childAt(i), space)) {
      if (!out) {
        out = r;
        continue;
      }
      // The union of {0, 0, 10, 10} and {20, 5, 10, 10} is {0, 0, 30, 15}.
      const double x0 = std::min(out->x, r->x), y0 = std::min(out->y, r->y);
      const double x1 = std::max(out->x + out->w, r->x + r->w), y1 = std::max(out->y + out->h, r->y + r->h);
      out = Rect{x0, y0, x1 - x0, y1 - y0};
    }
  return out;
}

}  // namespace

// A caption drawn on a button (its middle on the button's picture) may have a box wider than
// the picture; its box narrows, about its middle, to the picture less its rounded ends (where
// the art also puts a button's icon), so that
// a long caption shrinks within the button rather than spilling over its edges.
void ClipLibrary::keepLabelsOnButtons(Clip& root) {
  std::vector<DisplayObject*> buttons;
  std::vector<TextField*> labels;
  collect(root, buttons, labels);
  if (buttons.empty()) return;
  std::vector<Rect> pictures;
  // A button without a picture gets an empty rectangle, which the test for r.w > 0 passes over
  // below.
  for (DisplayObject* b : buttons) pictures.push_back(pictureBounds(*b, root).value_or(Rect{}));
  // Captions are measured in the root's coordinates, the same as the pictures, whatever lies
  // between the two in the tree.
  const Affine toRoot = root.worldMatrix().inverse();
  for (TextField* t : labels) {
    const Affine m = toRoot * t->worldMatrix();
    const Point a = m.apply({0, 0}), b = m.apply({t->boxWidth(), 0});
    const Point mid = m.apply({t->boxWidth() / 2, t->boxHeight() / 2});
    // Root units for one unit of the caption's width, with every scale on the way included. It is
    // zero or less for a mirrored caption, which is then left alone.
    const double unit = (b.x - a.x) / t->boxWidth();
    const Rect* on = nullptr;
    // Where pictures overlap, the smallest one holding the caption's middle wins, so a small
    // button on a larger one keeps its own caption.
    for (const Rect& r : pictures)
      if (r.w > 0 && mid.x >= r.x && mid.x <= r.x + r.w && mid.y >= r.y && mid.y <= r.y + r.h &&
          (!on || r.w * r.h < on->w * on->h))
        on = &r;
    if (!on || unit <= 0) continue;
    // For a picture 200 by 60, each end takes min(27, 40) = 27, leaving 146. At a unit of 1, a box
    // 180 wide narrows to 146 and moves right by 17, times its scaleX.
    const double ends = std::min(on->h * 0.45, on->w * 0.2);
    const double room = (on->w - 2 * ends) / unit;
    if (room >= t->boxWidth()) continue;
    // Done before setBox, because the shift is worked out from the old width. It is scaled because
    // x is in the parent's units and the box width in the field's own.
    t->x += (t->boxWidth() - room) / 2 * t->scaleX;
    t->setBox(room, t->boxHeight());
  }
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

// "#ff8000" is read as the hexadecimal number ff8000; a text of another length or without the '#'
// gives white.
Color colorOf(const std::string& s) {
  if (s.size() == 7 && s[0] == '#') return Color::rgb(static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16)));
  return {255, 255, 255};
}

}  // namespace

// A key the node lacks gets its neutral value: no offset or turn, full size, opaque and visible.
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

// Builds a node and, by recursion, all below it. A type other than "image" or "text", or none,
// makes a clip. In a manifest read by load, readJson's limit on nesting also bounds the recursion.
std::unique_ptr<DisplayObject> ClipLibrary::build(const json& n) const {
  std::string type = n.value("type", "clip");
  if (type == "image") {
    auto b = std::make_unique<Bitmap>();
    fill(*b, n);
    b->image = n.value("image", -1);
    // A missing number is -1, and one past the table is caught too; in both cases the bitmap keeps
    // its default bounds.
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
      // Adds to the position fill has set: x 10 with a box of [5, 0, 100, 30] puts the field at
      // 15, 100 wide.
      t->x += (*box)[0].get<double>();
      t->y += (*box)[1].get<double>();
      t->setBox((*box)[2].get<double>(), (*box)[3].get<double>());
    }
    t->multiline = n.value("multiline", false);
    t->wordWrap = n.value("wordWrap", false);
    // A field of fixed box keeps its text inside it, in every language.
    t->shrinkToFit = autoOf(n.value("autoSize", "none")) == AutoSize::None;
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
    // Each frame gets objects of its own, even where two frames describe the same child.
    for (const json& frame : *fr) {
      std::vector<std::unique_ptr<DisplayObject>> kids;
      for (auto& child : frame) kids.push_back(build(child));
      c->addFrame(std::move(kids));
    }
  }
  return c;
}

}  // namespace gq
