// The sound synthesizer: score timing, tuning, determinism, seamless loops, levels and the
// shape of every effect the game plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "Ogg.h"
#include "Score.h"
#include "Synth.h"

namespace {

using namespace soundsynth;
namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Score scoreNamed(const std::string& name) {
  const fs::path p = fs::path(SOUNDSYNTH_SCORES) / (name + ".score");
  return parseScore(readText(p), name);
}

Audio builtSound(const std::string& name) {
  const fs::path p = fs::path(SOUNDSYNTH_RENDERED) / (name + ".ogg");
  EXPECT_TRUE(fs::exists(p)) << p;
  return decodeOgg(readBytes(p));
}

// The amplitude of one frequency in a mono signal (a single DFT bin, Hann-windowed).
double amplitudeAt(const std::vector<float>& x, double freq, int rate) {
  double re = 0, im = 0, wsum = 0;
  const double n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / n);
    const double ph = 2 * std::numbers::pi * freq * static_cast<double>(i) / rate;
    re += x[i] * w * std::cos(ph);
    im += x[i] * w * std::sin(ph);
    wsum += w;
  }
  return 2 * std::hypot(re, im) / wsum;
}

const char* kTiny = R"(# a tiny score
tempo 120
bar 4
channels 1
inst s wave=sine attack=0.01 decay=0 sustain=1 release=0.02 vol=0.5
part one
  s: C4:1 r:1/2 [E4 G4]:1/2 (A4:1/4)x2 B4:3/2 | C5:2 ~ |
end
)";

TEST(Score, NotesLandOnTheirSamplesAndLastTheirLength) {
  const Score s = parseScore(kTiny);
  ASSERT_EQ(s.notes.size(), 7u);  // C4, E4+G4, A4 twice, B4, C5 (tied over 4 beats)
  const double pitch[] = {60, 64, 67, 69, 69, 71, 72};
  // 120 beats a minute at 44100 Hz: a beat is 22050 samples; 2.25 beats round to 49613.
  const std::int64_t start[] = {0, 33075, 33075, 44100, 49613, 55125, 88200};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(s.notes[i].pitch, pitch[i]) << i;
    EXPECT_EQ(s.sampleAt(s.notes[i].start), start[i]) << i;
  }
  EXPECT_EQ(s.sampleAt(s.notes[6].length), 4 * 22050);  // C5:2 tied to two more beats
  EXPECT_EQ(s.sampleAt(s.songLength), 8 * 22050);

  // The first note sounds for its beat, then releases to silence within 20 ms.
  const auto voice = renderVoice(s, s.notes[0], 1);
  EXPECT_EQ(static_cast<std::int64_t>(voice.size()), voiceLength(s, s.notes[0]));
  EXPECT_NEAR(static_cast<double>(voice.size()), 22050 + 0.02 * 44100, 3);
  auto peakIn = [&](std::size_t from, std::size_t to) {
    float m = 0;
    for (std::size_t i = from; i < to; ++i) m = std::max(m, std::abs(voice[i]));
    return m;
  };
  EXPECT_NEAR(peakIn(21000, 22050), 0.8 * 0.5, 0.01);   // held at full level up to the gate
  EXPECT_GT(peakIn(22050, 22050 + 300), 0.1);           // still releasing just after it
  EXPECT_LT(peakIn(voice.size() - 20, voice.size()), 1e-3);
  EXPECT_EQ(voice.front(), 0.0f);

  // A one-shot ends when its last note has released, with nothing clipped off the start.
  const Audio a = render(s);
  // (The last few samples of the release, 60 dB down, are trimmed.)
  // It starts 8 ms late, so the codec's pre-echo of the first attack has silence to fall on.
  EXPECT_NEAR(static_cast<double>(a.frames()), 0.008 * 44100 + 88200 + 4 * 22050 + 0.02 * 44100, 80);
  for (std::int64_t f = 0; f < 352; ++f) ASSERT_EQ(a.at(f, 0), 0.0f) << f;
}

TEST(Score, MistakesAreReportedWithTheirLine) {
  auto lineOf = [](const std::string& text) {
    try {
      parseScore(text);
    } catch (const ParseError& e) {
      return e.line;
    }
    return 0;
  };
  const std::string head = "tempo 100\nbar 4\ninst s wave=sine\n";
  EXPECT_EQ(lineOf(head + "part p\n  s: C4:3 |\nend\n"), 5);             // a bar line off the grid
  EXPECT_EQ(lineOf(head + "part p\n  s: C4 H4\nend\n"), 5);              // not a note
  EXPECT_EQ(lineOf(head + "part p bars=1\n  s: C4:4\n  s: D4\nend\n"), 5);  // too long for its part
  EXPECT_EQ(lineOf(head + "part p\n  q: C4\nend\n"), 5);                 // no such instrument
  EXPECT_EQ(lineOf(head + "inst t wave=wobble\n"), 4);
  EXPECT_EQ(lineOf(head + "part p\n  s: (C4 D4\nend\n"), 5);             // an unclosed repeat
  EXPECT_EQ(lineOf(head + "part p\n  s: C4\nend\nsong p q\n"), 7);
  EXPECT_EQ(lineOf(head + "part p\n  s: F#4 Bb3 C#5:2/3 D5:4/3 | x.X.o\nend\n"), 0);  // all fine
}

TEST(Synth, TunedToA440AndSawsBarelyAlias) {
  const Score s = parseScore(R"(tempo 60
channels 1
inst sine wave=sine attack=0.01 sustain=1 release=0.01
inst saw  wave=saw  attack=0.01 sustain=1 release=0.01
part p
  sine: A4:1
  saw:  C7:1
end
)");
  const auto sine = renderVoice(s, s.notes[0], 1);
  // Frequency from the time between the first and last upward zero crossings, interpolated.
  std::vector<double> ups;
  for (std::size_t i = 1; i < 44100; ++i) {
    if (sine[i - 1] < 0 && sine[i] >= 0) ups.push_back(static_cast<double>(i - 1) + sine[i - 1] / (sine[i - 1] - sine[i]));
  }
  ASSERT_GT(ups.size(), 400u);
  const double hz = 44100.0 * static_cast<double>(ups.size() - 1) / (ups.back() - ups.front());
  EXPECT_NEAR(hz, 440.0, 0.01);

  // C7 is 2093 Hz: its 15th to 19th harmonics fold back to 44100 - k * 2093 = 12705, 8519 and
  // 4333 Hz, well inside the audible band, where a naive saw puts them at 1/k of the fundamental
  // (-24 to -26 dB); the band-limited one keeps them below -40 dB. (Aliases that fold to just
  // under Nyquist are less suppressed; the voice filters and the master low-pass take those.)
  const auto saw = renderVoice(s, s.notes[1], 1);
  const std::vector<float> mid(saw.begin() + 4410, saw.begin() + 4410 + 32768);
  const double f0 = 440.0 * std::exp2((96 - 69) / 12.0);
  const double fundamental = amplitudeAt(mid, f0, 44100);
  EXPECT_NEAR(amplitudeAt(mid, 2 * f0, 44100) / fundamental, 0.5, 0.03);  // a real saw's 2nd harmonic
  for (int k : {15, 17, 19}) {
    const double alias = 44100.0 - k * f0;
    EXPECT_LT(20 * std::log10(amplitudeAt(mid, alias, 44100) / fundamental), -40.0) << "harmonic " << k;
  }
}

TEST(Render, SameScoreGivesTheSameBytes) {
  // In this process twice, and against the build's own render in another process.
  for (const char* name : {"Boom", "LevelUp"}) {
    const Score s = scoreNamed(name);
    const auto a = encodeOgg(render(s), s.title, s.quality);
    const auto b = encodeOgg(render(s), s.title, s.quality);
    EXPECT_EQ(a, b) << name;
    EXPECT_EQ(a, readBytes(fs::path(SOUNDSYNTH_RENDERED) / (std::string(name) + ".ogg"))) << name;
  }
  // A different seed changes the noise, and so the bytes.
  Score s = scoreNamed("Boom");
  const auto a = encodeOgg(render(s), s.title, s.quality);
  s.seed += 1;
  EXPECT_NE(a, encodeOgg(render(s), s.title, s.quality));
}

// The largest jump from one sample to the next that is still ordinary inside the sound.
double ordinaryStep(const Audio& a, int c) {
  std::vector<float> steps;
  for (std::int64_t f = 1; f < a.frames(); ++f) steps.push_back(std::abs(a.at(f, c) - a.at(f - 1, c)));
  const auto k = static_cast<std::ptrdiff_t>(static_cast<double>(steps.size()) * 0.99);
  std::nth_element(steps.begin(), steps.begin() + k, steps.end());
  return steps[static_cast<std::size_t>(k)];
}

TEST(Loops, MusicJoinsItsEndToItsStartWithoutAClick) {
  struct Want {
    const char* name;
    double minSeconds;
  };
  for (const Want& w : {Want{"Track00", 30.0}, Want{"Track01", 20.0}}) {
    SCOPED_TRACE(w.name);
    const Score s = scoreNamed(w.name);
    ASSERT_TRUE(s.loop);
    const Audio pcm = render(s);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.rate, 44100);
    EXPECT_GE(static_cast<double>(pcm.frames()) / pcm.rate, w.minSeconds);
    // The loop is whole bars long: the beat goes on across the seam.
    EXPECT_EQ(pcm.frames(), s.sampleAt(s.songLength));
    const Rational bars = Rational(s.songLength.num * s.bar.den, s.songLength.den * s.bar.num);
    EXPECT_TRUE(bars.isInteger());
    // The tails of the last bar sound at the start (a note starting there starts from zero).
    EXPECT_GT(std::max(std::abs(pcm.at(0, 0)), std::abs(pcm.at(0, 1))), 1e-3);

    const Audio ogg = builtSound(w.name);
    ASSERT_EQ(ogg.frames(), pcm.frames());  // sample-exact length, no padding
    EXPECT_TRUE(ogg.loop);                  // LOOPSTART/LOOPLENGTH for SDL2_mixer
    for (const Audio* a : {&pcm, &ogg}) {
      for (int c = 0; c < 2; ++c) {
        const std::int64_t n = a->frames();
        const double seam = std::abs(a->at(0, c) - a->at(n - 1, c));
        EXPECT_LE(seam, ordinaryStep(*a, c)) << (a == &pcm ? "rendered" : "decoded") << " channel " << c;
        // And the slope carries on: the sample after the seam continues the last two.
        const double predicted = 2.0 * a->at(n - 1, c) - a->at(n - 2, c);
        EXPECT_LE(std::abs(a->at(0, c) - predicted), ordinaryStep(*a, c));
      }
    }
  }
}

struct Levels {
  double peak = 0, dc = 0, rms = 0;
};

Levels levelsOf(const Audio& a) {
  Levels l;
  double sum = 0, sq = 0;
  for (float v : a.samples) {
    l.peak = std::max(l.peak, static_cast<double>(std::abs(v)));
    sum += v;
    sq += static_cast<double>(v) * v;
  }
  l.dc = sum / static_cast<double>(a.samples.size());
  l.rms = std::sqrt(sq / static_cast<double>(a.samples.size()));
  return l;
}

TEST(Levels, EverySoundStaysBelowFullScaleWithoutDc) {
  const char* names[] = {"Track00", "Track01", "Alert", "ClearOK", "ClearError", "Boom", "Ding", "LevelUp", "FichaCae"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const Audio a = builtSound(name);
    ASSERT_GT(a.frames(), 0);
    EXPECT_EQ(a.rate, 44100);
    const Levels l = levelsOf(a);
    EXPECT_LT(l.peak, 0.97);           // decoded, with the codec's overshoot: still no clipping
    EXPECT_GT(l.peak, 0.25);           // and nothing is accidentally near silent
    EXPECT_LT(std::abs(l.dc), 0.002);
  }
  // The music is not squashed: a limiter working all the time would push the RMS up to the peak.
  for (const char* name : {"Track00", "Track01"}) {
    const Levels l = levelsOf(builtSound(name));
    EXPECT_GT(20 * std::log10(l.peak / l.rms), 10.0) << name;
  }
}

TEST(Effects, EachHasItsLengthAndStartsAndEndsInSilence) {
  struct Want {
    const char* name;
    double minSeconds, maxSeconds;
    double maxPeak;
  };
  const Want wants[] = {
      {"Alert", 0.5, 1.3, 0.97},      {"ClearOK", 0.3, 0.6, 0.97}, {"ClearError", 0.18, 0.35, 0.97},
      {"Boom", 0.6, 1.0, 0.97},       {"Ding", 0.2, 0.45, 0.97},   {"LevelUp", 1.2, 2.0, 0.97},
      {"FichaCae", 0.035, 0.09, 0.4},  // many land at once: quiet
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.name);
    const Score s = scoreNamed(w.name);
    EXPECT_FALSE(s.loop);
    for (const Audio& a : {render(s), builtSound(w.name)}) {
      const double seconds = static_cast<double>(a.frames()) / a.rate;
      EXPECT_GE(seconds, w.minSeconds);
      EXPECT_LE(seconds, w.maxSeconds);
      EXPECT_LE(levelsOf(a).peak, w.maxPeak);
      // No click: it starts in silence (an 8 ms lead-in) and fades to silence at its end.
      double start = 0, end = 0;
      for (std::int64_t f = 0; f < 88; ++f) start = std::max(start, static_cast<double>(std::abs(a.at(f, 0))));
      for (std::int64_t f = a.frames() - 44; f < a.frames(); ++f) {
        end = std::max(end, static_cast<double>(std::abs(a.at(f, 0))));
      }
      EXPECT_LT(start, 0.002);
      EXPECT_LT(end, 0.01);
    }
  }
}

}  // namespace
