// Cooks the fixtures under test/fixtures with the real artcook binary and checks what comes out:
// the display trees, the pictures' bounds and the pixels on the atlas pages.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <png.h>

#include "Transform.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the built command-line tool in a shell and judges it by exit status, merged output and the
// files it leaves; the Transform tests call the library functions directly instead. Each cooking
// test works in a scratch folder that the fixture makes before it and deletes after it. The
// manifest is the index into the results: a node's "image" number picks an entry of "images",
// whose "at" for a scale holds page number, x, y, width and height in pixels, and that page number
// picks a file name in "pages". Determinism and caching are checked by comparing output files byte
// for byte.
struct Outcome {
  // Stays -1 when the shell could not be started or did not exit normally, so it cannot pass for
  // the 0 or 1 that the tests expect.
  int status = -1;
  std::string output;  // stdout and stderr
};

Outcome runArtcook(const std::string& args) {
  // Standard error is merged in because the error messages and the --times report go there, and
  // the tests search for both in one string.
  std::string cmd = std::string("'") + ARTCOOK_EXE + "' " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // Reading to the end of the output comes first, so the child cannot block on a full pipe while
  // pclose waits for it. The result is a wait status, which has to be unpacked to get the exit
  // code.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Keeps a path with spaces as one argument for the shell that popen starts. The path must not hold
// a single quote itself.
std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// A file that cannot be opened reads as an empty string, with no failure recorded. Callers that
// compare two files must therefore check for emptiness too, or two missing files would count as
// equal.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // Rows follow each other without gaps, 4 bytes a pixel: on a page 64 wide, (3, 2) starts at byte
  // (2 * 64 + 3) * 4 = 524. Nothing checks the range, so x and y must lie on the page.
  const unsigned char* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// Reads the file as stored: 8-bit RGBA through libpng's simplified API, no alpha conversion.
Png readPng(const fs::path& file) {
  png_image img;
  // The simplified API wants the structure zeroed and its version set before the first call.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  Png out;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return out;
  // Must come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which computes the buffer size from it.
  img.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.rgba.resize(PNG_IMAGE_SIZE(img));
  // A row stride of 0 means tightly packed rows, which is the layout that at() relies on. A failed
  // read drops the half-filled result, so width 0 tells the caller that the page is unreadable.
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) out = {};
  return out;
}

// Returns a reference into the list, so the manifest must outlive it. With no match it records a
// failure but does not stop the test, and hands back a shared null value so that the reference
// stays valid. Of several children with the same name the first one wins.
const json& byName(const json& list, const std::string& name) {
  for (const json& n : list)
    if (n.value("name", "") == name) return n;
  static const json none;
  ADD_FAILURE() << "no child named " << name << " in " << list.dump();
  return none;
}

class CookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep apart tests that run at the same time in different
    // processes. Leftovers under the same name are removed next, so a test starts from an empty
    // folder.
    dir_ = fs::temp_directory_path() / ("artcook-test-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Cooks every fixture into dir_/sub and returns the manifest.
  json cookFixtures(const std::string& sub = "out") {
    std::string files;
    for (const char* f : {"Blink.svg", "Gem.svg", "Label.svg", "Square.svg"})
      files += " " + quoted(fs::path(ARTCOOK_FIXTURES) / f);
    Outcome r = runArtcook("--out " + quoted(dir_ / sub) + " --scales 1,2" + files);
    // A failed cook does not end the function here, but its output is recorded before the parse
    // below throws on a missing manifest.
    EXPECT_EQ(r.status, 0) << r.output;
    return json::parse(readFile(dir_ / sub / "manifest.json"));
  }

  Outcome cookText(const std::string& name, const std::string& svg) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool opens it.
    std::ofstream(dir_ / name) << svg;
    return runArtcook("--out " + quoted(dir_ / "bad") + " " + quoted(dir_ / name));
  }

  fs::path dir_;
};

const char* kHead =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" "
    "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" viewBox=\"0 0 10 10\">";

}  // namespace

TEST(Transform, TranslateThenRotate) {
  // The rightmost transform applies first: a point is turned about the origin and then moved, so
  // the offset comes out as written. Multiplied the other way round, (10, -5) would be turned by
  // 30 degrees as well.
  auto m = artcook::parseTransform("translate(10,-5) rotate(30)");
  ASSERT_TRUE(m);
  auto p = artcook::decompose(*m);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->x, 10, 1e-9);
  EXPECT_NEAR(p->y, -5, 1e-9);
  EXPECT_NEAR(p->scaleX, 1, 1e-9);
  EXPECT_NEAR(p->scaleY, 1, 1e-9);
  EXPECT_NEAR(p->rotation, 30, 1e-9);
}

TEST(Transform, ListsMatricesAndMirrors) {
  // Dereferences the parsed matrix without a check, so it takes only text that parses.
  auto place = [](const char* t) { return artcook::decompose(*artcook::parseTransform(t)); };
  // Nothing needs to separate two transforms, and translate with one number leaves y at 0. Scaling
  // happens before the move, so x stays 5 and does not become 10.
  auto a = place("translate(5)scale(2,3)");
  EXPECT_NEAR(a->x, 5, 1e-9);
  EXPECT_NEAR(a->y, 0, 1e-9);
  EXPECT_NEAR(a->scaleX, 2, 1e-9);
  EXPECT_NEAR(a->scaleY, 3, 1e-9);

  auto b = place("matrix(0,2,-2,0,5,6)");  // a quarter turn clockwise, doubled
  // Both axes have length 2 and the determinant is 0 * 0 - 2 * (-2) = 4, so scaleY is 4 / 2 = 2,
  // and atan2(2, 0) gives 90 degrees.
  EXPECT_NEAR(b->rotation, 90, 1e-9);
  EXPECT_NEAR(b->scaleX, 2, 1e-9);
  EXPECT_NEAR(b->scaleY, 2, 1e-9);
  EXPECT_NEAR(b->x, 5, 1e-9);
  EXPECT_NEAR(b->y, 6, 1e-9);

  auto c = place("rotate(90 10 0)");  // about (10, 0): the origin lands on (10, -10)
  // The origin is first moved to (-10, 0), the quarter turn takes it to (0, -10), and moving back
  // by 10 gives (10, -10).
  EXPECT_NEAR(c->x, 10, 1e-9);
  EXPECT_NEAR(c->y, -10, 1e-9);
  EXPECT_NEAR(c->rotation, 90, 1e-9);

  auto d = place("scale(-1,1)");  // a mirror stays a mirror, not a half turn
  // The x axis points to (-1, 0), which first reads as rotation 180 with scaleY -1. As the
  // determinant is negative and the turn exceeds 90 degrees, both scales change sign and 360
  // degrees normalizes to 0.
  EXPECT_NEAR(d->scaleX, -1, 1e-9);
  EXPECT_NEAR(d->scaleY, 1, 1e-9);
  EXPECT_NEAR(d->rotation, 0, 1e-9);

  // A skew leaves the axes at an angle other than 90 degrees, and a zero scale leaves an axis
  // without length; decompose refuses both. The two texts after them fail earlier, in the parser:
  // one lacks its closing bracket, the other has an unknown name.
  EXPECT_FALSE(artcook::decompose(*artcook::parseTransform("skewX(10)")));
  EXPECT_FALSE(artcook::decompose(*artcook::parseTransform("scale(0,1)")));
  EXPECT_FALSE(artcook::parseTransform("rotate(30"));
  EXPECT_FALSE(artcook::parseTransform("turn(1)"));
}

TEST_F(CookTest, DisplayTreeKeepsStackOrderAndPlacement) {
  json m = cookFixtures();
  EXPECT_EQ(m["version"], 1);
  // The JSON library compares numbers by value, so this holds whether the manifest writes 1 or
  // 1.0.
  EXPECT_EQ(m["scales"], json({1, 2}));
  const json& gem = m["assets"]["Gem"];
  EXPECT_EQ(gem["type"], "clip");
  EXPECT_EQ(gem["name"], "");
  // The layer is not a part: its content is the root's. Face, shine, glow, empty: bottom first.
  const json& kids = gem["children"];
  // Stops the test on a wrong count, because the lines below index the children by position.
  ASSERT_EQ(kids.size(), 4u) << kids.dump();
  EXPECT_EQ(kids[0]["type"], "image");
  EXPECT_EQ(kids[1]["name"], "shine");
  EXPECT_EQ(kids[2]["type"], "image");
  EXPECT_EQ(kids[3]["name"], "empty");
  EXPECT_EQ(kids[3]["children"], json::array()) << "a picture that draws nothing leaves no node";

  const json& shine = kids[1];
  EXPECT_EQ(shine["x"], 10);
  EXPECT_EQ(shine["y"], -5);
  // An exact comparison: the manifest must hold 30 itself, not a neighbouring value that sine,
  // cosine and arctangent can leave behind.
  EXPECT_EQ(shine["rotation"], 30);
  EXPECT_EQ(shine["alpha"], 0.5);
  EXPECT_FALSE(shine.contains("scaleX")) << "defaults are left out";
  EXPECT_FALSE(shine.contains("visible"));
  ASSERT_EQ(shine["children"].size(), 2u);
  const json& spark = byName(shine["children"], "spark");
  EXPECT_EQ(spark["scaleX"], 2);
  EXPECT_EQ(spark["scaleY"], 2);
  EXPECT_EQ(spark["visible"], false);

  auto bounds = [&](const json& node) { return m["images"][node["image"].get<int>()]["bounds"]; };
  EXPECT_EQ(bounds(kids[0]), json({-40, -40, 80, 80}));
  // In the part's own units: not rotated, not moved.
  EXPECT_EQ(bounds(shine["children"][0]), json({-6, -2, 12, 4}));
  // The part's own doubling is not in these numbers: 6 units wide here, and the game shows it 12
  // wide in the parent by applying scaleX.
  EXPECT_EQ(bounds(spark["children"][0]), json({-3, -3, 6, 6}));
  // The blur halo is part of the glow's picture, well past the circle's r=5.
  json glow = bounds(kids[2]);
  // The four checks ask for at least -9 to 9 across and 11 to 29 down, which is 4 units beyond a
  // radius of 5 about (0, 20). They are one-sided, so the exact reach of the blur is left open.
  EXPECT_LE(glow[0].get<double>(), -9);
  EXPECT_LE(glow[1].get<double>(), 11);
  EXPECT_GE(glow[0].get<double>() + glow[2].get<double>(), 9);
  EXPECT_GE(glow[1].get<double>() + glow[3].get<double>(), 29);

  // At every scale a picture is exactly its bounds times the scale.
  for (const json& img : m["images"]) {
    for (int s : {1, 2}) {
      const json& at = img["at"][std::to_string(s)];
      // With scales 1 and 2 the bounds snap to whole units, so reading them as integers loses
      // nothing. A picture 80 units wide must take 80 and 160 pixels.
      EXPECT_EQ(at[3], img["bounds"][2].get<int>() * s);
      EXPECT_EQ(at[4], img["bounds"][3].get<int>() * s);
    }
  }
}

TEST_F(CookTest, FramesShowTheirContentAboveTheShared) {
  json m = cookFixtures();
  const json& eye = byName(m["assets"]["Blink"]["children"], "eye");
  // The same rule as in decompose: a mirrored part keeps a negative scaleX and no rotation, so the
  // rotation key is left out as a default.
  EXPECT_EQ(eye["scaleX"], -1);
  EXPECT_EQ(eye["x"], 4);
  EXPECT_FALSE(eye.contains("rotation"));
  EXPECT_EQ(eye["fps"], 12);
  EXPECT_EQ(eye["loop"], false);
  // The white and the red line around the frame groups are one picture under every frame.
  ASSERT_EQ(eye["children"].size(), 1u);
  EXPECT_EQ(m["images"][eye["children"][0]["image"].get<int>()]["bounds"], json({-20, -20, 40, 40}));

  // Frames are lists of nodes kept apart from the shared children, one list for each frame.
  ASSERT_EQ(eye["frames"].size(), 2u);
  const json& open = eye["frames"][0];
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(m["images"][open[0]["image"].get<int>()]["bounds"], json({-8, -8, 16, 16}));
  const json& shut = eye["frames"][1];  // hidden in the file, shown on its frame
  ASSERT_EQ(shut.size(), 2u);
  EXPECT_EQ(m["images"][shut[0]["image"].get<int>()]["bounds"], json({-15, 1, 30, 4}));
  EXPECT_EQ(shut[1]["name"], "lid");
  EXPECT_EQ(shut[1]["y"], 3) << "the frame group's transform moves its parts";
  EXPECT_FALSE(shut[1].contains("visible"));
}

TEST_F(CookTest, TextFieldsCarryTheirFormat) {
  json m = cookFixtures();
  const json& panel = byName(m["assets"]["Label"]["children"], "panel");
  EXPECT_EQ(panel["x"], 100);
  EXPECT_EQ(panel["y"], 50);
  ASSERT_EQ(panel["children"].size(), 2u);
  EXPECT_EQ(panel["children"][0]["type"], "image");
  const json& score = panel["children"][1];
  EXPECT_EQ(score["type"], "text");
  EXPECT_EQ(score["name"], "score");
  EXPECT_EQ(score["y"], 5);
  EXPECT_EQ(score["text"], "Hello\nWorld");
  EXPECT_EQ(score["font"], "Thai");
  EXPECT_EQ(score["size"], 24);
  EXPECT_EQ(score["bold"], true);
  EXPECT_EQ(score["color"], "#ff8000");
  EXPECT_EQ(score["align"], "center");
  EXPECT_EQ(score["box"], json({-50, -15, 100, 30}));
  EXPECT_EQ(score["autoSize"], "center");
  EXPECT_EQ(score["multiline"], true);
  // Unlike the placement defaults, this has to be present even when false: indexing a constant
  // JSON object with a missing key is not allowed.
  EXPECT_EQ(score["wordWrap"], false);
  EXPECT_EQ(score["outline"], json({{"color", "#000000"}, {"width", 2}}));
}

TEST_F(CookTest, PagesHoldStraightAlphaWithTransparentPadding) {
  json m = cookFixtures();
  auto imageOf = [&](const json& node) { return m["images"][node["image"].get<int>()]; };
  const json square = imageOf(m["assets"]["Square"]["children"][0]);
  EXPECT_EQ(square["bounds"], json({-10, -10, 20, 20}));
  const json shine = imageOf(byName(m["assets"]["Gem"]["children"], "shine")["children"][0]);

  for (int s : {1, 2}) {
    const std::string key = std::to_string(s);
    std::vector<Png> pages;
    for (const json& name : m["pages"][key]) {
      pages.push_back(readPng(dir_ / "out" / name.get<std::string>()));
      // An unreadable page has width 0, and without this stop the pixel lookups below would read
      // outside an empty buffer.
      ASSERT_GT(pages.back().width, 0) << name;
      EXPECT_LE(pages.back().width, 2048);
      EXPECT_LE(pages.back().height, 2048);
    }
    const json& at = square["at"][key];
    ASSERT_EQ(at[3], 20 * s);
    const Png& page = pages[at[0].get<int>()];
    int x = at[1], y = at[2];
    // Premultiplied data would read 128, 0, 0, 128.
    const unsigned char* px = page.at(x + 10 * s, y + 10 * s);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
    // Half of 255 is 127.5, so rounding may go to either neighbour.
    EXPECT_NEAR(px[3], 128, 1);
    EXPECT_EQ(page.at(x, y)[3], px[3]) << "the picture starts right at its corner";
    EXPECT_EQ(page.at(x - 1, y)[3], 0) << "padding is transparent";
    EXPECT_EQ(page.at(x - 2, y - 2)[3], 0);

    // The part's inherited white reaches its picture at full strength: its 0.5 opacity is the
    // game's to apply.
    const json& sat = shine["at"][key];
    // The picture is 12 by 4 units, so 6 and 2 units in from its corner is its centre.
    const unsigned char* w = pages[sat[0].get<int>()].at(sat[1].get<int>() + 6 * s, sat[2].get<int>() + 2 * s);
    EXPECT_EQ(w[0], 255);
    EXPECT_EQ(w[1], 255);
    EXPECT_EQ(w[2], 255);
    EXPECT_EQ(w[3], 255);

    // No two pictures (with their padding) overlap, and all sit inside their pages.
    std::vector<json> rects;
    for (const json& img : m["images"]) rects.push_back(img["at"][key]);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const json& a = rects[i];
      const Png& pg = pages[a[0].get<int>()];
      EXPECT_GE(a[1].get<int>(), 2);
      EXPECT_GE(a[2].get<int>(), 2);
      EXPECT_LE(a[1].get<int>() + a[3].get<int>() + 2, pg.width);
      EXPECT_LE(a[2].get<int>() + a[4].get<int>() + 2, pg.height);
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const json& b = rects[j];
        if (a[0] != b[0]) continue;
        // Each picture has 2 pixels of padding on every side, so neighbours need 4 between them:
        // one at x 2 and 20 wide ends at 22, and the next may start at 26. A gap along one axis is
        // enough.
        bool apart = a[1].get<int>() + a[3].get<int>() + 4 <= b[1].get<int>() ||
                     b[1].get<int>() + b[3].get<int>() + 4 <= a[1].get<int>() ||
                     a[2].get<int>() + a[4].get<int>() + 4 <= b[2].get<int>() ||
                     b[2].get<int>() + b[4].get<int>() + 4 <= a[2].get<int>();
        EXPECT_TRUE(apart) << a.dump() << " overlaps " << b.dump();
      }
    }
  }
}

TEST_F(CookTest, SameInputSameBytes) {
  json first = cookFixtures("a");
  json second = cookFixtures("b");
  std::vector<std::string> names{"manifest.json"};
  for (const auto& [scale, pages] : first["pages"].items())
    for (const json& p : pages) names.push_back(p);
  for (const std::string& n : names) {
    std::string a = readFile(dir_ / "a" / n), b = readFile(dir_ / "b" / n);
    // Catches a file missing from both folders, which the comparison below would accept as equal.
    EXPECT_FALSE(a.empty()) << n;
    EXPECT_TRUE(a == b) << n << " differs between two cooks";
  }
}

TEST_F(CookTest, NoFilesGiveAnEmptyManifest) {
  Outcome r = runArtcook("--out " + quoted(dir_ / "empty") + " --scales 1,2");
  ASSERT_EQ(r.status, 0) << r.output;
  json m = json::parse(readFile(dir_ / "empty" / "manifest.json"));
  EXPECT_EQ(m["version"], 1);
  EXPECT_EQ(m["pages"], json({{"1", json::array()}, {"2", json::array()}}));
  EXPECT_EQ(m["images"], json::array());
  EXPECT_EQ(m["assets"], json::object());
}

TEST_F(CookTest, BadInputNamesTheFileAndElement) {
  struct Case {
    const char* file;
    std::string body;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"Twice.svg", "<rect id=\"dot\" width=\"1\" height=\"1\"/><circle id=\"dot\" r=\"1\"/>",
       {"Twice.svg:1:", "<circle id=\"dot\">", "duplicate id"}},
      {"Leaning.svg", "<g inkscape:label=\"sign\" transform=\"skewX(20)\"><rect width=\"1\" height=\"1\"/></g>",
       {"Leaning.svg:1:", "inkscape:label=\"sign\"", "skews"}},
      {"Boxless.svg", "<text inkscape:label=\"title\">Hi</text>", {"Boxless.svg:1:", "title", "data-box"}},
      {"Scaled.svg", "", {"Scaled.svg:1:", "<svg>", "viewBox"}},
  };
  for (const Case& c : cases) {
    std::string head = kHead;
    // Inserts before the final bracket of the root tag. A width of 20 on a viewBox 10 wide would
    // scale the drawing by 2, and the cook must refuse that.
    if (std::string(c.file) == "Scaled.svg") head.insert(head.size() - 1, " width=\"20\"");
    Outcome r = cookText(c.file, head + c.body + "</svg>");
    // Status 1 means that the cook itself failed; a mistake in the arguments gives 2.
    EXPECT_EQ(r.status, 1) << c.file << ": " << r.output;
    for (const std::string& e : c.expected) EXPECT_NE(r.output.find(e), std::string::npos) << c.file << ": " << r.output;
    EXPECT_FALSE(fs::exists(dir_ / "bad" / "manifest.json")) << "no manifest after a failed cook";
  }
}

// A screen's large art gets pages of its own, so showing a screen loads only its art; small
// pieces share a page, so a board of many kinds of piece draws from one texture.
TEST_F(CookTest, LargeAssetsHavePagesOfTheirOwn) {
  std::ofstream(dir_ / "Backdrop.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 800 800\">"
                                          "<rect width=\"800\" height=\"800\" fill=\"#204060\"/></svg>";
  Outcome r = runArtcook("--out " + quoted(dir_ / "out") + " --scales 1 " + quoted(dir_ / "Backdrop.svg") + " " +
                         quoted(fs::path(ARTCOOK_FIXTURES) / "Square.svg") + " " +
                         quoted(fs::path(ARTCOOK_FIXTURES) / "Gem.svg"));
  ASSERT_EQ(r.status, 0) << r.output;
  json m = json::parse(readFile(dir_ / "out" / "manifest.json"));
  auto pagesOf = [&](const std::string& asset) {
    std::set<int> pages;
    // A std::function with a declared type, because the lambda calls itself by name. It visits
    // shared children and the nodes of each frame, so art that shows on one frame counts as well.
    std::function<void(const json&)> walk = [&](const json& n) {
      if (n.value("type", "") == "image") pages.insert(m["images"][n["image"].get<int>()]["at"]["1"][0].get<int>());
      for (const char* key : {"children"})
        if (n.contains(key))
          for (const json& c : n[key]) walk(c);
      if (n.contains("frames"))
        for (const json& f : n["frames"])
          for (const json& c : f) walk(c);
    };
    walk(m["assets"][asset]);
    return pages;
  };
  std::set<int> big = pagesOf("Backdrop"), square = pagesOf("Square"), gem = pagesOf("Gem");
  ASSERT_FALSE(big.empty());
  ASSERT_FALSE(square.empty());
  EXPECT_EQ(square, gem) << "small assets share their page";
  for (int p : big) EXPECT_FALSE(square.count(p)) << "page " << p << " mixes the large asset with small ones";
  // Square and Gem have the same pages by the check above, so counting one of them suffices. Any
  // further page would belong to none of the three assets.
  EXPECT_EQ(m["pages"]["1"].size(), big.size() + square.size());
}

// Content of a part that lies left of and above the part's origin is kept, also when it has an
// opacity or a filter (which librsvg draws through an intermediate surface).
TEST_F(CookTest, PartsKeepTheirContentOnTheNegativeSide) {
  std::ofstream(dir_ / "Shadowed.svg")
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
         "viewBox=\"0 0 100 100\"><g inkscape:label=\"part\" transform=\"translate(50,50)\">"
         "<g opacity=\"0.5\"><rect x=\"-40\" y=\"-30\" width=\"20\" height=\"20\" fill=\"#ff0000\"/></g>"
         "<rect x=\"10\" y=\"10\" width=\"10\" height=\"10\" fill=\"#0000ff\"/></g></svg>";
  Outcome r = runArtcook("--out " + quoted(dir_ / "out") + " --scales 1 " + quoted(dir_ / "Shadowed.svg"));
  ASSERT_EQ(r.status, 0) << r.output;
  json m = json::parse(readFile(dir_ / "out" / "manifest.json"));
  const json& part = byName(m["assets"]["Shadowed"]["children"], "part");
  // byName only records a failure for a missing part, so the test must stop before it indexes a
  // null value.
  ASSERT_FALSE(part.is_null());
  const json& pic = part["children"][0];
  const json& bounds = m["images"][pic["image"].get<int>()]["bounds"];
  EXPECT_LE(bounds[0].get<double>(), -40);
  EXPECT_LE(bounds[1].get<double>(), -30);
  // In the part's own units the second rectangle ends at 10 + 10 = 20, so one picture has to span
  // from -40 to at least 20.
  EXPECT_GE(bounds[0].get<double>() + bounds[2].get<double>(), 20);
}

namespace {

// Every file a cook wrote, by name.
std::map<std::string, std::string> cooked(const fs::path& dir) {
  std::map<std::string, std::string> files;
  // The map sorts by name, so the order in which the folder is listed does not matter, and
  // comparing two maps checks both the set of names and the contents.
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = readFile(e.path());
  return files;
}

std::string fixtureFiles(const fs::path& dir) {
  std::string files;
  for (const char* f : {"Blink.svg", "Gem.svg", "Label.svg", "Square.svg"}) files += " " + quoted(dir / f);
  return files;
}

std::size_t entriesIn(const fs::path& dir) {
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) n += e.path().extension() == ".pic";
  return n;
}

// "N pictures (D drawn, C from the cache)" of --times: {D, C}.
std::pair<int, int> drawnAndKept(const std::string& output) {
  int total = -1, drawn = -1, kept = -1;
  const auto at = output.find("artcook: ");
  // All three numbers must be read. Otherwise a failure is recorded, and counts not reached stay
  // at -1, which no caller accepts.
  if (at == std::string::npos ||
      std::sscanf(output.c_str() + at, "artcook: %d pictures (%d drawn, %d from the cache)", &total, &drawn, &kept) != 3)
    ADD_FAILURE() << "no count of pictures in: " << output;
  return {drawn, kept};
}

}  // namespace

TEST_F(CookTest, AnyNumberOfThreadsGivesTheSameBytes) {
  const std::string files = fixtureFiles(ARTCOOK_FIXTURES);
  // runInWorkers runs its jobs in the calling process for one worker and forks for more. It
  // returns results by job index, so the order in which workers finish must not show in the
  // output.
  for (const char* threads : {"1", "3"}) {
    Outcome r = runArtcook("--threads " + std::string(threads) + " --out " + quoted(dir_ / threads) + " --scales 1,2" + files);
    ASSERT_EQ(r.status, 0) << r.output;
  }
  EXPECT_TRUE(cooked(dir_ / "1") == cooked(dir_ / "3"));
}

TEST_F(CookTest, UnchangedPicturesComeFromTheCacheWithTheSameBytes) {
  const std::string files = fixtureFiles(ARTCOOK_FIXTURES), cache = " --cache " + quoted(dir_ / "cache");
  Outcome plain = runArtcook("--out " + quoted(dir_ / "plain") + " --scales 1,2" + files);
  ASSERT_EQ(plain.status, 0) << plain.output;
  Outcome first = runArtcook("--times --out " + quoted(dir_ / "first") + " --scales 1,2" + cache + files);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(drawnAndKept(first.output).second, 0);
  Outcome second = runArtcook("--times --out " + quoted(dir_ / "second") + " --scales 1,2" + cache + files);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(drawnAndKept(second.output).first, 0) << second.output;
  // Zero drawn would also hold for a run that had no pictures at all, so some must have come from
  // the cache.
  EXPECT_GT(drawnAndKept(second.output).second, 0) << second.output;
  EXPECT_TRUE(cooked(dir_ / "plain") == cooked(dir_ / "first"));
  EXPECT_TRUE(cooked(dir_ / "plain") == cooked(dir_ / "second"));

  // Other scales are other pictures.
  Outcome rescaled = runArtcook("--times --out " + quoted(dir_ / "rescaled") + " --scales 1" + cache + files);
  ASSERT_EQ(rescaled.status, 0) << rescaled.output;
  // Scale 1 was cooked before, but together with 2. The grid that bounds snap to depends on the
  // whole list of scales, so entries made for another list must not be reused.
  EXPECT_EQ(drawnAndKept(rescaled.output).second, 0) << rescaled.output;
}

TEST_F(CookTest, AChangedFileIsDrawnAgainAndTheRestIsNot) {
  const fs::path art = dir_ / "art";
  fs::create_directories(art);
  // Works on a copy, so that the edit below does not touch the fixtures other tests read.
  for (const auto& e : fs::directory_iterator(ARTCOOK_FIXTURES)) fs::copy_file(e.path(), art / e.path().filename());
  const std::string files = fixtureFiles(art), cache = " --cache " + quoted(dir_ / "cache");
  Outcome first = runArtcook("--times --out " + quoted(dir_ / "first") + " --scales 1,2" + cache + files);
  ASSERT_EQ(first.status, 0) << first.output;

  std::string square = readFile(art / "Square.svg");
  const auto red = square.find("#ff0000");
  ASSERT_NE(red, std::string::npos);
  // The new colour is as long as the old one, so the file keeps its size and the change can be
  // noticed only by its content.
  square.replace(red, 7, "#00ff00");
  std::ofstream(art / "Square.svg", std::ios::trunc) << square;
  Outcome second = runArtcook("--times --out " + quoted(dir_ / "second") + " --scales 1,2" + cache + files);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(drawnAndKept(second.output).first, 1) << second.output;
  Outcome plain = runArtcook("--out " + quoted(dir_ / "plain") + " --scales 1,2" + files);
  ASSERT_EQ(plain.status, 0) << plain.output;
  EXPECT_TRUE(cooked(dir_ / "plain") == cooked(dir_ / "second"));
}

TEST_F(CookTest, DamagedCacheEntriesAreDrawnAgain) {
  const std::string files = fixtureFiles(ARTCOOK_FIXTURES), cache = " --cache " + quoted(dir_ / "cache");
  Outcome first = runArtcook("--out " + quoted(dir_ / "first") + " --scales 1,2" + cache + files);
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_GT(entriesIn(dir_ / "cache"), 0u);
  int n = 0;
  for (const auto& e : fs::directory_iterator(dir_ / "cache")) {
    const std::string bytes = readFile(e.path());
    // Cut short, emptied, or with a byte changed in its pixels.
    std::string damaged = n % 3 == 0 ? bytes.substr(0, bytes.size() / 2) : n % 3 == 1 ? std::string() : bytes;
    // Flips bits without changing the length, so a check of the size alone would accept this
    // entry. The entry must be at least 8 bytes long.
    if (n % 3 == 2) damaged[damaged.size() - 8] ^= 0x5a;
    std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << damaged;
    ++n;
  }
  Outcome second = runArtcook("--out " + quoted(dir_ / "second") + " --scales 1,2" + cache + files);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_TRUE(cooked(dir_ / "first") == cooked(dir_ / "second"));
}

TEST_F(CookTest, TheCacheLetsGoOfArtThatHasGone) {
  const std::string cache = " --cache " + quoted(dir_ / "cache");
  Outcome all = runArtcook("--out " + quoted(dir_ / "all") + " --scales 1,2" + cache + fixtureFiles(ARTCOOK_FIXTURES));
  ASSERT_EQ(all.status, 0) << all.output;
  const std::size_t before = entriesIn(dir_ / "cache");
  Outcome one = runArtcook("--out " + quoted(dir_ / "one") + " --scales 1,2" + cache + " " +
                           quoted(fs::path(ARTCOOK_FIXTURES) / "Square.svg"));
  ASSERT_EQ(one.status, 0) << one.output;
  // Square holds one picture, and a picture has a single entry for all its scales, so two scales
  // still leave one file. The check after it makes sure that there was something to remove.
  EXPECT_EQ(entriesIn(dir_ / "cache"), 1u);
  EXPECT_GT(before, 1u);
}

// With pictures drawn in parallel, the failure reported is still the one a cook in file order
// meets first.
TEST_F(CookTest, TheFirstBadPictureIsTheOneReported) {
  // Too wide for a probe at scale 2.
  const std::string tooWide = std::string(kHead) + "<rect width=\"7000\" height=\"4\" fill=\"#ff0000\"/></svg>";
  for (const char* name : {"Aaa.svg", "Bbb.svg", "Ccc.svg"}) std::ofstream(dir_ / name) << tooWide;
  // Aaa comes last on the command line and must still be the one reported, so the order that
  // counts is by file name, not by argument. Gem is good art mixed in among the bad.
  const std::string files = " " + quoted(dir_ / "Ccc.svg") + " " + quoted(dir_ / "Bbb.svg") + " " +
                            quoted(fs::path(ARTCOOK_FIXTURES) / "Gem.svg") + " " + quoted(dir_ / "Aaa.svg");
  for (const char* threads : {"1", "4"}) {
    Outcome r = runArtcook("--threads " + std::string(threads) + " --scales 1,2 --out " + quoted(dir_ / "bad") + files);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("Aaa.svg:1:"), std::string::npos) << threads << " threads: " << r.output;
    EXPECT_NE(r.output.find("spreads over"), std::string::npos) << threads << " threads: " << r.output;
    // One failure ends the cook, so the message must not go on to name the next bad file.
    EXPECT_EQ(r.output.find("Bbb.svg"), std::string::npos) << threads << " threads: " << r.output;
  }
}
