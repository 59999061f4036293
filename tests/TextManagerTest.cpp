// The face a text gets from the player's language.

#include <gtest/gtest.h>

#include "Fixture.h"
#include "data/Language.h"
#include "data/PlayerData.h"
#include "data/TextManager.h"

namespace gq {
namespace {

// Without keepFormat the language replaces the face; with it the face stays, except for the two
// Chinese codes. The unknown code "xx" leaves the face alone either way.
TEST(TextManager, TheLanguageChoosesTheFaceAndKeepFormatKeepsItExceptInChinese) {
  struct Case {
    const char* code;
    const char* face;
    const char* kept;  // the face with keepFormat
  } cases[] = {{"en", "Latin", "Designed"}, {"es", "Latin", "Designed"}, {"de", "Latin", "Designed"},
               {"fr", "Latin", "Designed"}, {"it", "Latin", "Designed"}, {"ru", "Cyrillic", "Designed"},
               {"th", "Thai", "Designed"},  {"cn", "Chinese", "Chinese"}, {"CNT", "Chinese", "Chinese"},
               {"xx", "Designed", "Designed"}};
  for (const Case& c : cases) {
    test::Game g;
    g.root->playerData->language(c.code);
    TextField f, k;
    // "Designed" is no language's face, so finding it afterwards means setText did not touch the
    // font.
    f.format.font = k.format.font = "Designed";
    g.root->textManager->setText(f, "hola");
    g.root->textManager->setText(k, "hola", true);
    EXPECT_EQ(f.format.font, c.face) << c.code;
    EXPECT_EQ(k.format.font, c.kept) << c.code;
    EXPECT_EQ(f.text(), "hola");
  }
}

TEST(TextManager, TheRootReadsTextsInTheProfilesLanguage) {
  test::Services s;
  // The preferences must be stored before the Gemquad is built, because its constructor loads the
  // profile and picks the language from it.
  s.store.set("userPref", R"({"language": "ru", "lives": 5})");
  Gemquad root(*s.platform);
  EXPECT_EQ(root.langData->language(), "ru");
  EXPECT_EQ(root.text(19), Language("ru").getString(19));
  EXPECT_EQ(Language("en").getString(34), "  Share");
}

}  // namespace
}  // namespace gq
