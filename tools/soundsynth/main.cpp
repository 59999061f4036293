// soundsynth: renders a text score (sounds/README.md) to an Ogg Vorbis file.
//
//   soundsynth [--wav FILE] [--report] [--solo NAME,...] SCORE OUT.ogg
//
// --wav also writes the samples as 16-bit WAV; --report prints length, levels and the loop seam;
// --solo keeps only the named instruments' notes (to hear or measure one part of a mix).
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "Ogg.h"
#include "Score.h"
#include "Synth.h"

namespace {

namespace fs = std::filesystem;
using namespace soundsynth;

// Writes to a temporary file beside the target and renames it at the end, so a write that throws
// leaves an existing target as it was.
void writeFile(const fs::path& path, const std::vector<unsigned char>& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  const fs::path tmp = path.string() + ".tmp";
  {
    // The inner block closes the stream, flushing its buffer, before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp.string());
  }
  fs::rename(tmp, path);
}

// Converts an amplitude to decibels: 1 gives 0 and 0.5 gives about -6. Zero has no logarithm, so
// silence is shown as -120.
double db(double v) { return v > 0 ? 20.0 * std::log10(v) : -120.0; }

// Needs at least one frame, since the sample count is a divisor and the first and last samples are
// read; render() provides that.
void report(const Audio& a, const std::string& title) {
  const std::int64_t n = a.frames();
  double peak = 0, sum = 0, dc = 0;
  for (float v : a.samples) {
    peak = std::max(peak, static_cast<double>(std::abs(v)));
    sum += static_cast<double>(v) * v;
    dc += v;
  }
  const double count = static_cast<double>(a.samples.size());
  std::printf("%s: %.3f s, %lld frames, %d ch, peak %.1f dBFS, RMS %.1f dBFS, DC %.5f\n", title.c_str(),
              static_cast<double>(n) / a.rate, static_cast<long long>(n), a.channels, db(peak),
              db(std::sqrt(sum / count)), dc / count);
  std::printf("  RMS per second (dBFS):");
  for (std::int64_t s = 0; s * a.rate < n; ++s) {
    double e = 0;
    std::int64_t m = 0;
    // The last window may be shorter than a second and is averaged over its own m frames: 2.5 s
    // print three figures, the last covering half a second.
    for (std::int64_t f = s * a.rate; f < std::min(n, (s + 1) * a.rate); ++f, ++m) {
      for (int c = 0; c < a.channels; ++c) e += static_cast<double>(a.at(f, c)) * a.at(f, c);
    }
    std::printf(" %.0f", db(std::sqrt(e / static_cast<double>(m * a.channels))));
  }
  std::printf("\n");
  if (a.loop) {
    double jump = 0, typical = 0;
    for (int c = 0; c < a.channels; ++c) {
      // Compares the step from the last frame back to the first with the largest step between
      // neighbours inside. A seam well above that figure is likely to click.
      jump = std::max(jump, static_cast<double>(std::abs(a.at(0, c) - a.at(n - 1, c))));
      for (std::int64_t f = 1; f < n; ++f) typical = std::max(typical, static_cast<double>(std::abs(a.at(f, c) - a.at(f - 1, c))));
    }
    std::printf("  loop seam: last->first jump %.4f (largest step inside %.4f)\n", jump, typical);
  } else {
    std::printf("  first sample %.5f, last sample %.5f\n", a.samples.front(), a.samples.back());
  }
}

// Returns 2 for a wrong command line; failures while reading, rendering or writing return 1.
int usage() {
  std::cerr << "usage: soundsynth [--wav FILE] [--report] [--solo NAME,...] SCORE OUT.ogg\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string wav, solo, scorePath, outPath;
  bool doReport = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last without its value fails this test and ends up at the check for a
    // leading dash, which prints the usage.
    if (a == "--wav" && i + 1 < argc) wav = argv[++i];
    else if (a == "--report") doReport = true;
    else if (a == "--solo" && i + 1 < argc) solo = "," + std::string(argv[++i]) + ",";
    else if (!a.empty() && a[0] == '-') return usage();
    else if (scorePath.empty()) scorePath = a;
    else if (outPath.empty()) outPath = a;
    else return usage();
  }
  if (scorePath.empty() || outPath.empty()) return usage();

  std::ifstream in(scorePath, std::ios::binary);
  if (!in) {
    std::cerr << "soundsynth: cannot read " << scorePath << "\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    // The file name without directory and extension serves as the title if the score sets none.
    Score score = parseScore(text, fs::path(scorePath).stem().string());
    if (!solo.empty()) {
      // Both the list and the name are wrapped in commas, so only whole names match: "bas" is not
      // found in ",bass,lead,". Only notes are removed; the instruments stay, which keeps the
      // notes' indexes valid.
      std::erase_if(score.notes, [&](const NoteEvent& n) {
        const auto& name = score.instruments[static_cast<std::size_t>(n.instrument)].name;
        return solo.find("," + name + ",") == std::string::npos;
      });
      score.peak = 0;  // keep the full mix's gain, so levels compare
    }
    const Audio audio = render(score);
    // Rendering is finished before any file is touched, so a score that fails to parse or render
    // leaves earlier output alone.
    writeFile(outPath, encodeOgg(audio, score.title, score.quality));
    if (!wav.empty()) writeFile(wav, encodeWav(audio));
    if (doReport) report(audio, score.title);
  } catch (const ParseError& e) {
    // ParseError is itself a std::exception, so its handler has to stand before the general one.
    std::cerr << "soundsynth: " << scorePath << ", " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "soundsynth: " << scorePath << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
