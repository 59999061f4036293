#pragma once
// Small text helpers.

#include <algorithm>
#include <cctype>
#include <string>

namespace gq {

// ASCII letters in lower case; every other byte as it is.
inline std::string lowercase(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace gq
