// The atlas pages read a row at a time: the same pixels as SDL_image's whole decode, byte for
// byte; a damaged file stops the reading calmly, and its pictures are not asked for again.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Fixture.h"
#include "nlohmann/json.hpp"
#include "runtime/sdl/AtlasSprites.h"
#include "runtime/sdl/PngRows.h"

namespace gq {
namespace {

// Atlas pages are read through pngrows a row at a time and held against a whole decode, then
// damaged in several ways to see the reading stop. The order is the same throughout: readable
// fills a Header from an open SDL_RWops, and read then goes on with that stream and header,
// handing each row to a callback. fileBytes loads a page into memory so that tests can cut or
// garble a copy of it, and gives an empty vector when the file does not open. The last test takes
// broken pages one level up, through ClipLibrary and AtlasSprites, and counts how often pages are
// read.
std::vector<unsigned char> fileBytes(const std::string& path) {
  std::vector<unsigned char> out;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return out;
  out.resize(static_cast<std::size_t>(SDL_RWsize(rw)));
  // The second resize cuts the buffer to the bytes really read, should they be fewer than the size
  // told.
  out.resize(SDL_RWread(rw, out.data(), 1, out.size()));
  SDL_RWclose(rw);
  return out;
}

TEST(PngRows, EveryPageOfABucketReadsAsSdlImageDecodesIt) {
  test::Services s;
  const auto pages = s.clips.pages(0.75);
  ASSERT_FALSE(pages.empty());
  for (const std::string& file : pages) {
    SCOPED_TRACE(file);
    SDL_Surface* whole = pngrows::decodeWhole(SDL_RWFromFile(file.c_str(), "rb"));
    ASSERT_NE(whole, nullptr);
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    ASSERT_NE(rw, nullptr);
    pngrows::Header head;
    ASSERT_TRUE(pngrows::readable(rw, head));
    EXPECT_EQ(head.w, whole->w);
    EXPECT_EQ(head.h, whole->h);
    EXPECT_EQ(head.format, whole->format->format);
    int rows = 0, differing = 0;
    const bool ok = pngrows::read(rw, head, [&](int y, const unsigned char* row) {
      ++rows;
      // Rows of a surface lie pitch bytes apart, which may be more than width × 4, so the row is
      // found by pitch and only its pixels are compared.
      const auto* want = static_cast<const unsigned char*>(whole->pixels) + static_cast<std::size_t>(y) * whole->pitch;
      differing += std::memcmp(row, want, static_cast<std::size_t>(whole->w) * 4) != 0;
    });
    EXPECT_TRUE(ok);
    // Without this count, a reader that handed over no rows at all would also show no differences.
    EXPECT_EQ(rows, whole->h);
    EXPECT_EQ(differing, 0);
    SDL_RWclose(rw);
    SDL_FreeSurface(whole);
  }
}

TEST(PngRows, ADamagedPageStopsTheReadingWithoutACrash) {
  test::Services s;
  std::vector<unsigned char> bytes = fileBytes(s.clips.pages(0.75).front());
  ASSERT_GT(bytes.size(), 4096u);
  struct Case {
    const char* what;
    std::size_t keep;  // bytes kept from the start
    bool scramble;     // the rest garbled instead of cut
    bool headerWhole;  // the size can be read
  };
  // Half a file keeps its header but runs out of pixel data; the garbled one keeps 200 true bytes,
  // followed by a fixed pattern up to the full length, so each run sees the same damage.
  for (const Case& c : {Case{"cut short", bytes.size() / 2, false, true}, Case{"garbled", 200, true, true},
                        Case{"only the start of a header", 40, false, false}}) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> damaged(bytes.begin(), bytes.begin() + static_cast<long>(c.keep));
    if (c.scramble)
      for (std::size_t i = c.keep; i < bytes.size(); ++i) damaged.push_back(static_cast<unsigned char>(i * 131));
    SDL_RWops* rw = SDL_RWFromConstMem(damaged.data(), static_cast<int>(damaged.size()));
    int rows = 0;
    pngrows::Header head;
    ASSERT_EQ(pngrows::readable(rw, head), c.headerWhole);
    // Called even when readable has just said no, as for the 40-byte case: read must then fail by
    // itself.
    EXPECT_FALSE(pngrows::read(rw, head, [&rows](int, const unsigned char*) { ++rows; }));
    // With a readable header at least one row must be missing; without one, fewer than 1 means
    // that no row was handed over.
    EXPECT_LT(rows, c.headerWhole ? head.h : 1);
    SDL_RWclose(rw);
  }
  // Not a PNG at all.
  const char text[] = "not a picture";
  SDL_RWops* rw = SDL_RWFromConstMem(text, sizeof text);
  pngrows::Header head;
  EXPECT_FALSE(pngrows::readable(rw, head));
  SDL_RWclose(rw);
}

TEST(PngRows, PicturesOnAPageThatCannotBeReadShowNothingAndTheirPageIsNotReadAgain) {
  test::Services s;
  const std::string good = s.clips.pages(0.75).front();
  std::vector<unsigned char> bytes = fileBytes(good);
  // The process id in the name keeps two test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("gq-pages-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, closed at the end of this statement, so the half file is on disk
  // before the sprites read it.
  std::ofstream(dir / "cut.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size() / 2);
  std::filesystem::copy_file(good, dir / "good.png", std::filesystem::copy_options::overwrite_existing);
  auto image = [](int page) {
    // Bounds of 80 units at scale 0.75 make 80 × 0.75 = 60 pixels, the width and height at the end
    // of the list; the page number comes first.
    return nlohmann::json{{"bounds", {0, 0, 80, 80}}, {"at", {{"0.75", {page, 2, 2, 60, 60}}}}};
  };
  ClipLibrary clips;
  ASSERT_TRUE(clips.loadJson({{"scales", {0.75}},
                              {"pages", {{"0.75", {"cut.png", "missing.png", "good.png"}}}},
                              {"images", {image(0), image(1), image(2)}}},
                             dir.string()));
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
  {
    // The inner block ends the sprites before the renderer is destroyed, since SDL textures do not
    // outlive their renderer.
    AtlasSprites sprites(r, clips);
    sprites.useScale(0.75, nullptr);
    const std::vector<int> all{0, 1, 2};
    sprites.cutWanted(all, {}, 1000);
    EXPECT_EQ(sprites.get(0, 1000), nullptr);
    EXPECT_EQ(sprites.get(1, 1000), nullptr);
    ASSERT_NE(sprites.get(2, 1000), nullptr);
    EXPECT_NE(sprites.get(2, 1000)->tex, nullptr);
    const int reads = sprites.pagesDecoded();
    // One try for each page: the cut file and the missing one count just as the good one does.
    EXPECT_EQ(reads, 3);
    // Three more frames, at 1016, 1032 and 1048, ask for the same pictures; the count must not
    // move, so a failed page is remembered across walks.
    for (int f = 0; f < 3; ++f) {
      sprites.newWalk();
      sprites.cutWanted(all, {}, 1016 + f * 16);
      for (int i : all) sprites.get(i, 1016 + f * 16);
    }
    EXPECT_EQ(sprites.pagesDecoded(), reads);
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(frame);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gq
