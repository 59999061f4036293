#include "util/Collation.h"

#include <cstdint>
#include <vector>

namespace gq {

namespace {

// A byte that starts no valid sequence: kept as itself, after every character.
constexpr char32_t kStrayByte = 0x110000;

// Decodes UTF-8.
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t extra = (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 0;
    char32_t c = extra == 0 ? b : b & (0x7F >> (extra + 1));
    bool whole = i + extra < s.size();
    for (std::size_t k = 1; whole && k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      whole = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    if (!whole) {
      out.push_back(kStrayByte + b);
      ++i;
    } else {
      out.push_back(c);
      i += extra + 1;
    }
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c >= kStrayByte) {
    out += static_cast<char>(c - kStrayByte);
  } else if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// U+00C0 to U+017F: the base letter of each, in small letters ('\0' where there is none).
constexpr const char* kLatin1 =
    "aaaaaaaceeeeiiii"   // C0-CF (Æ: a)
    "dnooooo\0ouuuuyts"  // D0-DF (×, Þ: t, ß: s)
    "aaaaaaaceeeeiiii"   // E0-EF
    "dnooooo\0ouuuuyty"; // F0-FF (÷, þ: t)
constexpr const char* kLatinA =
    "aaaaaaccccccccdd"   // 100-10F
    "ddeeeeeeeeeegggg"   // 110-11F
    "gggghhhhiiiiiiii"   // 120-12F
    "iiiijjkkklllllll"   // 130-13F
    "lllnnnnnnnnnoooo"   // 140-14F
    "oooorrrrrrssssss"   // 150-15F
    "ssttttttuuuuuuuu"   // 160-16F
    "uuuuwwyyyzzzzzzs";  // 170-17F (ſ: s)

char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (c >= 0xC0 && c <= 0xFF && kLatin1[c - 0xC0] != '\0') return static_cast<unsigned char>(kLatin1[c - 0xC0]);
  if (c >= 0x100 && c <= 0x17F) return static_cast<unsigned char>(kLatinA[c - 0x100]);
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                  // Cyrillic capitals
  if (c >= 0x400 && c <= 0x40F) c += 0x50;                        // Ѐ…Џ
  if (c == 0x451) return 0x435;                                   // ё reads as е
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;    // Greek capitals
  return c;
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }

// -1, 0 or 1: how `a` compares with `b` by reading.
int compareReading(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      // Two numbers: by value, that is, without their leading zeros, by length and then digits.
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      std::size_t ei = i, ej = j;
      while (ei < a.size() && isDigit(a[ei])) ++ei;
      while (ej < b.size() && isDigit(b[ej])) ++ej;
      if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;
      for (; i < ei; ++i, ++j)
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

std::vector<char32_t> folded(std::string_view s) {
  std::vector<char32_t> cps = codePoints(s);
  for (char32_t& c : cps) c = fold(c);
  return cps;
}

}  // namespace

std::string readingForm(std::string_view utf8) {
  std::string out;
  for (char32_t c : folded(utf8)) appendUtf8(out, c);
  return out;
}

bool readsBefore(std::string_view a, std::string_view b) {
  const int r = compareReading(folded(a), folded(b));
  if (r != 0) return r < 0;
  return a < b;
}

}  // namespace gq
