// The text table: the ids it holds, every text in every language well formed and laid out as
// the English, the English texts the screens quote, each language in its own script, the level
// messages naming their rewards, the current language and what lies outside the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Language.h"

namespace gq {
namespace {

// Every id the screens, the experience table and the comic and tutorial name.
const std::vector<unsigned> kIds = {
    0,   1,   2,   3,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  21,
    22,  23,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  41,  42,  43,
    44,  45,  46,  47,  48,  49,  50,  57,  59,  60,  61,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
    110, 111, 112, 113, 114, 116, 118, 120, 123, 126, 134, 137, 140, 143, 146, 150, 155, 165, 175, 185,
    195, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 300, 301, 302, 303, 304, 305, 998, 999};

std::string text(unsigned id, std::string_view code) { return Language(std::string(code)).getString(id); }

// The code points of a UTF-8 text, or nothing when it is not well-formed UTF-8 (stray or
// missing continuation bytes, overlong forms, surrogates, values above U+10FFFF).
std::optional<std::u32string> decode(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 9;
    if (n == 9 || i + n >= s.size()) return std::nullopt;
    char32_t c = n == 0 ? b : b & (0x3F >> n);
    for (std::size_t k = 1; k <= n; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cb & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += n + 1;
  }
  return out;
}

bool blank(char c) { return c == ' ' || c == '\n'; }

std::string leadingBlanks(const std::string& s) {
  return s.substr(0, std::find_if_not(s.begin(), s.end(), blank) - s.begin());
}

std::string trailingBlanks(const std::string& s) {
  return s.substr(s.rend() - std::find_if_not(s.rbegin(), s.rend(), blank));
}

std::size_t count(const std::string& s, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

bool anyIn(const std::u32string& s, char32_t from, char32_t to) {
  return std::any_of(s.begin(), s.end(), [&](char32_t c) { return c >= from && c <= to; });
}

TEST(Language, HoldsExactlyTheGamesIds) {
  EXPECT_EQ(Language::ids(), kIds);
  for (unsigned id : kIds) EXPECT_TRUE(Language::has(id)) << id;
  for (unsigned id : {4u, 20u, 24u, 40u, 51u, 56u, 58u, 62u, 99u, 115u, 196u, 199u, 211u, 997u, 1000u})
    EXPECT_FALSE(Language::has(id)) << id;
}

TEST(Language, CodesComeInTheTablesOrder) {
  const std::vector<std::string_view> expected = {"es", "en", "de", "fr", "ru", "it", "th", "cn", "cnt"};
  EXPECT_EQ(std::vector<std::string_view>(Language::codes.begin(), Language::codes.end()), expected);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Language::column(expected[i]), i);
}

// Line breaks and leading or trailing blanks are layout: every language keeps the English ones.
TEST(Language, EveryTextIsWellFormedAndKeepsTheEnglishLayout) {
  for (unsigned id : kIds) {
    const std::string en = text(id, "en");
    for (std::string_view code : Language::codes) {
      const std::string s = text(id, code);
      SCOPED_TRACE(testing::Message() << "id " << id << ", " << code << ": " << s);
      EXPECT_FALSE(s.empty());
      std::optional<std::u32string> cps = decode(s);
      if (!cps) {
        ADD_FAILURE() << "not UTF-8";
        continue;
      }
      EXPECT_FALSE(anyIn(*cps, 0, 0x09) || anyIn(*cps, 0x0B, 0x1F) || anyIn(*cps, 0x7F, 0x9F)) << "control";
      EXPECT_FALSE(anyIn(*cps, 0xFFFD, 0xFFFD));
      EXPECT_EQ(leadingBlanks(s), leadingBlanks(en));
      EXPECT_EQ(trailingBlanks(s), trailingBlanks(en));
      EXPECT_EQ(count(s, "\n"), count(en, "\n"));
      EXPECT_EQ(count(s, "%vid%"), id == 43 ? 1u : 0u);
    }
  }
}

TEST(Language, EnglishTextsAreTheGamesOwn) {
  struct Case {
    unsigned id;
    const char* english;
  } cases[] = {
      {0, "Play"},
      {1, "How to Play"},
      {19, "Play Again"},
      {27, "Game is Paused"},
      {30, "% Bonus"},
      {32, "New life in: "},
      {34, "  Share"},
      {39, "\n\nWrong code, try again."},
      {42, "I am playing Gemquad: Zelvarin."},
      {43, "\n\nWe added %vid% lives to your account."},
      {44, "I just reach the level "},
      {47, "\n\nMarket it is not available in this device."},
      {104, "Bonus is now 6%!!!"},
      {120, "You're really racking up that multiplier! You got x10 coins!!!"},
      {998, "Your next reward is waiting for you in the next level."},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.id, "en"), c.english) << c.id;

  std::string lives = text(43, "en");
  lives.replace(lives.find("%vid%"), 5, "15");
  EXPECT_EQ(lives, "\n\nWe added 15 lives to your account.");

  const std::string credits = text(17, "en");
  EXPECT_GE(count(credits, "\n"), 25u);
  for (const char* heading : {"Produced By:\n", "Game Concept:\n", "Lead Programmer:\n", "Art & Illustrations:\n",
                              "Server Scripts:\n", "Music:\n", "Testers:\n", "Translations:\n", "Support:\n"})
    EXPECT_NE(credits.find(heading), std::string::npos) << heading;
}

// Russian is written in Cyrillic, Thai in Thai, both Chinese in ideographs; the Latin-script
// languages hold none of these, and none leaves a sentence in English.
TEST(Language, EachLanguageIsWrittenInItsScript) {
  struct Range {
    char32_t from, to;
  };
  const Range cyrillic{0x0400, 0x04FF}, thai{0x0E00, 0x0E7F}, cjk{0x4E00, 0x9FFF};
  for (unsigned id : kIds) {
    const std::string en = text(id, "en");
    for (std::string_view code : Language::codes) {
      const std::string s = text(id, code);
      SCOPED_TRACE(testing::Message() << "id " << id << ", " << code << ": " << s);
      const std::u32string cps = decode(s).value_or(U"");
      const bool isRu = code == "ru", isTh = code == "th", isZh = code == "cn" || code == "cnt";
      EXPECT_EQ(anyIn(cps, cyrillic.from, cyrillic.to), isRu);
      EXPECT_EQ(anyIn(cps, thai.from, thai.to), isTh);
      EXPECT_EQ(anyIn(cps, cjk.from, cjk.to), isZh);
      if (code != "en" && en.size() > 24) {
        EXPECT_NE(s, en) << "left in English";
      }
    }
  }
}

// Simplified Chinese never uses the traditional form of a character that has two, and
// traditional Chinese never the simplified one; Taiwan's words replace the mainland's.
TEST(Language, EachChineseUsesItsOwnCharactersAndWords) {
  const std::u32string simplified = U"们这个说获级戏时币宝连网账号请击开图会还发来让过块区设备数礼间钟满关闭买购继续单验证码错试奖诅盗传处别吗么计现对颜长状动录册国进务络给";
  const std::u32string traditional = U"們這個說獲級戲時幣寶連網帳號請擊開圖會還發來讓過塊區設備數禮間鐘滿關閉買購繼續單驗證碼錯試獎詛盜傳處別嗎麼計現對顏長狀動錄冊國進務絡給";
  ASSERT_EQ(simplified.size(), traditional.size());
  for (unsigned id : kIds) {
    const std::u32string cn = decode(text(id, "cn")).value_or(U"");
    const std::u32string cnt = decode(text(id, "cnt")).value_or(U"");
    for (std::size_t i = 0; i < simplified.size(); ++i) {
      EXPECT_EQ(cn.find(traditional[i]), std::u32string::npos) << "id " << id << ", cn";
      EXPECT_EQ(cnt.find(simplified[i]), std::u32string::npos) << "id " << id << ", cnt";
    }
    const std::string t = text(id, "cnt");
    for (const char* mainland : {"信息", "程序", "数据", "服务器", "网络", "登录", "设备", "支持", "干得"})
      EXPECT_EQ(t.find(mainland), std::string::npos) << "id " << id << ": " << mainland;
  }
  EXPECT_EQ(text(999, "cnt").find("幹"), std::string::npos);
  EXPECT_NE(text(10, "cnt").find("伺服器"), std::string::npos);
  EXPECT_NE(text(10, "cn").find("服务器"), std::string::npos);
}

// Each level-up message says the reward of its levels, in every language: the multiplier, the
// bonus percentage, the coins or the number of items.
TEST(Language, LevelMessagesNameTheirReward) {
  struct Case {
    unsigned id;
    const char* token;
    bool percent;
  } cases[] = {
      {100, "x2", false}, {101, "5", true},   {103, "x4", false},  {104, "6", true},   {105, "100", false},
      {107, "x6", false}, {108, "7", true},   {109, "3", false},   {110, "8", true},   {111, "x8", false},
      {112, "9", true},   {114, "10", true},  {116, "20", false},  {118, "11", true},  {120, "x10", false},
      {123, "12", true},  {126, "10", false}, {134, "13", true},   {137, "10", false}, {143, "14", true},
      {146, "15", true},  {155, "16", true},  {165, "17", true},   {175, "18", true},  {185, "19", true},
      {195, "20", true},
  };
  for (const Case& c : cases) {
    for (std::string_view code : Language::codes) {
      const std::string s = text(c.id, code);
      const std::string plain = std::string(c.token) + (c.percent ? "%" : "");
      const std::string spaced = std::string(c.token) + "\u00A0%";
      EXPECT_TRUE(s.find(plain) != std::string::npos || (c.percent && s.find(spaced) != std::string::npos))
          << "id " << c.id << ", " << code << ": " << s;
    }
  }
}

TEST(Language, SwitchingTheLanguageChangesLaterTexts) {
  Language lang;
  EXPECT_EQ(lang.language(), "en");
  EXPECT_EQ(lang.getString(0), "Play");
  struct Case {
    const char* code;
    const char* play;
  } cases[] = {{"es", "Jugar"}, {"de", "Spielen"}, {"ru", "Играть"},     {"th", "เล่น"},
               {"cn", "开始游戏"}, {"cnt", "開始遊戲"}, {"en", "Play"}};
  for (const Case& c : cases) {
    lang.language(c.code);
    EXPECT_EQ(lang.language(), c.code);
    EXPECT_EQ(lang.getString(0), c.play) << c.code;
    EXPECT_EQ(lang.getString(34), text(34, c.code));
  }
  EXPECT_EQ(Language("fr").getString(19), "Rejouer");
}

// An id outside the table gives "" in every language; a code outside the nine gives English
// and is kept as given; codes match whatever their case.
TEST(Language, OutsideTheTable) {
  for (std::string_view code : Language::codes)
    for (unsigned id : {4u, 62u, 196u, 1000u, 4294967295u}) EXPECT_EQ(text(id, code), "") << code << " " << id;

  for (const char* code : {"xx", "", "english", "pt"}) {
    Language lang(code);
    EXPECT_EQ(lang.language(), code);
    for (unsigned id : {0u, 17u, 43u, 999u}) EXPECT_EQ(lang.getString(id), text(id, "en")) << code;
  }
  Language upper("RU");
  EXPECT_EQ(upper.language(), "RU");
  EXPECT_EQ(upper.getString(0), "Играть");
  upper.language("CnT");
  EXPECT_EQ(upper.getString(0), "開始遊戲");
}

}  // namespace
}  // namespace gq
