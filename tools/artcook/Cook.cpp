#include "Cook.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <unordered_map>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "Atlas.h"
#include "Parallel.h"
#include "PictureCache.h"
#include "Raster.h"
#include "SvgTree.h"
#include "Workers.h"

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
  // `h` is hash(p), which the caller may work out on another thread.
  int add(Picture&& p, std::uint64_t h) {
    for (int i : byHash_[h])
      if (same(images_[i], p)) return i;
    images_.push_back(std::move(p));
    byHash_[h].push_back(static_cast<int>(images_.size()) - 1);
    return static_cast<int>(images_.size()) - 1;
  }
  const std::vector<Picture>& images() const { return images_; }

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

 private:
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

template <typename T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Wall and CPU seconds of each step of the cook, for --times.
class Stopwatch {
 public:
  explicit Stopwatch(bool on) : on_(on) { lap(""); }
  void lap(const char* step) {
    if (!on_) return;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    const double cpu = ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    if (*step) steps_.push_back({step, wall - wall_, cpu - cpu_});
    wall_ = wall;
    cpu_ = cpu;
  }
  void report() const {
    for (const Step& s : steps_)
      std::cerr << "  " << s.name << ": " << s.wall << " s wall, " << s.cpu << " s CPU\n";
  }

 private:
  struct Step {
    const char* name;
    double wall, cpu;
  };
  bool on_;
  double wall_ = 0, cpu_ = 0;
  std::vector<Step> steps_;
};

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
  const int threads = threadCount(options.threads);
  Stopwatch clock(options.times);

  std::vector<Asset> assets(options.files.size());
  forEachJob(assets.size(), threads, [&](std::size_t i) { assets[i] = readAsset(options.files[i]); });
  // By name, so the image order does not depend on how the shell listed the files.
  std::stable_sort(assets.begin(), assets.end(), [](const Asset& a, const Asset& b) { return a.name < b.name; });
  for (std::size_t i = 1; i < assets.size(); ++i)
    if (assets[i].name == assets[i - 1].name)
      throw CookError(assets[i].file.string() + ": asset \"" + assets[i].name + "\" is also " + assets[i - 1].file.string());
  clock.lap("read");

  // Every picture of every asset is read back from the cache or drawn, each scale on its own.
  struct Job {
    std::size_t asset = 0, picture = 0;
    std::string key;
    std::optional<Picture> result;
    std::uint64_t hash = 0;
    bool cached = false;
    Extent extent;
    std::vector<Drawing> drawings;  // per scale, until assembled
    std::string failure;            // the first thing that went wrong with it
    double seconds = 0;             // drawing, summed over the scales
  };
  std::vector<Job> jobs;
  for (std::size_t ai = 0; ai < assets.size(); ++ai)
    for (std::size_t pi = 0; pi < assets[ai].pictures.size(); ++pi) {
      jobs.emplace_back();
      jobs.back().asset = ai;
      jobs.back().picture = pi;
    }
  auto sourceOf = [&](const Job& job) -> const PictureSource& { return assets[job.asset].pictures[job.picture]; };
  const PictureCache cache(options.cache, options.cache.empty() ? std::string() : cookerIdentity());
  forEachJob(jobs.size(), threads, [&](std::size_t j) {
    Job& job = jobs[j];
    if (!cache.enabled()) return;
    job.key = cache.key(sourceOf(job), assets[job.asset].file, options.scales);
    if (auto kept = cache.load(job.key)) {
      job.result = std::move(*kept);
      job.cached = true;
      if (job.result) job.hash = ImageTable::hash(*job.result);
    }
  });
  clock.lap("cache");

  // Measured once, then drawn a scale at a time in worker processes: the largest documents
  // first, and in each the largest scale, as they take the longest. Failures are reported in the
  // order a cook on one thread would meet them.
  std::vector<std::size_t> unknown;
  for (std::size_t j = 0; j < jobs.size(); ++j)
    if (!jobs[j].cached) unknown.push_back(j);
  auto bySize = [&](std::size_t a, std::size_t b) { return sourceOf(jobs[a]).svg.size() > sourceOf(jobs[b]).svg.size(); };
  {
    std::vector<std::size_t> order(unknown.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return bySize(unknown[a], unknown[b]); });
    auto measured = runInWorkers(unknown.size(), order, threads, [&](std::size_t u) {
      const Job& job = jobs[unknown[u]];
      return toBytes(measure(sourceOf(job), assets[job.asset].file));
    });
    for (std::size_t u = 0; u < unknown.size(); ++u) {
      Job& job = jobs[unknown[u]];
      if (measured[u].ok)
        job.extent = extentFromBytes(measured[u].bytes);
      else
        job.failure = measured[u].bytes;
    }
  }
  clock.lap("measuring");

  const std::size_t nScales = options.scales.size();
  {
    std::vector<std::array<std::size_t, 2>> draws;  // {job, scale}, in the order a serial cook meets them
    for (std::size_t j : unknown)
      if (jobs[j].failure.empty())
        for (std::size_t k = 0; k < nScales; ++k) draws.push_back({j, k});
    std::vector<std::size_t> order(draws.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (draws[a][0] != draws[b][0]) return bySize(draws[a][0], draws[b][0]);
      return options.scales[draws[a][1]] > options.scales[draws[b][1]];
    });
    auto drawn = runInWorkers(draws.size(), order, threads, [&](std::size_t d) {
      const auto [j, k] = draws[d];
      const Job& job = jobs[j];
      const auto t0 = std::chrono::steady_clock::now();
      std::string bytes = toBytes(drawAtScale(sourceOf(job), assets[job.asset].file, job.extent, options.scales, k));
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      put(bytes, seconds);
      return bytes;
    });
    for (std::size_t d = 0; d < draws.size(); ++d) {
      Job& job = jobs[draws[d][0]];
      if (!drawn[d].ok && job.failure.empty()) job.failure = drawn[d].bytes;
      if (!job.failure.empty()) continue;
      std::string& bytes = drawn[d].bytes;
      if (bytes.size() < sizeof(double)) throw CookError("a worker's result is cut short");
      double seconds;
      std::memcpy(&seconds, bytes.data() + bytes.size() - sizeof seconds, sizeof seconds);
      bytes.resize(bytes.size() - sizeof seconds);
      job.seconds += seconds;
      job.drawings.push_back(drawingFromBytes(bytes));
      bytes = std::string();
    }
  }
  for (std::size_t j : unknown)
    if (!jobs[j].failure.empty()) throw CookError(jobs[j].failure);
  clock.lap("drawing");
  forEachJob(unknown.size(), threads, [&](std::size_t u) {
    Job& job = jobs[unknown[u]];
    job.result = assemble(job.drawings, options.scales);
    job.drawings = {};
    if (job.result) job.hash = ImageTable::hash(*job.result);
    cache.store(job.key, job.result);
  });
  clock.lap("assembling");

  ImageTable table;
  std::vector<int> owner;  // per image: the first asset that uses it
  {
    std::vector<int> toImage;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      Job& job = jobs[j];
      toImage.push_back(job.result ? table.add(std::move(*job.result), job.hash) : -1);
      if (toImage.back() >= static_cast<int>(owner.size())) owner.push_back(static_cast<int>(job.asset));
      if (j + 1 == jobs.size() || jobs[j + 1].asset != job.asset) {
        remap(assets[job.asset].root, toImage);
        toImage.clear();
      }
    }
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
  clock.lap("images");

  // Per scale, each asset's pictures on pages of their own, so a screen loads only its own art.
  // Pages of 2048 at most: the size every phone's GPU takes. The shared pages come first.
  struct Group {
    std::size_t scale;
    std::vector<const Bitmap*> bitmaps;
    std::vector<std::size_t> which;  // image indices
    Layout layout;
    int first = 0;  // the number of its first page at its scale
  };
  std::vector<Group> groups;
  for (std::size_t k = 0; k < options.scales.size(); ++k)
    for (int ai = -1; ai < static_cast<int>(assets.size()); ++ai) {
      Group g;
      g.scale = k;
      for (std::size_t i = 0; i < images.size(); ++i)
        if (owner[i] == ai) {
          g.bitmaps.push_back(&images[i].bitmaps[k]);
          g.which.push_back(i);
        }
      if (!g.bitmaps.empty()) groups.push_back(std::move(g));
    }
  forEachJob(groups.size(), threads, [&](std::size_t i) { groups[i].layout = packAtlas(groups[i].bitmaps, 2048); });
  clock.lap("packing");

  struct PageJob {
    const Group* group;
    std::size_t page;
    std::string name;
  };
  std::vector<PageJob> pageJobs;
  std::vector<int> pagesAtScale(options.scales.size(), 0);
  for (Group& g : groups) {
    g.first = pagesAtScale[g.scale];
    for (std::size_t p = 0; p < g.layout.pages.size(); ++p)
      pageJobs.push_back({&g, p, "atlas-" + scaleKey(options.scales[g.scale]) + "-" + std::to_string(g.first + p) + ".png"});
    pagesAtScale[g.scale] += static_cast<int>(g.layout.pages.size());
  }
  // The largest pages first, so no thread is left with a big one at the end.
  std::vector<std::size_t> byArea(pageJobs.size());
  std::iota(byArea.begin(), byArea.end(), 0);
  auto area = [&](std::size_t i) {
    const auto& sz = pageJobs[i].group->layout.pages[pageJobs[i].page];
    return static_cast<long long>(sz.width) * sz.height;
  };
  std::stable_sort(byArea.begin(), byArea.end(), [&](std::size_t a, std::size_t b) { return area(a) > area(b); });
  std::filesystem::create_directories(options.out);
  forEachJob(byArea.size(), threads, [&](std::size_t i) {
    const PageJob& pj = pageJobs[byArea[i]];
    writePng(options.out / pj.name, drawPage(pj.group->layout, pj.page, pj.group->bitmaps));
  });
  clock.lap("pages");

  Json manifest;
  manifest["version"] = 1;
  manifest["scales"] = Json::array();
  for (double s : options.scales) manifest["scales"].push_back(num(s));
  manifest["pages"] = Json::object();
  for (double s : options.scales) manifest["pages"][scaleKey(s)] = Json::array();
  for (const PageJob& pj : pageJobs) manifest["pages"][scaleKey(options.scales[pj.group->scale])].push_back(pj.name);
  Json imagesJson = Json::array();
  for (const Picture& p : images)
    imagesJson.push_back({{"bounds", {num(p.bounds[0]), num(p.bounds[1]), num(p.bounds[2]), num(p.bounds[3])}},
                          {"at", Json::object()}});
  for (std::size_t k = 0; k < options.scales.size(); ++k) {
    const std::string key = scaleKey(options.scales[k]);
    for (const Group& g : groups) {
      if (g.scale != k) continue;
      for (std::size_t j = 0; j < g.which.size(); ++j) {
        const Placed& at = g.layout.placed[j];
        imagesJson[g.which[j]]["at"][key] = {at.page + g.first, at.x, at.y, at.width, at.height};
      }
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
  std::set<std::string> written;
  for (const PageJob& pj : pageJobs) written.insert(pj.name);
  for (const auto& entry : std::filesystem::directory_iterator(options.out)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with("atlas-") && name.ends_with(".png") && !written.count(name))
      std::filesystem::remove(entry.path());
  }
  // Pictures the art no longer holds.
  if (cache.enabled()) {
    std::vector<std::string> kept;
    for (const Job& job : jobs) kept.push_back(job.key);
    cache.keepOnly(kept);
  }
  clock.lap("manifest");

  if (options.times) {
    std::size_t fromCache = 0;
    for (const Job& job : jobs) fromCache += job.cached;
    std::cerr << "artcook: " << jobs.size() << " pictures (" << jobs.size() - fromCache << " drawn, " << fromCache
              << " from the cache), " << images.size() << " images, " << pageJobs.size() << " pages, " << threads
              << " threads\n";
    clock.report();
    std::vector<const Job*> slowest;
    for (const Job& job : jobs) slowest.push_back(&job);
    std::stable_sort(slowest.begin(), slowest.end(), [](const Job* a, const Job* b) { return a->seconds > b->seconds; });
    for (std::size_t i = 0; i < std::min<std::size_t>(slowest.size(), 8); ++i)
      std::cerr << "  " << slowest[i]->seconds << " s  " << assets[slowest[i]->asset].pictures[slowest[i]->picture].where << "\n";
  }
}

}  // namespace artcook
