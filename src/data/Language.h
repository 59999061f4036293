#pragma once
// The game's text table: every text the screens show, keyed by a numeric text id, in nine
// languages, and the current language code. The table is a constant compiled into the program
// (src/data/LanguageTexts*.cpp); nothing is read at run time and nothing changes it.
//
// What the table does not hold:
// - An id outside the table gives the empty text, in every language.
// - A code outside the nine gives the English texts. The code is kept as it was given
//   (`language()` returns it unchanged); codes are matched without regard to case, so "RU"
//   gives the Russian texts, as the text manager chooses its faces from the lower-cased code.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gq {

class Language {
 public:
  // The language codes, in the order in which every entry of the table lists its texts.
  static constexpr std::array<std::string_view, 9> codes{"es", "en", "de", "fr", "ru",
                                                         "it", "th", "cn", "cnt"};

  explicit Language(std::string code = "en");

  // The text of `id` in the current language; "" for an id the table does not hold.
  std::string getString(unsigned id) const;

  const std::string& language() const { return code_; }
  // Affects only later getString calls.
  void language(const std::string& code);

  // Whether the table holds `id`.
  static bool has(unsigned id);
  // Every id the table holds, in increasing order.
  static const std::vector<unsigned>& ids();
  // The position of `code` in `codes` (case-insensitive); that of "en" for any other code.
  static std::size_t column(std::string_view code);

 private:
  std::string code_;
  std::size_t column_;
};

}  // namespace gq
