// artcook: bakes the art files under clips/ into texture atlases and a manifest of display
// trees for the game (see clips/README.md).
//
//   artcook --out DIR [--scales 1,2] [--threads N] [--cache DIR] [--times] FILE.svg...

#include <cstdlib>
#include <limits>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "Cook.h"
#include "SvgTree.h"

namespace {

constexpr const char* kUsage =
    "usage: artcook --out DIR [--scales 1,2] [--threads N] [--cache DIR] [--times] FILE.svg...\n"
    "Writes DIR/manifest.json and DIR/atlas-<scale>-<n>.png. With no files the manifest is empty.\n"
    "  --threads N  draw and write on N threads (default: one per core)\n"
    "  --cache DIR  keep drawn pictures in DIR; an unchanged picture is read back, not drawn again\n"
    "  --times      report on stderr where the time went\n";

int usageError(const std::string& msg) {
  std::cerr << "artcook: " << msg << "\n" << kUsage;
  return 2;
}

bool parseScales(const std::string& text, std::vector<double>& out) {
  out.clear();
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::string item;
  while (std::getline(in, item, ',')) {
    std::istringstream one(item);
    one.imbue(std::locale::classic());
    double v;
    if (!(one >> v) || !(one >> std::ws).eof()) return false;
    out.push_back(v);
  }
  return !out.empty();
}

// cairo and librsvg allocate and free a surface the size of the picture for every group with an
// opacity, clip or filter: thousands of surfaces of megabytes for one screen's art, and the
// pages are megabytes each too. By default glibc maps each afresh from the system and unmaps it
// when freed, and the kernel's page faults on the new memory then cost more than the drawing
// itself. One arena that never hands memory back keeps reusing the same pages; the drawing runs
// in single-threaded worker processes (Workers.h), so the one arena's lock is hardly shared.
void keepFreedMemory() {
#ifdef __GLIBC__
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

}  // namespace

int main(int argc, char** argv) {
  keepFreedMemory();
  // librsvg runs some filters on a rayon pool of one thread per core, in every worker; the
  // workers are the parallelism, and the pools' idle spinning only burns CPU.
  setenv("RAYON_NUM_THREADS", "1", 0);
  artcook::Options options;
  bool haveOut = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* flag) -> const char* {
      std::size_t n = std::strlen(flag);
      if (arg.size() > n && arg.compare(0, n, flag) == 0 && arg[n] == '=') return argv[i] + n + 1;
      if (arg == flag && i + 1 < argc) return argv[++i];
      return nullptr;
    };
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg.starts_with("--out")) {
      const char* v = value("--out");
      if (!v) return usageError("--out needs a directory");
      options.out = v;
      haveOut = true;
    } else if (arg.starts_with("--scales")) {
      const char* v = value("--scales");
      if (!v || !parseScales(v, options.scales)) return usageError("--scales needs a list like 1,2");
    } else if (arg.starts_with("--threads")) {
      const char* v = value("--threads");
      char* end = nullptr;
      long n = v ? std::strtol(v, &end, 10) : -1;
      if (!v || *end || n < 0 || n > 1024) return usageError("--threads needs a number from 0 to 1024");
      options.threads = static_cast<int>(n);
    } else if (arg.starts_with("--cache")) {
      const char* v = value("--cache");
      if (!v || !*v) return usageError("--cache needs a directory");
      options.cache = v;
    } else if (arg == "--times") {
      options.times = true;
    } else if (arg.starts_with("-")) {
      return usageError("unknown option " + arg);
    } else {
      options.files.emplace_back(arg);
    }
  }
  if (!haveOut) return usageError("--out is required");

  try {
    artcook::cook(options);
  } catch (const std::exception& e) {
    // CookError already names the file, line and element.
    std::cerr << "artcook: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
