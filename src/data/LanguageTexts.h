#pragma once
// The entries of the text table (Language), split by kind of text into a few files. Internal
// to src/data: screens go through Language.

#include <array>
#include <span>
#include <string_view>

namespace gq::texts {

// One id with its nine texts, in the order of Language::codes:
// es, en, de, fr, ru, it, th, cn, cnt.
struct Entry {
  unsigned id;
  std::array<std::string_view, 9> text;
};

// 0-61: labels, buttons and dialog messages, but the credits.
std::span<const Entry> interfaceTexts();
// 100-195: level-up messages; 998 and 999: the messages of levels that grant nothing.
std::span<const Entry> levelTexts();
// 17: the credits; 200-205: the intro comic; 206-210: the tutorial's lines.
std::span<const Entry> storyTexts();
// 300-305: the round screen's and the end panel's account of a round.
std::span<const Entry> roundTexts();

}  // namespace gq::texts
