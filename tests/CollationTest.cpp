// Names in the order people read them.

#include <gtest/gtest.h>

#include "util/Collation.h"

namespace gq {
namespace {

TEST(Collation, NamesGoInReadingOrder) {
  struct Case {
    const char *before, *after;
  } cases[] = {
      {"alice", "Bob"},          {"Bob", "carl"},         {"Ángel", "Bruno"},        {"Éric", "Frank"},
      {"Zoe", "Zoë!"},           {"item 2", "item 10"},   {"item 007", "item 8"},    {"a1b2", "a1b10"},
      {"Łukasz", "Marta"},       {"Şule", "Tom"},         {"Straße", "Strasz"},      {"Zed", "анна"},
      {"анна", "Борис"},         {"Ёлка", "Жанна"},       {"", "a"},                 {"Βήτα", "γάμμα"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(readsBefore(c.before, c.after)) << c.before << " < " << c.after;
    EXPECT_FALSE(readsBefore(c.after, c.before)) << c.after << " > " << c.before;
  }
}

TEST(Collation, NamesThatReadTheSameKeepOneOrderAndBrokenTextIsStillOrdered) {
  // Same reading: ordered by their bytes, the same way whichever comes first.
  EXPECT_NE(readsBefore("anne", "Anne"), readsBefore("Anne", "anne"));
  EXPECT_FALSE(readsBefore("anne", "anne"));
  EXPECT_EQ(readingForm("ÉMILE Zoë Борис"), "emile zoe борис");
  // Bytes that are not UTF-8 stand for themselves.
  EXPECT_EQ(readingForm("a\xC3"), "a\xC3");
  EXPECT_TRUE(readsBefore("a\xFF", "b"));
  EXPECT_FALSE(readsBefore("\xE2\x82", "\xE2\x82"));
}

}  // namespace
}  // namespace gq
