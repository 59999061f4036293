#pragma once
// A frame's look hashed: each object's place, opacity and what it draws. Equal hashes draw equal
// pixels: the window compares whole stages to know whether to draw at all, the renderer each
// object with the frame before to find what changed.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/DisplayObject.h"

namespace gq::lookhash {

constexpr std::uint64_t kSeed = 1469598103934665603ull;

// FNV-style mixing, a word at a time.
inline void mixWord(std::uint64_t& h, std::uint64_t w) {
  h ^= w;
  h *= 1099511628211ull;
  h ^= h >> 29;
}
void mixBytes(std::uint64_t& h, const void* data, std::size_t n);
template <class T>
void mixValue(std::uint64_t& h, const T& v) {
  if constexpr (sizeof v == 8) {
    std::uint64_t w;
    std::memcpy(&w, &v, 8);
    mixWord(h, w);
  } else {
    mixBytes(h, &v, sizeof v);
  }
}

template <class... T>
void mixValues(std::uint64_t& h, const T&... v) {
  (mixValue(h, v), ...);
}

// What an object itself draws: its picture, its fills, its text and the text's look.
void mixContent(std::uint64_t& h, const DisplayObject& o);

// The look of everything that shows under `root`.
std::uint64_t fingerprint(const DisplayObject& root);

}  // namespace gq::lookhash
