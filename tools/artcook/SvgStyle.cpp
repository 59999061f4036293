/*
 * Turns the text of SVG attributes into typed values and fills in the format of a text field.
 * Property lookup is layered: parseStyle splits a style attribute, ownProp picks one property of
 * one element from it, and readTextFormat repeats that up the ancestors to get inheritance. The
 * small parsers report bad input by returning nullopt or an empty list and leave the wording to
 * their callers, while readTextFormat throws CookError. Nothing is kept between calls except
 * constant tables.
 */
#include "SvgStyle.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <locale>
#include <map>
#include <set>
#include <sstream>

namespace artcook {

// The result is a view into the argument's storage, so that text must outlive it; text of nothing
// but whitespace gives an empty view.
std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Cuts at semicolons, then at the first colon, so a value may itself contain colons. Pieces
// without a colon or with an empty key are dropped: "fill:red; ;stroke : blue" gives (fill, red)
// and (stroke, blue). Repeated keys stay, in order, which ownProp relies on.
std::vector<std::pair<std::string, std::string>> parseStyle(std::string_view style) {
  std::vector<std::pair<std::string, std::string>> out;
  while (!style.empty()) {
    std::size_t semi = style.find(';');
    std::string_view decl = style.substr(0, semi);
    style = semi == std::string_view::npos ? std::string_view{} : style.substr(semi + 1);
    std::size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view key = trim(decl.substr(0, colon)), value = trim(decl.substr(colon + 1));
    if (!key.empty()) out.emplace_back(std::string(key), std::string(value));
  }
  return out;
}

// Keeps order and duplicates, so parsing the result again finds the same winner for a repeated
// key.
std::string joinStyle(const std::vector<std::pair<std::string, std::string>>& decls) {
  std::string s;
  for (auto& [k, v] : decls) s += (s.empty() ? "" : ";") + k + ":" + v;
  return s;
}

std::optional<std::string> ownProp(pugi::xml_node n, std::string_view name) {
  std::optional<std::string> found;
  // No break on a match: a later declaration overrides an earlier one, so "fill:red;fill:blue"
  // yields blue.
  for (auto& [k, v] : parseStyle(n.attribute("style").value()))
    if (k == name) found = v;
  // A style declaration wins even when its value is empty; nullopt means that neither place names
  // the property.
  if (found) return found;
  if (auto a = n.attribute(std::string(name).c_str())) return std::string(a.value());
  return std::nullopt;
}

// Looks at the element alone; a hidden ancestor has to be tracked by the caller, as
// Reader::collect does.
bool displayNone(pugi::xml_node n) { return trim(ownProp(n, "display").value_or("")) == "none"; }

bool hasEffect(pugi::xml_node n) {
  for (const char* p : {"filter", "clip-path", "mask"}) {
    // Effects are not inherited, so the element's own value settles it.
    auto v = ownProp(n, p);
    if (v && trim(*v) != "none" && !trim(*v).empty()) return true;
  }
  return false;
}

std::optional<double> toNumber(std::string_view s) {
  s = trim(s);
  // from_chars takes no leading plus, though SVG numbers may have one. It also ignores the locale,
  // so "1.5" does not depend on the machine's settings.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  double v;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be consumed, so "12abc" fails instead of becoming 12. v is read only after
  // this check because a failed parse leaves it unset.
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// Strips a known unit and leaves the rest to toNumber: "9pt" is 9 * 4/3 = 12. Other units fail
// there because their letters are left over, as in "2em".
std::optional<double> toPixels(std::string_view s) {
  s = trim(s);
  double k = 1;
  if (s.ends_with("px")) {
    s.remove_suffix(2);
  } else if (s.ends_with("pt")) {
    s.remove_suffix(2);
    k = 4.0 / 3.0;
  }
  auto v = toNumber(s);
  if (!v) return std::nullopt;
  return *v * k;
}

// One bad word empties the whole list, so a caller that needs a fixed count can check the size and
// catch failures with the same test. "0,0 10, 20" gives four numbers.
std::vector<double> numberList(std::string_view s) {
  std::vector<double> out;
  std::string text(s);
  std::replace(text.begin(), text.end(), ',', ' ');
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::string word;
  while (in >> word) {
    auto v = toNumber(word);
    if (!v) return {};
    out.push_back(*v);
  }
  return out;
}

std::string formatNumber(double v) {
  std::ostringstream os;
  // The classic locale writes a point as the decimal mark and no digit grouping, which SVG needs.
  // Ten significant digits turn 1/3 into 0.3333333333 and leave 2 as "2".
  os.imbue(std::locale::classic());
  os.precision(10);
  os << v;
  return os.str();
}

std::optional<std::string> parseColor(std::string_view s) {
  std::string c(trim(s));
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
  static const std::map<std::string, std::string> named = {
      {"black", "#000000"},  {"white", "#ffffff"}, {"red", "#ff0000"},    {"lime", "#00ff00"},
      {"green", "#008000"},  {"blue", "#0000ff"},  {"yellow", "#ffff00"}, {"cyan", "#00ffff"},
      {"aqua", "#00ffff"},   {"magenta", "#ff00ff"}, {"fuchsia", "#ff00ff"}, {"gray", "#808080"},
      {"grey", "#808080"},   {"silver", "#c0c0c0"}, {"maroon", "#800000"}, {"olive", "#808000"},
      {"navy", "#000080"},   {"purple", "#800080"}, {"teal", "#008080"},  {"orange", "#ffa500"}};
  if (auto it = named.find(c); it != named.end()) return it->second;
  auto isHex = [](const std::string& h) { return h.find_first_not_of("0123456789abcdef") == std::string::npos; };
  // The short form doubles its digits: "#F80", lower-cased above, becomes "#ff8800".
  if (c.size() == 4 && c[0] == '#' && isHex(c.substr(1)))
    return std::string{'#', c[1], c[1], c[2], c[2], c[3], c[3]};
  if (c.size() == 7 && c[0] == '#' && isHex(c.substr(1))) return c;
  if (c.starts_with("rgb(") && c.ends_with(")")) {
    std::string inner = c.substr(4, c.size() - 5);
    // One percent sign makes all three channels percentages, scaled by 2.55: "rgb(100%, 20%, 0%)"
    // gives 255, 51 and 0, so "#ff3300".
    bool percent = inner.find('%') != std::string::npos;
    std::erase(inner, '%');
    auto v = numberList(inner);
    if (v.size() != 3) return std::nullopt;
    // Room for '#', six digits and the terminator; the clamp below keeps a channel within two hex
    // digits.
    char buf[8];
    int ch[3];
    for (int i = 0; i < 3; ++i)
      ch[i] = std::clamp(static_cast<int>(std::lround(percent ? v[i] * 2.55 : v[i])), 0, 255);
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch[0], ch[1], ch[2]);
    return std::string(buf);
  }
  return std::nullopt;
}

namespace {
// Reader::picture copies the properties listed here from a part and its ancestors. Adding opacity
// would count it twice, in the baked pixels and again in the node's alpha. The transparent
// comparator lets isInherited look up a string_view without building a string.
const std::set<std::string, std::less<>> kInherited = {
    "clip-rule", "color", "color-interpolation", "color-interpolation-filters", "color-rendering",
    "direction", "dominant-baseline", "fill", "fill-opacity", "fill-rule", "font", "font-family",
    "font-feature-settings", "font-kerning", "font-size", "font-size-adjust", "font-stretch",
    "font-style", "font-variant", "font-weight", "image-rendering", "letter-spacing", "line-height",
    "marker", "marker-end", "marker-mid", "marker-start", "paint-order", "shape-rendering",
    "stroke", "stroke-dasharray", "stroke-dashoffset", "stroke-linecap", "stroke-linejoin",
    "stroke-miterlimit", "stroke-opacity", "stroke-width", "text-anchor", "text-orientation",
    "text-rendering", "visibility", "word-spacing", "writing-mode", "xml:lang", "xml:space"};
}  // namespace

bool isInherited(std::string_view property) { return kInherited.count(property) > 0; }

// A colon in the tag marks editor data such as sodipodi:namedview. Names are compared exactly,
// case included.
bool isNonRendering(std::string_view tag) {
  static const std::set<std::string_view> tags = {
      "defs",   "style",   "metadata", "title", "desc",   "script", "linearGradient",
      "radialGradient", "pattern", "filter", "clipPath", "mask", "marker", "symbol",
      "font",   "font-face", "cursor", "view"};
  return tags.count(tag) || tag.find(':') != std::string_view::npos;
}

namespace {

// Carries no file position; Reader::buildText catches the error and adds one.
[[noreturn]] void bad(const std::string& msg) { throw CookError(msg); }

// The field's initial text: each <tspan> is a line; loose character data counts as a line too.
std::string textContent(pugi::xml_node text) {
  // The nearest element with xml:space decides, so "default" on the text beats "preserve" further
  // out.
  bool preserve = false;
  for (pugi::xml_node x = text; x && x.type() == pugi::node_element; x = x.parent())
    if (auto a = x.attribute("xml:space")) {
      preserve = std::string_view(a.value()) == "preserve";
      break;
    }
  // SVG's whitespace rules: newlines and tabs are spaces; without preserve runs collapse.
  auto tidy = [&](std::string s) {
    for (char& ch : s)
      if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
    if (preserve) return s;
    // A space is kept only after a non-space, and trim drops a last one: "  a \n b " ends as "a
    // b".
    std::string out;
    for (char ch : s)
      if (ch != ' ' || (!out.empty() && out.back() != ' ')) out += ch;
    return std::string(trim(out));
  };
  // Nested tspans join the line of their outermost tspan; other child elements are ignored.
  std::function<std::string(pugi::xml_node)> chars = [&](pugi::xml_node n) {
    std::string s;
    for (pugi::xml_node c : n.children()) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) s += c.value();
      else if (c.type() == pugi::node_element && std::string_view(c.name()) == "tspan") s += chars(c);
    }
    return s;
  };
  std::vector<std::string> lines;
  for (pugi::xml_node c : text.children()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      // Indentation between tspans arrives as whitespace-only text and must not become a line; an
      // empty tspan does give an empty line.
      if (!trim(c.value()).empty()) lines.push_back(tidy(c.value()));
    } else if (c.type() == pugi::node_element && std::string_view(c.name()) == "tspan") {
      lines.push_back(tidy(chars(c)));
    }
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

}  // namespace

void readTextFormat(pugi::xml_node el, TextFormat& t) {
  // The first line's own format wins (Inkscape writes it on the tspan), then the text's, then
  // what the text inherits.
  pugi::xml_node firstLine = el.child("tspan");
  // The value "inherit" is passed over, so the search goes on outward. On nullopt the matching
  // field of t stays as the caller set it.
  auto get = [&](std::string_view name) -> std::optional<std::string> {
    if (firstLine)
      if (auto v = ownProp(firstLine, name); v && trim(*v) != "inherit") return std::string(trim(*v));
    for (pugi::xml_node x = el; x && x.type() == pugi::node_element; x = x.parent())
      if (auto v = ownProp(x, name); v && trim(*v) != "inherit") return std::string(trim(*v));
    return std::nullopt;
  };

  if (auto v = get("font-family")) {
    // Only the first family of the list counts, without its quotes: "'Thai', sans-serif" gives
    // Thai.
    std::string family(trim(std::string_view(*v).substr(0, v->find(','))));
    if (family.size() >= 2 && (family.front() == '\'' || family.front() == '"')) family = family.substr(1, family.size() - 2);
    if (family != "Latin" && family != "Cyrillic" && family != "Thai" && family != "Chinese")
      bad("font-family \"" + *v + "\" is not one of the script faces Latin, Cyrillic, Thai, Chinese");
    t.font = family;
  }
  if (auto v = get("font-size")) {
    auto px = toPixels(*v);
    if (!px || *px <= 0) bad("font-size \"" + *v + "\" must be a size in px");
    t.size = *px;
  }
  // Numeric weights from 600 up are bold, so 500 is not; "normal" and "lighter" leave t.bold
  // unchanged.
  if (auto v = get("font-weight")) {
    if (*v == "bold" || *v == "bolder") t.bold = true;
    else if (auto w = toNumber(*v)) t.bold = *w >= 600;
    else if (*v != "normal" && *v != "lighter") bad("cannot read font-weight \"" + *v + "\"");
  }
  if (auto v = get("fill")) {
    auto c = parseColor(*v);
    if (!c) bad("a text field's fill must be a plain colour, not \"" + *v + "\"");
    t.color = *c;
  }
  if (auto v = get("text-anchor")) {
    if (*v == "start") t.align = "left";
    else if (*v == "middle") t.align = "center";
    else if (*v == "end") t.align = "right";
    else bad("text-anchor must be start, middle or end, not \"" + *v + "\"");
  }
  // With no stroke, or "none", the outline is left untouched. The width starts at 1, SVG's own
  // default, and zero is accepted.
  if (auto v = get("stroke"); v && *v != "none") {
    auto c = parseColor(*v);
    if (!c) bad("a text field's stroke must be a plain colour, not \"" + *v + "\"");
    Outline o{*c, 1};
    if (auto w = get("stroke-width")) {
      auto px = toPixels(*w);
      if (!px || *px < 0) bad("cannot read stroke-width \"" + *w + "\"");
      o.width = *px;
    }
    t.outline = o;
  }

  auto box = el.attribute("data-box");
  if (!box) bad("a text field needs data-box=\"x y width height\"");
  // The size test must come first because the list is empty after a parse failure. x and y may be
  // negative; width and height may be zero.
  auto b = numberList(box.value());
  if (b.size() != 4 || b[2] < 0 || b[3] < 0)
    bad(std::string("data-box=\"") + box.value() + "\" must be four numbers: x y width height");
  std::copy(b.begin(), b.end(), t.box);

  if (auto a = el.attribute("data-autosize")) {
    std::string v = a.value();
    if (v != "none" && v != "left" && v != "center" && v != "right")
      bad("data-autosize must be left, center or right, not \"" + v + "\"");
    t.autoSize = v;
  }
  // An absent attribute keeps the default. Other spellings throw, so "True" or "1" is not silently
  // taken as false.
  auto flag = [&](const char* name, bool& out) {
    if (auto a = el.attribute(name)) {
      std::string_view v = a.value();
      if (v != "true" && v != "false") bad(std::string(name) + " must be \"true\" or \"false\"");
      out = v == "true";
    }
  };
  flag("data-multiline", t.multiline);
  flag("data-wrap", t.wordWrap);
  t.text = textContent(el);
}

}  // namespace artcook
