#pragma once
// Numbers as scripts and the command line write them: the whole word is the number, written
// out in decimal, finite and within the range its use allows. Anything else (inf, nan, hex,
// text around it, a value out of range, a fraction where a whole number is wanted) is none.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace gq {

inline std::optional<double> readNumber(std::string_view s, double lo, double hi) {
  double v = 0;
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no from_chars for doubles: strtod over the same
  // decimal words (no sign +, no hex, inf or nan: letters other than an exponent are refused).
  if (s.empty() || s.size() > 64 || s[0] == '+') return std::nullopt;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
  std::string text(s);
  char* stop = nullptr;
  v = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size() || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
#else
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (s.empty() || ec != std::errc() || p != end || !std::isfinite(v) || v < lo || v > hi) return std::nullopt;
#endif
  return v;
}

// A whole number from lo to hi, which a script may write as 3 or 3.0.
inline std::optional<std::int64_t> readWhole(std::string_view s, std::int64_t lo, std::int64_t hi) {
  auto v = readNumber(s, static_cast<double>(lo), static_cast<double>(hi));
  if (!v || *v != std::trunc(*v)) return std::nullopt;
  return static_cast<std::int64_t>(*v);
}

// An unsigned 64-bit count in plain digits, every value of it exact.
inline std::optional<std::uint64_t> readUnsigned(std::string_view s, std::uint64_t hi = UINT64_MAX) {
  std::uint64_t v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (s.empty() || ec != std::errc() || p != end || v > hi) return std::nullopt;
  return v;
}

}  // namespace gq
