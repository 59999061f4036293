// Text never vanishes for want of an installed face: the face shipped with the data draws what
// fontconfig finds nothing for, or what the face it found cannot open, and one line on stderr
// says so.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/sdl/SdlText.h"

namespace gq {
namespace {

const std::string kShipped = std::string(GEMQUAD_ASSET_DIR) + "/fonts/DejaVuSans.ttf";

// Whether some pixel of the block is opaque: something was drawn.
bool inked(SDL_Surface* s) {
  if (!s) return false;
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int i = 0; i < s->w * s->h; ++i)
    if (px[i * 4 + 3] > 200) return true;
  return false;
}

int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(ShippedFace, IsInTheData) {
  std::error_code ec;
  EXPECT_GT(std::filesystem::file_size(kShipped, ec), 100000u) << kShipped;
  EXPECT_TRUE(std::filesystem::exists(std::string(GEMQUAD_ASSET_DIR) + "/fonts/DejaVuSans.LICENSE"));
}

TEST(ShippedFace, DrawsWhatNoInstalledFaceCoversAndWarnsOnce) {
  const std::string notAFont = ::testing::TempDir() + "/gemquad-not-a-face.ttf";
  std::ofstream(notAFont) << "not a face at all";
  // What the face finder answers: nothing at all, a file that is not there, a file that is
  // no face.
  struct Case {
    const char* what;
    std::string file;
    const char* said;  // what the warning says
  } cases[] = {
      {"nothing found", "", "no installed face for Latin text"},
      {"a face that is gone", "/nonexistent/gemquad/Face.ttf", "/nonexistent/gemquad/Face.ttf does not open"},
      {"a file that is no face", notAFont, "does not open"},
  };
  for (const Case& c : cases) {
    SdlText text([&c](const std::string&, bool, char32_t) { return SdlText::Found{c.file, 0, false}; });
    ASSERT_TRUE(text.ok());
    text.setShippedFace(kShipped);
    ::testing::internal::CaptureStderr();
    TextFormat f;
    f.size = 24;
    SDL_Surface* latin = text.render(f, "Play Again", 0, 1.0);
    f.font = "Cyrillic";
    f.bold = true;
    SDL_Surface* cyrillic = text.render(f, "Играть", 0, 2.0);
    const Point size = text.measure(f, "Играть", 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(inked(latin)) << c.what;
    EXPECT_TRUE(inked(cyrillic)) << c.what;
    EXPECT_GT(size.x, 40) << c.what;
    EXPECT_EQ(text.missingGlyphs(f, "Играть"), 0) << c.what;
    EXPECT_TRUE(text.usedShippedFace()) << c.what;
    EXPECT_EQ(lines(err), 1) << c.what << ": " << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
    EXPECT_NE(err.find(kShipped), std::string::npos) << c.what << ": " << err;
    SDL_FreeSurface(latin);
    SDL_FreeSurface(cyrillic);
  }
  std::filesystem::remove(notAFont);
}

TEST(ShippedFace, StaysUnusedAndSilentWhenTheInstalledFacesServe) {
  SdlText text;
  text.setShippedFace(kShipped);
  ::testing::internal::CaptureStderr();
  TextFormat f;
  f.size = 24;
  SDL_Surface* s = text.render(f, "Play Again", 0, 1.0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(inked(s));
  EXPECT_NE(text.faceFile("Latin", false), kShipped);
  EXPECT_FALSE(text.usedShippedFace());
  EXPECT_EQ(err, "");
  SDL_FreeSurface(s);
}

}  // namespace
}  // namespace gq
