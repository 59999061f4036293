#include "Cook.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "Atlas.h"
#include "Raster.h"
#include "SvgTree.h"

namespace artcook {
namespace {

// Keys in the order the manifest describes them, so a diff of two cooks reads well.
using Json = nlohmann::ordered_json;

// Rounded to 1/1000; whole numbers as integers ("2", not "2.0").
Json num(double v) {
  double r = std::round(v * 1000) / 1000;
  if (r == 0) r = 0;  // no "-0"
  if (std::abs(r) < 1e15 && r == std::trunc(r)) return static_cast<std::int64_t>(r);
  return r;
}

Json nodeJson(const Node& n) {
  Json j;
  j["type"] = n.type == Node::Type::Clip ? "clip" : n.type == Node::Type::Image ? "image" : "text";
  j["name"] = n.name;
  auto unlessDefault = [&](const char* key, double v, double def) {
    if (Json x = num(v); x != num(def)) j[key] = x;
  };
  unlessDefault("x", n.place.x, 0);
  unlessDefault("y", n.place.y, 0);
  unlessDefault("scaleX", n.place.scaleX, 1);
  unlessDefault("scaleY", n.place.scaleY, 1);
  unlessDefault("rotation", n.place.rotation, 0);
  unlessDefault("alpha", n.alpha, 1);
  if (!n.visible) j["visible"] = false;

  auto list = [](const std::vector<Node>& nodes) {
    Json a = Json::array();
    for (const Node& c : nodes) a.push_back(nodeJson(c));
    return a;
  };
  switch (n.type) {
    case Node::Type::Clip:
      j["children"] = list(n.children);
      if (!n.frames.empty()) {
        Json frames = Json::array();
        for (const auto& f : n.frames) frames.push_back(list(f));
        j["frames"] = frames;
        j["fps"] = num(n.fps);
        j["loop"] = n.loop;
      }
      break;
    case Node::Type::Image:
      j["image"] = n.picture;
      break;
    case Node::Type::Text: {
      const TextFormat& t = n.text;
      j["text"] = t.text;
      j["font"] = t.font;
      j["size"] = num(t.size);
      j["bold"] = t.bold;
      j["color"] = t.color;
      j["align"] = t.align;
      j["box"] = Json::array({num(t.box[0]), num(t.box[1]), num(t.box[2]), num(t.box[3])});
      j["autoSize"] = t.autoSize;
      j["multiline"] = t.multiline;
      j["wordWrap"] = t.wordWrap;
      if (t.outline) j["outline"] = Json{{"color", t.outline->color}, {"width", num(t.outline->width)}};
      break;
    }
  }
  return j;
}

// Inline form of a value: {"a": 1, "b": [2, 3]}.
std::string inlineJson(const Json& j) {
  std::string s;
  if (j.is_object() || j.is_array()) {
    bool object = j.is_object();
    s += object ? "{" : "[";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it, first = false) {
      if (!first) s += ", ";
      if (object) s += Json(it.key()).dump() + ": ";
      s += inlineJson(it.value());
    }
    return s + (object ? "}" : "]");
  }
  return j.dump();
}

// Pretty, but anything that fits a line stays on one, so an image or a picture node is one line.
void writeJson(std::ostream& os, const Json& j, int indent) {
  std::string flat = inlineJson(j);
  if (!(j.is_object() || j.is_array()) || j.empty() || indent + flat.size() <= 100) {
    os << flat;
    return;
  }
  bool object = j.is_object();
  os << (object ? "{" : "[");
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it, first = false) {
    os << (first ? "\n" : ",\n") << std::string(indent + 2, ' ');
    if (object) os << Json(it.key()).dump() << ": ";
    writeJson(os, it.value(), indent + 2);
  }
  os << "\n" << std::string(indent, ' ') << (object ? "}" : "]");
}

// Pixels at scale 1 from which an asset's pictures get pages of their own.
constexpr double kOwnPagesArea = 400000;

// Identical pictures (a background shared by every frame, the same gem in two files) are
// stored once.
class ImageTable {
 public:
  int add(Picture&& p) {
    std::uint64_t h = hash(p);
    for (int i : byHash_[h])
      if (same(images_[i], p)) return i;
    images_.push_back(std::move(p));
    byHash_[h].push_back(static_cast<int>(images_.size()) - 1);
    return static_cast<int>(images_.size()) - 1;
  }
  const std::vector<Picture>& images() const { return images_; }

 private:
  static std::uint64_t hash(const Picture& p) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    auto mix = [&h](const void* data, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(data);
      for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(p.bounds, sizeof p.bounds);
    for (const Bitmap& b : p.bitmaps) mix(b.rgba.data(), b.rgba.size());
    return h;
  }
  static bool same(const Picture& a, const Picture& b) {
    if (!std::equal(std::begin(a.bounds), std::end(a.bounds), std::begin(b.bounds))) return false;
    for (std::size_t i = 0; i < a.bitmaps.size(); ++i)
      if (a.bitmaps[i].width != b.bitmaps[i].width || a.bitmaps[i].rgba != b.bitmaps[i].rgba) return false;
    return true;
  }
  std::vector<Picture> images_;
  std::unordered_map<std::uint64_t, std::vector<int>> byHash_;
};

// Swaps an asset's picture numbers for manifest image indices; pictures that draw nothing go.
void remap(Node& n, const std::vector<int>& toImage) {
  auto fix = [&](std::vector<Node>& list) {
    std::erase_if(list, [&](const Node& c) { return c.type == Node::Type::Image && toImage[c.picture] < 0; });
    for (Node& c : list) remap(c, toImage);
  };
  if (n.type == Node::Type::Image) n.picture = toImage[n.picture];
  fix(n.children);
  for (auto& f : n.frames) fix(f);
}

}  // namespace

std::string scaleKey(double scale) {
  std::ostringstream os;
  os.imbue(std::locale::classic());
  os << num(scale);
  return os.str();
}

void cook(const Options& options) {
  if (options.scales.empty()) throw CookError("no scales given");
  std::set<std::string> keys;
  for (double s : options.scales)
    if (!(s > 0 && s <= 16) || !keys.insert(scaleKey(s)).second)
      throw CookError("scales must be distinct numbers between 0 and 16");

  std::vector<Asset> assets;
  for (const auto& file : options.files) assets.push_back(readAsset(file));
  // By name, so the image order does not depend on how the shell listed the files.
  std::stable_sort(assets.begin(), assets.end(), [](const Asset& a, const Asset& b) { return a.name < b.name; });
  for (std::size_t i = 1; i < assets.size(); ++i)
    if (assets[i].name == assets[i - 1].name)
      throw CookError(assets[i].file.string() + ": asset \"" + assets[i].name + "\" is also " + assets[i - 1].file.string());

  ImageTable table;
  std::vector<int> owner;  // per image: the first asset that uses it
  for (std::size_t ai = 0; ai < assets.size(); ++ai) {
    Asset& a = assets[ai];
    std::vector<int> toImage;
    for (const PictureSource& src : a.pictures) {
      auto pic = rasterize(src, a.file, options.scales);
      toImage.push_back(pic ? table.add(std::move(*pic)) : -1);
      if (toImage.back() >= static_cast<int>(owner.size())) owner.push_back(static_cast<int>(ai));
    }
    remap(a.root, toImage);
  }
  const auto& images = table.images();
  // Small assets (the board's pieces, the bars) share pages, so a board of many kinds of piece
  // draws from one texture; a large one (a screen's art) has pages of its own.
  {
    std::vector<double> area(assets.size(), 0);
    for (std::size_t i = 0; i < images.size(); ++i)
      area[owner[i]] += static_cast<double>(images[i].bitmaps.back().width) * images[i].bitmaps.back().height /
                        (options.scales.back() * options.scales.back());
    const int shared = -1;
    for (int& o : owner)
      if (area[o] < kOwnPagesArea) o = shared;
  }

  std::filesystem::create_directories(options.out);
  Json manifest;
  manifest["version"] = 1;
  manifest["scales"] = Json::array();
  for (double s : options.scales) manifest["scales"].push_back(num(s));
  manifest["pages"] = Json::object();
  Json imagesJson = Json::array();
  for (const Picture& p : images)
    imagesJson.push_back({{"bounds", {num(p.bounds[0]), num(p.bounds[1]), num(p.bounds[2]), num(p.bounds[3])}},
                          {"at", Json::object()}});

  std::set<std::string> written;
  for (std::size_t k = 0; k < options.scales.size(); ++k) {
    const std::string key = scaleKey(options.scales[k]);
    // Each asset's pictures on pages of their own, so a screen loads only its own art. Pages
    // of 2048 at most: the size every phone's GPU takes.
    Json pages = Json::array();
    std::vector<Placed> placed(images.size());
    for (int ai = -1; ai < static_cast<int>(assets.size()); ++ai) {
      std::vector<const Bitmap*> bitmaps;
      std::vector<std::size_t> which;
      for (std::size_t i = 0; i < images.size(); ++i)
        if (owner[i] == ai) {
          bitmaps.push_back(&images[i].bitmaps[k]);
          which.push_back(i);
        }
      if (bitmaps.empty()) continue;
      Atlas atlas = buildAtlas(bitmaps, 2048);
      const int first = static_cast<int>(pages.size());
      for (std::size_t p = 0; p < atlas.pages.size(); ++p) {
        std::string name = "atlas-" + key + "-" + std::to_string(first + p) + ".png";
        writePng(options.out / name, atlas.pages[p]);
        pages.push_back(name);
        written.insert(name);
      }
      for (std::size_t j = 0; j < which.size(); ++j) {
        placed[which[j]] = atlas.placed[j];
        placed[which[j]].page += first;
      }
    }
    manifest["pages"][key] = pages;
    for (std::size_t i = 0; i < images.size(); ++i) {
      const Placed& at = placed[i];
      imagesJson[i]["at"][key] = {at.page, at.x, at.y, at.width, at.height};
    }
  }
  manifest["images"] = imagesJson;
  manifest["assets"] = Json::object();
  for (const Asset& a : assets) manifest["assets"][a.name] = nodeJson(a.root);

  // Written whole, then renamed, so a reader never sees half a manifest.
  const auto target = options.out / "manifest.json", temp = options.out / "manifest.json.tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    writeJson(out, manifest, 0);
    out << "\n";
    if (!out) throw CookError(temp.string() + ": cannot write");
  }
  std::filesystem::rename(temp, target);

  // Pages of an earlier cook that held more pictures.
  for (const auto& entry : std::filesystem::directory_iterator(options.out)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("atlas-") && name.ends_with(".png") && !written.count(name))
      std::filesystem::remove(entry.path());
  }
}

}  // namespace artcook
