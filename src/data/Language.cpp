/*
 * Looks texts up by id through a sorted index of pointers to the constant entries, which all
 * Language objects share. The language code is turned into a column number once, when it is set,
 * so a lookup costs one binary search and one array access.
 */
#include "data/Language.h"

#include <algorithm>
#include <cctype>

#include "data/LanguageTexts.h"

namespace gq {

namespace {

struct Index {
  std::vector<const texts::Entry*> entries;  // by increasing id
  std::vector<unsigned> ids;
};

// Built once, on first use, from the constant entries.
const Index& index() {
  static const Index built = [] {
    Index ix;
    for (std::span<const texts::Entry> part : {texts::interfaceTexts(), texts::levelTexts(), texts::storyTexts(), texts::roundTexts()})
      for (const texts::Entry& e : part) ix.entries.push_back(&e);
    // The parts overlap in id (17 comes with the story texts), so joining them gives no order, and
    // the binary search in find needs one.
    std::stable_sort(ix.entries.begin(), ix.entries.end(),
                     [](const texts::Entry* a, const texts::Entry* b) { return a->id < b->id; });
    ix.ids.reserve(ix.entries.size());
    for (const texts::Entry* e : ix.entries) ix.ids.push_back(e->id);
    return ix;
  }();
  return built;
}

const texts::Entry* find(unsigned id) {
  const Index& ix = index();
  auto it = std::lower_bound(ix.entries.begin(), ix.entries.end(), id,
                             [](const texts::Entry* e, unsigned key) { return e->id < key; });
  // The search stops at the first id not below the key: 62 would land on 100, so the id must be
  // compared again.
  return it != ix.entries.end() && (*it)->id == id ? *it : nullptr;
}

bool sameCode(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char may hold.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// code_ must stay declared before column_, which is computed from it; the parameter has already
// been moved from.
Language::Language(std::string code) : code_(std::move(code)), column_(column(code_)) {}

std::string Language::getString(unsigned id) const {
  const texts::Entry* e = find(id);
  return e ? std::string(e->text[column_]) : std::string();
}

void Language::language(const std::string& code) {
  code_ = code;
  column_ = column(code_);
}

bool Language::has(unsigned id) { return find(id) != nullptr; }

const std::vector<unsigned>& Language::ids() { return index().ids; }

std::size_t Language::column(std::string_view code) {
  constexpr std::size_t english = 1;
  static_assert(codes[english] == "en");
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (sameCode(codes[i], code)) return i;
  return english;
}

}  // namespace gq
