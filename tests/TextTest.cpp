// Faces for every script the game's languages use, found among the installed fonts, and text
// measured and rendered with them.

#include <algorithm>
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
