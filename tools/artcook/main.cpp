// artcook: bakes the art files under clips/ into texture atlases and a manifest of display
// trees for the game (see clips/README.md).
//
//   artcook --out DIR [--scales 1,2] [--threads N] [--cache DIR] [--times] FILE.svg...

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "Cook.h"
#include "SvgTree.h"

namespace {

constexpr const char* kUsage =
    "usage: artcook --out DIR [--scales 1,2] [--threads N] [--cache DIR] [--times] FILE.svg...\n"
    "Writes DIR/manifest.json and DIR/atlas-<scale>-<n>.png. With no files the manifest is empty.\n"
    "  --threads N  draw in N worker processes, write pages on N threads (default: one per core)\n"
    "  --cache DIR  keep drawn pictures in DIR; an unchanged picture is read back, not drawn again\n"
    "  --times      report on stderr where the time went\n";

// Returns the exit status instead of exiting, so main can end with it in one statement. 2 means
// the command line was wrong, while a cook that throws ends with 1.
int usageError(const std::string& msg) {
  std::cerr << "artcook: " << msg << "\n" << kUsage;
  return 2;
}

// Splits at commas and reads each piece as one double, so "1,2" gives {1, 2}. The list is cleared
// first, so values already in it are replaced, not added to. An empty text or an empty piece, as
// in "1,,2", fails.
bool parseScales(const std::string& text, std::vector<double>& out) {
  out.clear();
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::string item;
  while (std::getline(in, item, ',')) {
    std::istringstream one(item);
    one.imbue(std::locale::classic());
    double v;
    // After the number only white space may follow: "1 " passes, "1x" stops before the end and
    // fails.
    if (!(one >> v) || !(one >> std::ws).eof()) return false;
    out.push_back(v);
  }
  return !out.empty();
}

// cairo and librsvg allocate and free a surface the size of the picture for every group with an
// opacity, clip or filter: thousands of surfaces of megabytes for one screen's art. Each comes
// fresh from the kernel, and faulting in its pages 4 KB at a time cost more than the drawing
// itself (the cook spent twice as long in the kernel as drawing). With transparent huge pages
// for malloc's memory they come 2 MB at a time: glibc does that only when told at start-up, so
// the cooker starts itself again with the tunable set. Returns only when it did not restart.
void restartWithHugePages(char** argv) {
#ifdef __GLIBC__
  const char* set = std::getenv("GLIBC_TUNABLES");
  std::string tunables = set ? set : "";
  if (tunables.find("glibc.malloc.hugetlb") != std::string::npos) return;
  tunables += (tunables.empty() ? "" : ":") + std::string("glibc.malloc.hugetlb=1");
  if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return;
  // By its own name, so that it still shows as artcook.
  std::error_code ec;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
  if (!ec) execv(self.c_str(), argv);
  // Could not: go on as we are.
#else
  (void)argv;
#endif
}

// Large blocks mapped on their own go back to the system when freed, so a worker holds no more
// than it uses; the rest of the heap is trimmed only when much of it lies unused.
void tuneMalloc() {
#ifdef __GLIBC__
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  restartWithHugePages(argv);
  tuneMalloc();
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
