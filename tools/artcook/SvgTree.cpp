/*
 * Reads an SVG file into a tree of clips, texts and images, plus a list of self-contained SVG
 * documents for the rasterizer. Reader::read parses and checks the file; collect then flattens
 * layers into a list of items, fillClip separates the numbered frames, and buildList turns items
 * into nodes, recursing through buildPart. Unnamed drawing between named items becomes one
 * document, written by picture, and its Image node refers to it by index. Items hold handles into
 * the parsed document, so it must stay loaded until the tree is built. Problems end the read with
 * a CookError that names the file.
 */
#include "SvgTree.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

#include <pugixml.hpp>

#include "SvgStyle.h"

namespace artcook {
namespace {

constexpr const char* kSvgNs = "http://www.w3.org/2000/svg";
constexpr const char* kXlinkNs = "http://www.w3.org/1999/xlink";
// read compares the root's xmlns: declarations with this exact string to learn the file's prefix.
constexpr const char* kInkscapeNs = "http://www.inkscape.org/namespaces/inkscape";

// Meant for copies: where and checkIds still need the ids in the source tree.
void stripIds(pugi::xml_node n) {
  n.remove_attribute("id");
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element) stripIds(c);
}

// Holds the state of reading one file. read moves asset_ out at the end, so a Reader serves for a
// single read.
class Reader {
 public:
  explicit Reader(std::filesystem::path file) : file_(std::move(file)) {}
  Asset read();

 private:
  // Raster content is baked into pictures, Part and Text become nodes of their own, and Frame goes
  // to the clip's frame list. SeeThrough leaves no node: its children take its place in the list.
  enum class Kind { Skip, Raster, Part, Text, Frame, SeeThrough };
  // Where an item sits inside the part that holds it: the layers and see-through groups in
  // between (chain), with their transform, opacity and visibility folded for named items.
  struct Ctx {
    // Named items are placed by m and alpha. Unnamed drawing does not use them: picture copies the
    // groups in chain, attributes included, and applying both would count the transform twice.
    Matrix m;
    double alpha = 1;
    bool hidden = false;
    // Outermost group first, the order in which picture nests the copies.
    std::vector<pugi::xml_node> chain;
  };
  struct Item {
    Kind kind;
    pugi::xml_node node;
    Ctx ctx;
    // Set for Kind::Frame; other kinds leave it 0.
    int frame = 0;
  };

  std::string where(pugi::xml_node n) const;
  [[noreturn]] void fail(pugi::xml_node n, const std::string& msg) const { throw CookError(where(n) + ": " + msg); }
  std::string label(pugi::xml_node n) const { return n.attribute((ink_ + ":label").c_str()).value(); }
  bool isLayer(pugi::xml_node n) const {
    return std::string_view(n.attribute((ink_ + ":groupmode").c_str()).value()) == "layer";
  }
  static int frameNumber(const std::string& label);
  Kind kindOf(pugi::xml_node n) const;
  bool holdsNamed(pugi::xml_node g) const;
  Matrix transformOf(pugi::xml_node n) const;
  double opacityOf(pugi::xml_node n) const;
  void readFrameTiming(Node& clip, pugi::xml_node n) const;

  void checkIds() const;
  void readViewBox();
  void collect(pugi::xml_node container, const Ctx& ctx, bool framesAllowed, std::vector<Item>& out) const;
  void fillClip(Node& clip, pugi::xml_node holder, const std::vector<Item>& items, pugi::xml_node effect);
  std::vector<Node> buildList(pugi::xml_node holder, const std::vector<Item>& items, pugi::xml_node effect);
  void place(Node& node, const Item& item) const;
  Node buildPart(const Item& item);
  Node buildText(const Item& item) const;
  Node picture(pugi::xml_node holder, const std::vector<const Item*>& run, pugi::xml_node effect);

  std::filesystem::path file_;
  // Kept after parsing because where counts its newlines to find a node's line.
  std::string source_;
  pugi::xml_document doc_;
  pugi::xml_node root_;
  // The prefix this file binds to Inkscape's namespace; read replaces the default when the root
  // declares another.
  std::string ink_ = "inkscape";
  // x, y, width, height of the page in user units, filled by readViewBox before a picture is
  // built.
  double vb_[4] = {0, 0, 100, 100};
  // Image nodes store indexes into its pictures, so entries may be appended but not reordered or
  // removed.
  Asset asset_;
};

// Gives "file:line: <tag id=... label=...>". The line is 1 plus the newlines before the node's
// offset, or 1 when the offset is unknown. checkIds cuts this text at ": <", so the two must
// change together.
std::string Reader::where(pugi::xml_node n) const {
  std::ptrdiff_t offset = n.offset_debug();
  long line = 1;
  if (offset > 0 && static_cast<std::size_t>(offset) <= source_.size())
    line += std::count(source_.begin(), source_.begin() + offset, '\n');
  std::string s = file_.string() + ":" + std::to_string(line) + ": <" + n.name();
  if (auto id = n.attribute("id")) s += std::string(" id=\"") + id.value() + "\"";
  if (std::string l = label(n); !l.empty()) s += " " + ink_ + ":label=\"" + l + "\"";
  return s + ">";
}

// frame1, frame2, ... -> 1, 2; -1 for other labels. (frame0 counts, so numbering can reject it.)
int Reader::frameNumber(const std::string& label) {
  // At most 12 characters leaves seven digits after "frame", which stoi can hold in an int.
  // "framework" fails the digit test below, and "frame007" gives 7.
  if (!label.starts_with("frame") || label.size() == 5 || label.size() > 12) return -1;
  if (label.find_first_not_of("0123456789", 5) != std::string::npos) return -1;
  return std::stoi(label.substr(5));
}

Reader::Kind Reader::kindOf(pugi::xml_node n) const {
  if (n.type() != pugi::node_element) return Kind::Skip;
  std::string_view tag = n.name();
  if (isNonRendering(tag)) return Kind::Skip;
  std::string l = label(n);
  if (tag == "g") {
    // The order of these tests matters. A layer labelled frame2 is a frame, and since layers
    // usually carry labels, isLayer must come before the label test or named layers would turn
    // into parts.
    if (frameNumber(l) >= 0) return Kind::Frame;
    if (isLayer(n)) return Kind::SeeThrough;
    if (!l.empty()) return Kind::Part;
    // An ordinary group (Ctrl+G) around named parts must not bake them into one picture.
    return holdsNamed(n) ? Kind::SeeThrough : Kind::Raster;
  }
  // Text without a label is drawing like any other and is baked into the picture.
  if (tag == "text" && !l.empty()) return Kind::Text;
  return Kind::Raster;
}

// A layer's own label does not count, but its content is searched. The search goes down through
// <g> elements only, matching kindOf, which treats other containers as one piece of drawing.
bool Reader::holdsNamed(pugi::xml_node g) const {
  for (pugi::xml_node c : g.children()) {
    std::string_view tag = c.name();
    if (c.type() != pugi::node_element) continue;
    if (tag == "g" && ((!label(c).empty() && !isLayer(c)) || holdsNamed(c))) return true;
    if (tag == "text" && !label(c).empty()) return true;
  }
  return false;
}

Matrix Reader::transformOf(pugi::xml_node n) const {
  auto m = parseTransform(n.attribute("transform").value());
  if (!m) fail(n, std::string("cannot read transform=\"") + n.attribute("transform").value() + "\"");
  return *m;
}

// The element's own opacity as 0 to 1, with 1 when unset: "50%" gives 0.5 and "1.7" is clamped to
// 1. Opacity is not inherited, so callers multiply in the groups around it.
double Reader::opacityOf(pugi::xml_node n) const {
  auto v = ownProp(n, "opacity");
  if (!v) return 1;
  std::string_view s = trim(*v);
  bool percent = s.ends_with('%');
  if (percent) s.remove_suffix(1);
  auto o = toNumber(s);
  if (!o) fail(n, "cannot read opacity \"" + *v + "\"");
  return std::clamp(percent ? *o / 100 : *o, 0.0, 1.0);
}

// Serves both the root and named parts; an absent attribute keeps the clip's default.
void Reader::readFrameTiming(Node& clip, pugi::xml_node n) const {
  if (auto a = n.attribute("data-fps")) {
    auto fps = toNumber(a.value());
    if (!fps || *fps <= 0) fail(n, std::string("data-fps must be a positive number, not \"") + a.value() + "\"");
    clip.fps = *fps;
  }
  if (auto a = n.attribute("data-loop")) {
    std::string_view v = a.value();
    if (v != "true" && v != "false") fail(n, "data-loop must be \"true\" or \"false\"");
    clip.loop = v == "true";
  }
}

void Reader::checkIds() const {
  std::map<std::string, pugi::xml_node> seen;
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node n) {
    // Empty ids are ignored, since nothing can refer to them. Definitions are walked as well as
    // drawing, because references search the whole file.
    if (auto id = n.attribute("id"); id && *id.value()) {
      auto [it, fresh] = seen.emplace(id.value(), n);
      if (!fresh) {
        // emplace leaves the first entry in place on a clash, so it->second is the earlier
        // element; the cut keeps just its "file:line".
        std::string first = where(it->second);
        fail(n, std::string("duplicate id \"") + id.value() + "\" (first at " +
                    first.substr(0, first.find(": <")) + "); every id must be unique in a file");
      }
    }
    for (pugi::xml_node c : n.children())
      if (c.type() == pugi::node_element) walk(c);
  };
  walk(root_);
}

void Reader::readViewBox() {
  std::optional<double> size[2];
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    auto a = root_.attribute(names[i]);
    // A missing or percentage size stays unset and is not compared with the viewBox.
    if (!a || trim(a.value()).ends_with('%')) continue;
    size[i] = toPixels(a.value());
    // toPixels can convert pt, so that unit needs its own refusal here.
    if (!size[i] || std::string_view(a.value()).ends_with("pt"))
      fail(root_, std::string(names[i]) + "=\"" + a.value() + "\" must be in px (set the document's units to px)");
  }
  if (auto a = root_.attribute("viewBox")) {
    auto v = numberList(a.value());
    if (v.size() != 4 || v[2] <= 0 || v[3] <= 0)
      fail(root_, std::string("cannot read viewBox=\"") + a.value() + "\"");
    std::copy(v.begin(), v.end(), vb_);
    // The tolerance is relative for sizes above 1 and absolute below: a width of 200 may differ by
    // 0.0002, which absorbs rounding in the file.
    for (int i = 0; i < 2; ++i)
      if (size[i] && std::abs(*size[i] - vb_[2 + i]) > 1e-6 * std::max(1.0, vb_[2 + i]))
        fail(root_, std::string(names[i]) + " differs from the viewBox's; one user unit must be one design unit, so the root must not scale");
  } else {
    // Without a viewBox the origin stays at 0, 0 and a size that was not given becomes 100.
    vb_[2] = size[0].value_or(100);
    vb_[3] = size[1].value_or(100);
    if (vb_[2] <= 0 || vb_[3] <= 0) fail(root_, "width and height must be positive");
  }
}

// The order counts: source_ must be filled before where can report lines, ink_ must be known
// before labels are read, and vb_ must be set before fillClip leads to picture.
Asset Reader::read() {
  // Binary mode keeps the bytes as stored, so the parser's offsets agree with the newline counts.
  std::ifstream in(file_, std::ios::binary);
  if (!in) throw CookError(file_.string() + ": cannot read the file");
  source_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Whitespace inside text matters when a picture holds text with xml:space="preserve".
  pugi::xml_parse_result res =
      doc_.load_buffer(source_.data(), source_.size(), pugi::parse_default | pugi::parse_ws_pcdata);
  if (!res) {
    // There is no node to pass to where yet, so the line comes from the parser's offset, limited
    // to the end of the text.
    long line = 1 + std::count(source_.begin(), source_.begin() + std::min<std::size_t>(res.offset, source_.size()), '\n');
    throw CookError(file_.string() + ":" + std::to_string(line) + ": not well-formed XML: " + res.description());
  }
  root_ = doc_.document_element();
  if (std::string_view(root_.name()) != "svg") fail(root_, "the root element must be <svg>");
  // The first six characters are "xmlns:", so xmlns:ink bound to Inkscape's namespace makes the
  // label attribute ink:label.
  for (pugi::xml_attribute a : root_.attributes()) {
    std::string_view n = a.name();
    if (n.starts_with("xmlns:") && std::string_view(a.value()) == kInkscapeNs) ink_ = std::string(n.substr(6));
  }
  checkIds();
  readViewBox();

  asset_.name = file_.stem().string();
  asset_.file = file_;
  asset_.root.type = Node::Type::Clip;
  readFrameTiming(asset_.root, root_);
  std::vector<Item> items;
  collect(root_, Ctx{}, true, items);
  fillClip(asset_.root, root_, items, {});
  // asset_ is a member, so a plain return would copy it with its picture documents.
  return std::move(asset_);
}

// Appends items in document order, which is drawing order. ctx describes the groups already passed
// between the holder and this container.
void Reader::collect(pugi::xml_node container, const Ctx& ctx, bool framesAllowed, std::vector<Item>& out) const {
  for (pugi::xml_node c : container.children()) {
    switch (Kind k = kindOf(c)) {
      case Kind::Skip:
        break;
      case Kind::Raster:
        // A hidden layer's drawing could never show: leave it out.
        if (!ctx.hidden) out.push_back({k, c, ctx});
        break;
      // Named items are listed even inside a hidden layer; place turns that into visible = false.
      case Kind::Part:
      case Kind::Text:
        out.push_back({k, c, ctx});
        break;
      case Kind::Frame:
        // framesAllowed is false only directly within a frame's content. buildPart starts again
        // with true, so a part inside a frame may have its own frames.
        if (!framesAllowed) fail(c, "a frame group inside a frame; put a named part between them");
        out.push_back({k, c, ctx, frameNumber(label(c))});
        break;
      case Kind::SeeThrough: {
        // Named items become separate nodes, out of reach of a baked effect. Without them the
        // group's elements stay adjacent, so picture puts them in one copy of the group and the
        // effect covers them together.
        if (hasEffect(c) && holdsNamed(c))
          fail(c, "a filter, clip-path or mask on a group that holds named parts cannot be baked; "
                  "put it on an unlabelled group inside");
        Ctx inner = ctx;
        // The outer matrix goes on the left, as nested SVG transforms compose. inner is a copy, so
        // siblings after this group are unaffected.
        inner.m = ctx.m * transformOf(c);
        inner.alpha *= opacityOf(c);
        inner.hidden = ctx.hidden || displayNone(c);
        inner.chain.push_back(c);
        collect(c, inner, framesAllowed, out);
        break;
      }
    }
  }
}

void Reader::fillClip(Node& clip, pugi::xml_node holder, const std::vector<Item>& items, pugi::xml_node effect) {
  // Sorts frames by number whatever their order in the file. The keys are numbers, so frame1 and
  // frame01 clash. The pointers refer to items, which must not change meanwhile.
  std::map<int, const Item*> frames;
  for (const Item& it : items)
    if (it.kind == Kind::Frame && !frames.emplace(it.frame, &it).second)
      fail(it.node, "frame" + std::to_string(it.frame) + " appears twice in this part");
  clip.children = buildList(holder, items, effect);
  // Keys come in ascending order, so comparing with a counter finds gaps: frames 1 and 3 stop at 3
  // with frame2 reported missing, and frame0 fails at once.
  int expected = 1;
  for (auto& [n, it] : frames) {
    if (n != expected)
      fail(it->node, "frames must be numbered frame1, frame2, ... without gaps; frame" +
                         std::to_string(expected) + " is missing");
    ++expected;
    // A frame group is hidden in the editor while another frame is drawn, so its display is
    // ignored; its transform and opacity apply to its content like a layer's.
    Ctx inner = it->ctx;
    inner.m = inner.m * transformOf(it->node);
    inner.alpha *= opacityOf(it->node);
    // Being in the chain, the frame group is copied around its drawing by picture, which also
    // drops its display.
    inner.chain.push_back(it->node);
    std::vector<Item> content;
    collect(it->node, inner, false, content);
    // The holder is still the part, not the frame group, so frames share the part's units and
    // origin.
    clip.frames.push_back(buildList(holder, content, effect));
  }
}

std::vector<Node> Reader::buildList(pugi::xml_node holder, const std::vector<Item>& items, pugi::xml_node effect) {
  std::vector<Node> out;
  std::vector<const Item*> run;  // consecutive unnamed content: one picture
  // Must run before a named node is added, so that drawing below it stays below, and once after
  // the loop for the last run. Path, path, part, path gives image, clip, image.
  auto flush = [&] {
    if (!run.empty()) out.push_back(picture(holder, run, effect));
    run.clear();
  };
  for (const Item& it : items) {
    switch (it.kind) {
      case Kind::Raster:
        run.push_back(&it);
        break;
      case Kind::Part:
        flush();
        out.push_back(buildPart(it));
        break;
      case Kind::Text:
        flush();
        out.push_back(buildText(it));
        break;
      default:  // frames are listed apart; they do not split the pictures around them
        break;
    }
  }
  flush();
  return out;
}

void Reader::place(Node& node, const Item& item) const {
  // Includes the layers' transforms because layers leave no node behind that could carry them.
  auto p = decompose(item.ctx.m * transformOf(item.node));
  if (!p)
    fail(item.node, "its transform (with the layers' around it) skews or flattens it; a part can only be "
                    "moved, scaled and rotated: put the skew on an unlabelled group inside");
  node.name = label(item.node);
  node.place = *p;
  // Opacities multiply: a part at 0.8 in a layer at 0.5 gets 0.4.
  node.alpha = item.ctx.alpha * opacityOf(item.node);
  node.visible = !item.ctx.hidden && !displayNone(item.node);
}

Node Reader::buildPart(const Item& item) {
  Node n;
  n.type = Node::Type::Clip;
  place(n, item);
  readFrameTiming(n, item.node);
  std::vector<Item> items;
  // A fresh Ctx makes the content relative to this part. Its own transform and opacity are already
  // in the node, and passing them on would apply them twice.
  collect(item.node, Ctx{}, true, items);
  pugi::xml_node effect;
  // Content that is entirely unnamed forms a single run and so a single picture, which the effect
  // can wrap whole. Frames fail this test too.
  if (hasEffect(item.node)) {
    // The effect can only be baked when all the part shows is one picture.
    for (const Item& it : items)
      if (it.kind != Kind::Raster)
        fail(item.node, "a filter, clip-path or mask on a named part is baked into its picture, so the part "
                        "can hold only unnamed content; put the effect on an unlabelled group inside");
    effect = item.node;
  }
  fillClip(n, item.node, items, effect);
  return n;
}

// Writes one run as a standalone SVG document: an unrendered copy of the file for references,
// nested groups for inherited style, the effect if there is one, then the elements in their
// layers. run must not be empty; flush sees to that.
Node Reader::picture(pugi::xml_node holder, const std::vector<const Item*>& run, pugi::xml_node effect) {
  pugi::xml_document out;
  pugi::xml_node svg = out.append_child("svg");
  // Prefixes used by the copied elements must be declared here too. The root's inherited style
  // comes later, through above.
  for (pugi::xml_attribute a : root_.attributes()) {
    std::string_view n = a.name();
    if (n == "xmlns" || n.starts_with("xmlns:")) svg.append_attribute(a.name()) = a.value();
  }
  // Declared only when absent, since repeating an attribute would make the XML ill-formed.
  if (!svg.attribute("xmlns")) svg.append_attribute("xmlns") = kSvgNs;
  if (!svg.attribute("xmlns:xlink")) svg.append_attribute("xmlns:xlink") = kXlinkNs;
  if (!svg.attribute(("xmlns:" + ink_).c_str())) svg.append_attribute(("xmlns:" + ink_).c_str()) = kInkscapeNs;
  // A part's picture is drawn in the part's own units, around its origin: its viewport then
  // reaches as far on the negative side as on the positive, since librsvg clips groups with an
  // opacity or a filter to the viewport. Pictures of the page itself keep the page.
  double box[4] = {vb_[0], vb_[1], vb_[2], vb_[3]};
  if (holder != root_) {
    // A page of 0 0 100 80 becomes -100 -80 300 240, so x runs from -100 to 200 and y from -80 to
    // 160.
    box[0] = vb_[0] - vb_[2];
    box[1] = vb_[1] - vb_[3];
    box[2] = 3 * vb_[2];
    box[3] = 3 * vb_[3];
  }
  // Size and viewBox are equal, so one user unit stays one pixel at scale 1.
  svg.append_attribute("width") = formatNumber(box[2]).c_str();
  svg.append_attribute("height") = formatNumber(box[3]).c_str();
  std::string vb = formatNumber(box[0]) + " " + formatNumber(box[1]) + " " + formatNumber(box[2]) + " " + formatNumber(box[3]);
  svg.append_attribute("viewBox") = vb.c_str();

  // Anything may be referenced by id (gradients, filters, clones of drawn elements), so the
  // whole file comes along unrendered: its defs and styles, and the drawing inside one more defs.
  pugi::xml_node drawing;
  for (pugi::xml_node c : root_.children()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view tag = c.name();
    if (tag == "defs" || tag == "style") {
      svg.append_copy(c);
    } else if (tag != "metadata" && tag != "script" && tag.find(':') == std::string_view::npos) {
      if (!drawing) drawing = svg.append_child("defs");
      drawing.append_copy(c);
    }
  }

  // The holder and everything above it only pass their inherited style down.
  std::vector<pugi::xml_node> above;
  // Collected from the holder outward and then walked in reverse, so the root's group ends up
  // outermost and inner values override outer ones.
  for (pugi::xml_node x = holder; x && x.type() == pugi::node_element; x = x.parent()) above.push_back(x);
  pugi::xml_node parent = svg;
  for (auto it = above.rbegin(); it != above.rend(); ++it) {
    pugi::xml_node g = parent.append_child("g");
    // For a holder with "fill:red;opacity:0.5" just "fill:red" is passed on.
    std::vector<std::pair<std::string, std::string>> style;
    for (auto& decl : parseStyle(it->attribute("style").value()))
      if (isInherited(decl.first)) style.push_back(decl);
    for (pugi::xml_attribute a : it->attributes())
      if (isInherited(a.name())) g.append_attribute(a.name()) = a.value();
    if (!style.empty()) g.append_attribute("style") = joinStyle(style).c_str();
    parent = g;
  }
  // Sits inside the holder's group, whose transform was left out, so the effect works in the
  // part's own units.
  if (effect) {
    pugi::xml_node g = parent.append_child("g");
    for (const char* p : {"filter", "clip-path", "mask"})
      if (auto v = ownProp(effect, p)) g.append_attribute(p) = v->c_str();
    parent = g;
  }

  // The elements, each inside copies of the layers it sits in within the holder.
  std::vector<std::pair<pugi::xml_node, pugi::xml_node>> open;  // (layer in the file, its copy)
  for (const Item* item : run) {
    // Keeps the layers shared with the previous element open. After chain A, B, a chain A, C gives
    // k = 1: B is closed and C opens inside the same copy of A. Reopening A per element would
    // apply its opacity or filter to them one by one instead of to the group.
    const auto& chain = item->ctx.chain;
    std::size_t k = 0;
    while (k < open.size() && k < chain.size() && open[k].first == chain[k]) ++k;
    open.resize(k);
    for (std::size_t j = k; j < chain.size(); ++j) {
      pugi::xml_node g = (open.empty() ? parent : open.back().second).append_child("g");
      for (pugi::xml_attribute a : chain[j].attributes()) {
        std::string_view n = a.name();
        // style is written below without its display. A display can be dropped here because
        // drawing in hidden layers was left out by collect, and a frame's own display is to be
        // ignored.
        if (n == "id" || n == "display" || n == "style" || n == ink_ + ":label" || n == ink_ + ":groupmode") continue;
        g.append_attribute(a.name()) = a.value();
      }
      auto style = parseStyle(chain[j].attribute("style").value());
      std::erase_if(style, [](auto& d) { return d.first == "display"; });
      if (!style.empty()) g.append_attribute("style") = joinStyle(style).c_str();
      open.emplace_back(chain[j], g);
    }
    // Ids stay only on the unrendered copy, so every reference resolves to one element.
    stripIds((open.empty() ? parent : open.back().second).append_copy(item->node));
  }

  std::ostringstream os;
  // Raw output adds no indentation, which would show up as spaces in text with
  // xml:space="preserve".
  out.save(os, "", pugi::format_raw | pugi::format_no_declaration);
  // Kept beside the document to point back to the source; a run of three names its first element
  // "(and 2 more elements after it)".
  std::string whereText = where(run.front()->node);
  if (run.size() > 1) whereText += " (and " + std::to_string(run.size() - 1) + " more elements after it)";
  asset_.pictures.push_back({os.str(), whereText});

  Node n;
  n.type = Node::Type::Image;
  // Taken after the push above, so it is the index of the document just added.
  n.picture = static_cast<int>(asset_.pictures.size()) - 1;
  return n;
}

Node Reader::buildText(const Item& item) const {
  Node n;
  n.type = Node::Type::Text;
  place(n, item);
  // readTextFormat does not know the file, so its message is thrown again with the element's place
  // in front.
  try {
    readTextFormat(item.node, n.text);
  } catch (const CookError& e) {
    fail(item.node, e.what());
  }
  return n;
}

}  // namespace

Asset readAsset(const std::filesystem::path& file) { return Reader(file).read(); }

}  // namespace artcook
