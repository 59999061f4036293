#pragma once
// Names in the order people read them: letter case and accents do not decide, and a run of
// digits counts by its value ("Player 9" before "Player 10"). Latin letters with accents go
// with their base letter; Cyrillic and Greek capitals with their small letters. Names that read
// the same are put in the order of their bytes, so the order never depends on where they came
// from.

#include <string>
#include <string_view>

namespace gq {

// The text with every letter folded to what it is read as (UTF-8 in, UTF-8 out).
std::string readingForm(std::string_view utf8);

// Whether `a` goes before `b`.
bool readsBefore(std::string_view a, std::string_view b);

}  // namespace gq
