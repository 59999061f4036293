// A score: global settings, instruments and the notes they play, parsed from the text format
// described in sounds/README.md.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace soundsynth {

// An exact fraction of beats, so triplets and bar checks never drift.
struct Rational {
  std::int64_t num = 0;
  std::int64_t den = 1;

  Rational() = default;
  Rational(std::int64_t n, std::int64_t d = 1);
  double value() const { return static_cast<double>(num) / static_cast<double>(den); }
  Rational operator+(const Rational& o) const;
  Rational operator-(const Rational& o) const;
  Rational operator*(const Rational& o) const;
  bool operator==(const Rational& o) const { return num == o.num && den == o.den; }
  bool operator<(const Rational& o) const;
  bool isInteger() const { return den == 1; }
};

enum class Wave { Sine, Triangle, Saw, Square, Noise, None };
enum class FilterMode { LowPass, HighPass, BandPass };

struct Instrument {
  std::string name;
  Wave wave = Wave::Sine;
  Wave wave2 = Wave::None;
  double mix2 = 0.5;        // level of the second oscillator
  double tune2 = 0.0;       // its offset in semitones
  double width = 0.5;       // pulse width of square waves
  double noise = 0.0;       // white noise added to the oscillators
  double detune = 0.0;      // cents between two copies of the first oscillator (0: one copy)
  double fm = 0.0;          // phase-modulation index (bells, marimbas, plucks)
  double ratio = 1.0;       // modulator frequency / carrier frequency
  double fmdecay = 0.0;     // seconds for the index to fall to 1/e (0: steady)
  double attack = 0.005, decay = 0.2, sustain = 0.7, release = 0.1;  // seconds, level
  FilterMode filter = FilterMode::LowPass;
  double cutoff = 20000.0;  // Hz
  double reso = 0.707;      // filter Q
  double fenv = 0.0;        // octaves added to the cutoff at note start ...
  double fdecay = 0.2;      // ... falling away with this time constant (s)
  double keytrack = 0.0;    // 1: cutoff follows pitch (relative to C4)
  double vibrato = 0.0;     // depth in cents
  double vibrate = 5.0;     // Hz
  double vibdelay = 0.15;   // seconds before the vibrato fades in
  double trem = 0.0;        // tremolo depth 0..1
  double tremrate = 6.0;    // Hz
  double pitch = 0.0;       // semitones added at note start ...
  double pitchdecay = 0.05; // ... falling away with this time constant (s)
  double pan = 0.0;         // -1 left .. 1 right
  double vol = 0.5;
  double fx = 1.0;          // share sent to the echo and the reverb
  double gate = 1.0;        // fraction of a written note that is held before release
  double note = 60.0;       // MIDI pitch of grid hits (x X o)
};

// One note as the renderer sees it.
struct NoteEvent {
  int instrument = 0;
  Rational start;     // beats from the start of the song
  Rational length;    // beats written (before gate)
  double pitch = 60;  // MIDI note number
  double velocity = 0.8;
  int line = 0;       // score line, for messages
};

struct Reverb {
  double mix = 0.0, room = 0.6, damp = 0.5, width = 1.0;
};

struct Echo {
  Rational beats{3, 4};
  double feedback = 0.3, mix = 0.0, damp = 0.3;
};

struct Score {
  std::string title;
  double tempo = 120.0;        // beats per minute
  Rational bar{4};             // beats per bar, for '|' checks (0: none)
  int channels = 2;
  int rate = 44100;
  bool loop = false;
  double quality = 0.4;        // Vorbis VBR quality
  std::uint32_t seed = 1;
  double gain = 1.0;           // master gain before the limiter
  double lowpass = 16000.0;    // master low-pass (Hz)
  double peak = 0.0;           // > 0: normalise the peak to this before the limiter
  double limit = 0.9;          // the limiter's ceiling
  double tail = -1.0;          // one-shots: seconds kept after the last note (< 0: automatic)
  double lead = 0.008;         // one-shots: seconds of silence before the first note, so the
                               // codec's pre-echo of a sharp attack falls on silence, not before it
  Rational length;             // forced length in beats (0: from the song)
  Reverb reverb;
  Echo echo;
  std::vector<Instrument> instruments;
  std::vector<NoteEvent> notes;  // sorted by start
  Rational songLength;           // beats covered by the song's parts

  double secondsPerBeat() const { return 60.0 / tempo; }
  // The sample at which a beat position falls.
  std::int64_t sampleAt(const Rational& beats) const;
};

struct ParseError : std::runtime_error {
  int line;
  ParseError(int line, const std::string& what);
};

// Parses a score. `fallbackTitle` names it when it has no `title` line.
Score parseScore(std::string_view text, const std::string& fallbackTitle = "sound");

// MIDI number of a note name such as "C4", "F#5", "Bb3"; -1 when it is not one.
double noteNumber(std::string_view name);

}  // namespace soundsynth
