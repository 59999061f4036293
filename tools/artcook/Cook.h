#pragma once
// The whole cook: art files in, manifest.json and atlas pages out.

#include <filesystem>
#include <string>
#include <vector>

namespace artcook {

struct Options {
  std::filesystem::path out;
  std::vector<double> scales{1};
  std::vector<std::filesystem::path> files;
  int threads = 0;                   // 0: one per core
  std::filesystem::path cache;       // pictures kept between cooks; empty: none
  bool times = false;                // report where the time went, on stderr
};

// How a scale is spelled in file names and manifest keys: 1 -> "1", 1.5 -> "1.5".
std::string scaleKey(double scale);

// Throws CookError on bad input; the output directory then keeps its previous manifest.
void cook(const Options& options);

}  // namespace artcook
