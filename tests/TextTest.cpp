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
