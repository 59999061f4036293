#pragma once
// The game's only source of random numbers, over a seedable generator, so that a seed
// reproduces a whole game.

#include <cstdint>
#include <random>

namespace gq {

class Misc {
 public:
  explicit Misc(std::uint64_t seed = 1) : rng_(seed), seed_(seed) {}

  std::uint64_t seed() const { return seed_; }
  void reseed(std::uint64_t seed) {
    seed_ = seed;
    rng_.seed(seed);
  }

  // r uniform in [0, 1).
  double random() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

  // a when a equals b, else a + r × (b − a).
  double aleatorioReal(double a, double b) { return a == b ? a : a + random() * (b - a); }

  // a when a equals b, else an integer from a + 1 to b, each equally likely.
  std::int64_t aleatorioEntero(std::int64_t a, std::int64_t b) {
    if (a == b) return a;
    if (b < a) return a;
    return std::uniform_int_distribution<std::int64_t>(a + 1, b)(rng_);
  }

  // a when a equals b, else draws as aleatorioEntero until the result is even.
  std::int64_t aleatorioEnteroPar(std::int64_t a, std::int64_t b) {
    if (a == b) return a;
    if (b < a + 1 || (b == a + 1 && (b % 2) != 0)) return a;  // no even value can come out
    for (;;) {
      std::int64_t v = aleatorioEntero(a, b);
      if (v % 2 == 0) return v;
    }
  }

 private:
  std::mt19937_64 rng_;
  std::uint64_t seed_;
};

}  // namespace gq
