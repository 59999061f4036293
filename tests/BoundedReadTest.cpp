// Reading outside input with bounds: JSON nesting measured without recursion, JSON refused
// when too large or too deep, and files read up to a cap, devices that never end included.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runtime/BoundedRead.h"

namespace gq {
namespace {

namespace fs = std::filesystem;

// Builds JSON of an exact depth, so the cases below can sit on a limit or one level past it:
// nested(2) gives [[1]], and nested(0) just 1. The tests check the nesting count alone, then the
// parser that refuses by size and depth before reporting bad syntax, then files against a byte
// cap.
std::string nested(std::size_t depth, const char* open = "[", const char* close = "]") {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += open;
  s += "1";
  for (std::size_t i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(BoundedRead, NestingIsCountedOutsideStringsAndStopsOncePastTheLimit) {
  // The depth is the peak of open brackets, not their total: the object holding a, b and c opens
  // five but never more than four at once. An escaped quote keeps its string open, while an
  // escaped backslash lets the next quote close it.
  struct Case {
    std::string text;
    std::size_t depth;
  } cases[] = {
      {"1", 0},
      {"\"[[[{\"", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": []}], "c": {}})", 4},
      {R"(["\"[[[", "]"])", 1},
      {R"(["\\", ["x"]])", 2},
      {"]]]}}[[", 2},         // broken: never less than a parser would reach
      {"[[[\"never closed", 3},
      {nested(64), 64},
      {nested(100000), kMaxJsonDepth + 1},  // counting stops there
  };
  for (const Case& c : cases) EXPECT_EQ(jsonNesting(c.text), c.depth) << c.text.substr(0, 40);
}

TEST(BoundedRead, JsonTooLargeTooDeepOrBrokenIsRefusedAndSaysWhy) {
  // Two quotes around 998 letters, so a limit of 1000 accepts it and 999 refuses it: the limit
  // itself is allowed.
  const std::string big = "\"" + std::string(998, 'x') + "\"";  // 1000 bytes
  struct Case {
    std::string text;
    std::size_t maxBytes;
    const char* why;  // nullptr: read
  } cases[] = {
      {nested(kMaxJsonDepth), 1 << 20, nullptr},
      {nested(kMaxJsonDepth + 1), 1 << 20, "nested deeper than 64 levels"},
      {nested(100000, "{\"a\":", "}"), 1 << 20, "nested deeper than 64 levels"},
      {nested(100000), 1 << 20, "nested deeper than 64 levels"},
      {big, 1000, nullptr},
      {big, 999, "larger than 999 bytes"},
      {"{\"a\": ", 1000, "not valid JSON"},
      {"", 1000, "not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string why;
    nlohmann::json j = readJson(c.text, c.maxBytes, &why);
    EXPECT_EQ(j.is_discarded(), c.why != nullptr) << c.text.substr(0, 40);
    EXPECT_EQ(why, c.why ? c.why : "") << c.text.substr(0, 40);
    // The bounds check looks at size and depth only, so text that is merely broken passes it.
    EXPECT_EQ(withinJsonBounds(c.text, c.maxBytes), c.why == nullptr || std::string(c.why) == "not valid JSON");
  }
}

TEST(BoundedRead, FilesAreReadUpToTheCapAndNoFurther) {
  fs::path dir = fs::temp_directory_path() / ("gemquad-bounded-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so all 4096 bytes are written before
  // any read.
  std::ofstream(dir / "full") << std::string(4096, 'a');
  struct Case {
    std::string path;
    FileRead result;
    std::size_t size;
  } cases[] = {
      {(dir / "full").string(), FileRead::Read, 4096},
      {(dir / "missing").string(), FileRead::Missing, 0},
      {dir.string(), FileRead::Folder, 0},
      {"/dev/null", FileRead::Read, 0},
      {"/dev/zero", FileRead::TooLarge, 0},  // never ends: stops at the cap
  };
  for (const Case& c : cases) {
    // Starts filled, so a size of 0 proves that a failed read empties it.
    std::string out = "left over";
    EXPECT_EQ(readFile(c.path, 4096, out), c.result) << c.path;
    EXPECT_EQ(out.size(), c.size) << c.path;
  }
  std::string out;
  EXPECT_EQ(readFile((dir / "full").string(), 4095, out), FileRead::TooLarge);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(describe(FileRead::TooLarge, 4095), "larger than 4095 bytes");
  EXPECT_EQ(describe(FileRead::Folder, 1), "a folder, not a file");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gq
