// Faces for every script the game's languages use, found among the installed fonts, and text
// measured and rendered with them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>
#include <gtest/gtest.h>

#include "runtime/sdl/SdlText.h"

namespace gq {
namespace {

TEST(Text, EveryScriptHasAFaceThatHoldsItsLetters) {
  SdlText text;
  ASSERT_TRUE(text.ok());
  for (const char* script : {"Latin", "Cyrillic", "Thai", "Chinese"}) {
    EXPECT_FALSE(text.faceFile(script, false).empty()) << script;
    EXPECT_FALSE(text.faceFile(script, true).empty()) << script;
  }
}

TEST(Text, MeasuresLinesAndWrapsAtTheBox) {
  SdlText text;
  TextFormat f;
  f.size = 30;
  Point one = text.measure(f, "Play Again", 0);
  Point two = text.measure(f, "Play Again\nPlay Again", 0);
  EXPECT_GT(one.x, 60);
  EXPECT_NEAR(two.x, one.x, 1e-9);
  EXPECT_NEAR(two.y, 2 * one.y, 1);
  Point wrapped = text.measure(f, "Play Again", one.x * 0.7);
  EXPECT_LT(wrapped.x, one.x);
  EXPECT_NEAR(wrapped.y, two.y, 1);
}

TEST(Text, RendersEveryScriptAtTheScaleAsked) {
  SdlText text;
  struct Case {
    const char* script;
    const char* sample;
  } cases[] = {{"Latin", "Nivel 3 — ¡Jugar!"}, {"Cyrillic", "Играть"}, {"Thai", "เล่นอีกครั้ง"}, {"Chinese", "再玩一次"}};
  for (auto& c : cases) {
    TextFormat f;
    f.font = c.script;
    f.size = 32;
    f.bold = true;
    SDL_Surface* one = text.render(f, c.sample, 0, 1.0);
    SDL_Surface* two = text.render(f, c.sample, 0, 2.0);
    ASSERT_NE(one, nullptr) << c.script;
    ASSERT_NE(two, nullptr) << c.script;
    EXPECT_NEAR(two->w, 2 * one->w, 0.15 * one->w) << c.script;
    // Something was drawn: some pixel is opaque.
    bool ink = false;
    auto* px = static_cast<Uint8*>(one->pixels);
    for (int i = 0; i < one->w * one->h && !ink; ++i) ink = px[i * 4 + 3] > 200;
    EXPECT_TRUE(ink) << c.script;
    SDL_FreeSurface(one);
    SDL_FreeSurface(two);
  }
}

}  // namespace
}  // namespace gq

namespace gq {
namespace {

// A field keeps the face it was given; what that face cannot draw falls back, letter by letter,
// to the face of the letter's own script, so no text shows a missing glyph in any language.
TEST(Text, LettersTheFaceLacksFallBackToTheFaceOfTheirScript) {
  SdlText text;
  struct Case {
    const char* face;
    bool bold;
    const char* sample;
  } cases[] = {
      {"Latin", true, "เล่นอีกครั้ง"},              // Thai in the art's own face
      {"Latin", false, "ใหม่ใน: 01:00"},
      {"Latin", true, "Играть снова"},
      {"Latin", true, "再玩一次 x2"},
      {"Cyrillic", true, "Новая жизнь через: 01:00"},
      {"Thai", true, "เล่น Zoruvi 12:30"},
      {"Thai", false, "ชีวิตใหม่ใน: 00:59"},
      {"Chinese", true, "获得 x2 金币！100%"},
      {"Chinese", false, "再玩一次。"},
      {"Cyrillic", false, "再玩 เล่น Ok"},
  };
  for (auto& c : cases) {
    TextFormat f;
    f.font = c.face;
    f.bold = c.bold;
    EXPECT_EQ(text.missingGlyphs(f, c.sample), 0) << c.face << (c.bold ? " bold: " : ": ") << c.sample;
  }
  // A letter no face holds is counted, once.
  TextFormat f;
  EXPECT_EQ(text.missingGlyphs(f, "A\U00013000B"), 1);
  EXPECT_EQ(text.missingGlyphs(f, ""), 0);
}

TEST(Text, FallbackDrawsTheScriptsLettersAndChineseKeepsTheDisplayFaceForDigits) {
  SdlText text;
  TextFormat latin, thai, chinese;
  latin.bold = thai.bold = chinese.bold = true;
  latin.size = thai.size = chinese.size = 40;
  thai.font = "Thai";
  chinese.font = "Chinese";
  // Thai in the Latin face is laid out with the Thai face's letters, not with empty boxes.
  const char* word = "เล่นอีกครั้ง";
  EXPECT_NEAR(text.measure(latin, word, 0).x, text.measure(thai, word, 0).x, 1.0);
  // Digits and Latin letters in a Chinese text are the display face's.
  EXPECT_NEAR(text.measure(chinese, "1500 x10", 0).x, text.measure(latin, "1500 x10", 0).x, 1.0);
  SDL_Surface* s = text.render(latin, word, 0, 1.0);
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->w, text.measure(thai, word, 0).x, 2.0);
  SDL_FreeSurface(s);
}

TEST(Text, LinesBreakAtSpacesBetweenChineseCharactersAndBetweenThaiWords) {
  auto pieces = [](const std::string& s) {
    std::vector<std::string> out;
    for (auto& p : SdlText::breakable(s)) out.push_back(std::string(p.spaces, ' ') + p.text);
    return out;
  };
  EXPECT_EQ(pieces("Play  Again "), (std::vector<std::string>{"Play", "  Again", " "}));
  EXPECT_EQ(pieces("再玩一次。"), (std::vector<std::string>{"再", "玩", "一", "次。"}));
  EXPECT_EQ(pieces("x2金币"), (std::vector<std::string>{"x2", "金", "币"}));
  // เล่น: the leading vowel stays with its consonant and the marks with theirs.
  auto thai = pieces("เล่นต่อ");
  for (auto& p : thai) EXPECT_NE(p.substr(0, 3), "\xE0\xB9\x88") << "a piece starts with a tone mark";
  EXPECT_GT(thai.size(), 1u);
  std::string joined;
  for (auto& p : thai) joined += p;
  EXPECT_EQ(joined, "เล่นต่อ");
  // Between words, never inside one: สี่เหลี่ยม (a rectangle) stays whole.
  auto words = pieces("ขอแค่เป็นสี่เหลี่ยมผืนผ้า");
  EXPECT_NE(std::find(words.begin(), words.end(), "สี่เหลี่ยม"), words.end());
  for (auto& w : words) EXPECT_NE(w, "ม") << "a word was split";
}

}  // namespace
}  // namespace gq

namespace gq {
namespace {

// The pixels of a rendered text, as one number.
std::uint64_t pixelsHash(SDL_Surface* s) {
  std::uint64_t h = 1469598103934665603ull ^ (static_cast<std::uint64_t>(s->w) << 32 | static_cast<std::uint32_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    for (int i = 0; i < s->w * 4; ++i) h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

// Outlined texts (the score counting up, the pop-ups) come at every frame: however they are
// interleaved with plain texts of the same faces, each draws the same pixels as when drawn
// alone, first, by a fresh engine.
TEST(Text, OutlinedAndPlainTextsDrawTheSamePixelsInAnyOrder) {
  struct Case {
    const char* font;
    bool bold;
    double outline;
    const char* text;
    double scale;
  } cases[] = {{"Latin", true, 2, "12345", 1.0},   {"Latin", true, 2, "12346", 1.0},  {"Latin", false, 0, "12345", 1.0},
               {"Latin", true, 3, "+250", 1.19},   {"Latin", true, 0, "+250", 1.19},  {"Cyrillic", true, 2, "Играть", 1.0},
               {"Thai", true, 2, "เล่นอีกครั้ง", 0.84}, {"Chinese", true, 2, "再玩一次", 1.0}, {"Latin", false, 1.5, "x10", 2.0}};
  auto format = [](const Case& c) {
    TextFormat f;
    f.font = c.font;
    f.bold = c.bold;
    f.size = 30;
    f.outline = c.outline;
    f.color = {255, 240, 120};
    f.outlineColor = {60, 20, 0};
    return f;
  };
  std::vector<std::uint64_t> alone;
  for (auto& c : cases) {
    SdlText fresh;
    SDL_Surface* s = fresh.render(format(c), c.text, 0, c.scale);
    ASSERT_NE(s, nullptr) << c.text;
    alone.push_back(pixelsHash(s));
    SDL_FreeSurface(s);
  }
  SdlText shared;
  for (int round = 0; round < 2; ++round)
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      const std::size_t i = round == 0 ? k : std::size(cases) - 1 - k;
      SDL_Surface* s = shared.render(format(cases[i]), cases[i].text, 0, cases[i].scale);
      ASSERT_NE(s, nullptr) << cases[i].text;
      EXPECT_EQ(pixelsHash(s), alone[i]) << cases[i].text << " in round " << round;
      if (std::getenv("GQ_PRINT_TEXT_HASHES") && round == 0) std::printf("%s %016llx\n", cases[i].text, static_cast<unsigned long long>(alone[i]));
      SDL_FreeSurface(s);
    }
}

}  // namespace
}  // namespace gq

namespace gq {
namespace {

// Each open font holds its face's tables (some 200 KB a size): fonts no text has asked for
// in a while are closed, and open again, drawing the same, when a text wants them.
TEST(Text, FontsUnusedForAWhileAreClosedAndDrawTheSameWhenOpenedAgain) {
  SdlText text;
  TextFormat f;
  f.bold = true;
  f.size = 30;
  f.outline = 2;
  SDL_Surface* first = text.render(f, "Best score 12345", 0, 1.0);
  ASSERT_NE(first, nullptr);
  const std::uint64_t drawn = pixelsHash(first);
  SDL_FreeSurface(first);
  ASSERT_GT(text.openFonts(), 0u);
  const std::uint64_t now = SdlText::nowMs();
  EXPECT_TRUE(text.releaseIdle(now + 1000)) << "used a second ago: still to go";
  EXPECT_GT(text.openFonts(), 0u);
  EXPECT_FALSE(text.releaseIdle(now + 60000)) << "nothing left to go";
  EXPECT_EQ(text.openFonts(), 0u);
  SDL_Surface* again = text.render(f, "Best score 12345", 0, 1.0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(pixelsHash(again), drawn);
  SDL_FreeSurface(again);
  EXPECT_GT(text.openFonts(), 0u);
}

}  // namespace
}  // namespace gq
