/*
 * Renders a score in two stages. Each note first becomes a mono voice from its own oscillators,
 * filter and envelope, which the renderer pans and adds to a dry buffer and, scaled by the
 * instrument's fx share, to an effects send. Echo and reverb then read the send and add to the dry
 * buffer, which goes on through the master filters, the gain and the limiter. Noise seeds come
 * from the score's seed and the note's index, so a render is repeatable. Voice lengths also size
 * the buffer, so they have to agree with the envelope's timing.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace soundsynth {
namespace {

constexpr double kTwoPi = 6.283185307179586476925;
// Decays and releases follow exp(-k u), shifted so they reach their target exactly at u = 1.
constexpr double kShapeK = 5.0;

// A sine table with linear interpolation: error below 1e-6, far cheaper than std::sin.
class SineTable {
 public:
  // The table holds one entry more than this, so the interpolation can read entry i + 1 even for i
  // = 4095.
  static constexpr int kSize = 4096;
  SineTable() {
    for (int i = 0; i <= kSize; ++i) table_[static_cast<std::size_t>(i)] = std::sin(kTwoPi * i / kSize);
  }
  // The sine of a phase in cycles.
  double operator()(double phase) const {
    // Taking the floor away also brings negative phases into range: -0.25 becomes 0.75.
    phase -= std::floor(phase);
    const double x = phase * kSize;
    // A tiny negative phase can round to exactly 1.0 above, giving x = 4096; the cap then yields i
    // = 4095 and f = 1, which reads the last entry and not past it.
    const int i = std::min(static_cast<int>(x), kSize - 1);
    const double f = x - i;
    const double a = table_[static_cast<std::size_t>(i)];
    return a + (table_[static_cast<std::size_t>(i) + 1] - a) * f;
  }

 private:
  std::array<double, kSize + 1> table_{};
};

const SineTable& sine() {
  static const SineTable table;
  return table;
}

// A small deterministic noise source (xorshift32), seeded per note.
class Noise {
 public:
  // Xorshift never leaves state 0, so a zero seed is swapped for a fixed non-zero one.
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x6d2b79f5u) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The state runs from 1 to 2^32 - 1, so the result lies strictly between -1 and 1.
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

// Scrambles two numbers into one seed, so that neighbouring note indexes start unrelated noise.
// The arithmetic relies on unsigned wrap-around.
std::uint32_t mixSeed(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

// The polynomial band-limited step: subtracted at a saw's or square's jumps it removes most aliasing.
double polyBlep(double t, double dt) {
  // t is the phase in [0, 1) and dt its step. Just after the jump the correction climbs from -1 to
  // 0, just before it from 0 to 1, and elsewhere it is 0. A raw saw of -1 at phase 0 thus becomes
  // -1 - (-1) = 0, and its +1 at the other side also becomes 0, so both sides meet.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double frac(double x) { return x - std::floor(x); }

// Keeps only a phase in cycles; the waveform and step are passed with each sample, so pitch can
// move without a break in the wave.
class Oscillator {
 public:
  explicit Oscillator(double phase = 0.0) : phase_(phase) {}
  // One sample; `pm` is a phase offset in cycles (sine and triangle only).
  double next(Wave wave, double dt, double pm, double width, Noise& noise) {
    double v = 0.0;
    switch (wave) {
      case Wave::Sine:
        v = sine()(phase_ + pm);
        break;
      case Wave::Triangle: {
        // The quarter-cycle shift makes the triangle start at 0 and rise like the sine: phase 0
        // gives 0, 0.25 gives 1 and 0.75 gives -1.
        const double p = frac(phase_ + pm + 0.25);
        v = 1.0 - 4.0 * std::abs(p - 0.5);
        break;
      }
      case Wave::Saw:
        v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
        break;
      case Wave::Square:
        // The second correction is shifted so that its jump falls at phase == width. The last term
        // removes the mean of an uneven pulse: at width 0.25 the raw mean is -0.5, so the levels
        // become 1.5 and -0.5.
        v = (phase_ < width ? 1.0 : -1.0) + polyBlep(phase_, dt) - polyBlep(frac(phase_ + 1.0 - width), dt) -
            (2.0 * width - 1.0);
        break;
      case Wave::Noise:
        v = noise.next();
        break;
      case Wave::None:
        break;
    }
    phase_ += dt;
    // Uses floor and not a plain minus one because a modulator's step, dt times ratio, can exceed
    // a whole cycle.
    if (phase_ >= 1.0) phase_ -= std::floor(phase_);
    return v;
  }

 private:
  double phase_;
};

// The topology-preserving state-variable filter: stable under fast cutoff changes.
class Svf {
 public:
  // Recomputes the coefficients but leaves the integrator states alone, so the cutoff can move in
  // mid-note without a reset. q is a divisor and must not be 0.
  void set(double cutoff, double q, double rate) {
    // The tangent grows without bound towards half the sample rate, hence the upper limit of 0.45
    // of it.
    const double g = std::tan(std::numbers::pi * std::clamp(cutoff, 20.0, 0.45 * rate) / rate);
    k_ = 1.0 / q;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  // v1 is the band-pass and v2 the low-pass output; the high-pass is what remains of the input
  // after both. The two states advance in the same way whichever mode is read.
  double process(double v0, FilterMode mode) {
    const double v3 = v0 - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode) {
      case FilterMode::LowPass: return v2;
      case FilterMode::BandPass: return v1 * k_;  // unity gain at the centre
      case FilterMode::HighPass: return v0 - k_ * v1 - v2;
    }
    return v2;
  }

 private:
  // With a1_ to a3_ at zero the low-pass gives silence, so set() has to run before the first
  // process().
  double k_ = 1.4, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

double shape(double e, double ek) { return std::max(0.0, (e - ek) / (1.0 - ek)); }

// Attack (linear from zero), decay to the sustain level, release to exactly zero.
class Envelope {
 public:
  // All times become sample counts. Attack, gate and release last at least one sample, which keeps
  // the divisions valid; a decay of 0 is allowed and goes straight to the sustain level. The 1 ms
  // and 3 ms minimums are repeated in voiceLength() and must change together.
  Envelope(const Instrument& in, double gateSeconds, double rate)
      : an_(std::max<std::int64_t>(1, std::llround(std::max(in.attack, 0.001) * rate))),
        dn_(std::llround(in.decay * rate)),
        gn_(std::max<std::int64_t>(1, std::llround(gateSeconds * rate))),
        rn_(std::max<std::int64_t>(1, std::llround(std::max(in.release, 0.003) * rate))),
        s_(in.sustain),
        ek_(std::exp(-kShapeK)),
        dmul_(dn_ > 0 ? std::exp(-kShapeK / static_cast<double>(dn_)) : 0.0),
        rmul_(std::exp(-kShapeK / static_cast<double>(rn_))) {}

  // Must be called once per sample, since n_ and the two running exponentials advance together.
  double next() {
    double out;
    if (n_ < gn_) {
      if (n_ < an_) {
        out = static_cast<double>(n_) / static_cast<double>(an_);
      } else if (dn_ == 0 || n_ - an_ >= dn_) {
        out = s_;
      } else {
        out = s_ + (1.0 - s_) * shape(ed_, ek_);
        ed_ *= dmul_;
      }
    } else {
      // The release starts from the last level put out, so a gate that ends during the attack or
      // decay makes no jump. With a 441-sample attack and a 221-sample gate, it falls from
      // 220/441, about 0.5.
      if (n_ == gn_) held_ = last_;
      out = n_ - gn_ >= rn_ ? 0.0 : held_ * shape(er_, ek_);
      er_ *= rmul_;
    }
    last_ = out;
    ++n_;
    return out;
  }

 private:
  std::int64_t n_ = 0, an_, dn_, gn_, rn_;
  double s_, ek_, dmul_, rmul_, ed_ = 1.0, er_ = 1.0, held_ = 0.0, last_ = 0.0;
};

// at() throws std::out_of_range for a bad instrument index, negative ones included, as they turn
// into huge unsigned values.
const Instrument& instrumentOf(const Score& score, const NoteEvent& note) {
  return score.instruments.at(static_cast<std::size_t>(note.instrument));
}

// One beat at tempo 120 with gate 0.5 is held for 1 * 0.5 * 0.5 = 0.25 s.
double gateSeconds(const Score& score, const NoteEvent& note) {
  return note.length.value() * score.secondsPerBeat() * instrumentOf(score, note).gate;
}

// ---------------------------------------------------------------- master effects

class Delay {
 public:
  // A ring buffer whose read() returns the value written n samples earlier, provided each sample
  // reads first and writes second. The minimum size of 1 keeps read() inside the buffer when a
  // length rounds to 0.
  explicit Delay(std::size_t n) : buf_(std::max<std::size_t>(n, 1), 0.0) {}
  double read() const { return buf_[i_]; }
  void write(double v) {
    buf_[i_] = v;
    if (++i_ == buf_.size()) i_ = 0;
  }

 private:
  std::vector<double> buf_;
  std::size_t i_ = 0;
};

// Ping-pong echo with a damped feedback path, its time on the beat grid. It hears the effects
// send `x` and adds its repeats to both the output and the send (so the reverb hears them too).
void applyEcho(std::vector<double>& x, std::vector<double>& out, int ch, const Score& s) {
  if (s.echo.mix <= 0) return;
  const auto n = static_cast<std::size_t>(std::max<std::int64_t>(1, s.sampleAt(s.echo.beats)));
  Delay dl(n), dr(n);
  double lpl = 0, lpr = 0;
  const double fb = s.echo.feedback, mix = s.echo.mix, damp = s.echo.damp;
  const std::size_t frames = x.size() / static_cast<std::size_t>(ch);
  for (std::size_t f = 0; f < frames; ++f) {
    if (ch == 2) {
      const double yl = dl.read(), yr = dr.read();
      // Only the left line takes the input, summed to mono; the right line is fed by the left one
      // and the left by the right. An impulse therefore returns on the left after n frames, on the
      // right after 2n scaled by fb, and on the left after 3n scaled by fb squared, besides the
      // damping.
      const double in = 0.5 * (x[2 * f] + x[2 * f + 1]);
      // A one-pole low-pass in the loop: damp 0 passes everything, and values nearer 1 dull each
      // repeat further.
      lpl += (1.0 - damp) * (in + fb * yr - lpl);
      lpr += (1.0 - damp) * (fb * yl - lpr);
      dl.write(lpl);
      dr.write(lpr);
      // The send is changed only after this frame's input was taken, so the repeats do not
      // re-enter the echo through x; its feedback runs through the two delay lines alone.
      x[2 * f] += mix * yl;
      x[2 * f + 1] += mix * yr;
      out[2 * f] += mix * yl;
      out[2 * f + 1] += mix * yr;
    } else {
      const double y = dl.read();
      lpl += (1.0 - damp) * (x[f] + fb * y - lpl);
      dl.write(lpl);
      x[f] += mix * y;
      out[f] += mix * y;
    }
  }
}

// A Schroeder-Moorer reverb after the well-known public-domain "Freeverb" layout.
class Comb {
 public:
  explicit Comb(std::size_t n) : d_(n) {}
  // Each trip round the delay is low-passed by store_ and scaled by feedback, so high frequencies
  // die first. Feedback has to stay below 1 for the tail to decay.
  double process(double in, double feedback, double damp) {
    const double out = d_.read();
    store_ = out * (1.0 - damp) + store_ * damp;
    d_.write(in + store_ * feedback);
    return out;
  }

 private:
  Delay d_;
  double store_ = 0;
};

class Allpass {
 public:
  explicit Allpass(std::size_t n) : d_(n) {}
  // An impulse of 1 comes out as -1 at once, then 1 after n samples, 0.5 after 2n and so on, which
  // thickens the echoes of the combs.
  double process(double in) {
    const double b = d_.read();
    d_.write(in + b * 0.5);
    return b - in;
  }

 private:
  Delay d_;
};

// Hears the effects send `x`, adds the reverberation to `out`.
void applyReverb(const std::vector<double>& x, std::vector<double>& out, int ch, const Score& s) {
  if (s.reverb.mix <= 0) return;
  static const int combTune[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int allTune[4] = {556, 441, 341, 225};
  const double scale = s.rate / 44100.0;
  // The tunings are sample counts at 44100 Hz, scaled to keep the same times at other rates: 1116
  // becomes 1215 at 48000 Hz. The right channel's delays are 23 longer before scaling, which makes
  // the two sides differ.
  auto len = [&](int base, int spread) { return static_cast<std::size_t>(std::lround((base + spread) * scale)); };
  std::vector<Comb> cl, cr;
  std::vector<Allpass> al, ar;
  for (int t : combTune) {
    cl.emplace_back(len(t, 0));
    cr.emplace_back(len(t, 23));
  }
  for (int t : allTune) {
    al.emplace_back(len(t, 0));
    ar.emplace_back(len(t, 23));
  }
  // Room 0 to 1 maps to 0.7 to 0.98, so the combs still decay at the largest room.
  const double feedback = s.reverb.room * 0.28 + 0.7;
  const double damp = s.reverb.damp * 0.4;
  const double wet = s.reverb.mix * 3.0;
  // Width 1 gives wet1 = wet and wet2 = 0, keeping the sides apart; width 0 gives both half of
  // wet, so left and right receive the same sound.
  const double wet1 = wet * (s.reverb.width / 2.0 + 0.5);
  const double wet2 = wet * ((1.0 - s.reverb.width) / 2.0);
  const std::size_t frames = x.size() / static_cast<std::size_t>(ch);
  for (std::size_t f = 0; f < frames; ++f) {
    // Mono is doubled to match a stereo pair with equal channels. The small factor makes up for
    // the gain of eight summed, resonating combs.
    const double in = (ch == 2 ? x[2 * f] + x[2 * f + 1] : 2.0 * x[f]) * 0.015;
    double l = 0, r = 0;
    // The combs run side by side on the same input and are summed; the allpasses then run in
    // series on that sum.
    for (auto& c : cl) l += c.process(in, feedback, damp);
    for (auto& a : al) l = a.process(l);
    if (ch == 2) {
      for (auto& c : cr) r += c.process(in, feedback, damp);
      for (auto& a : ar) r = a.process(r);
      out[2 * f] += l * wet1 + r * wet2;
      out[2 * f + 1] += r * wet1 + l * wet2;
    } else {
      out[f] += l * wet;
    }
  }
}

// A DC blocker (about 20 Hz) and a Butterworth low-pass, per channel.
void applyMasterFilters(std::vector<double>& x, int ch, const Score& s) {
  const double rate = s.rate;
  const double r = 1.0 - kTwoPi * 20.0 / rate;
  // The corner is kept below half the sample rate, where the filter formulas would break down.
  const double w = kTwoPi * std::min(s.lowpass, 0.45 * rate) / rate;
  const double alpha = std::sin(w) * std::numbers::sqrt2 / 2.0;  // Q = 1/sqrt(2)
  const double cw = std::cos(w);
  const double a0 = 1.0 + alpha;
  const double b0 = (1.0 - cw) / 2.0 / a0, b1 = (1.0 - cw) / a0, b2 = b0;
  const double a1 = -2.0 * cw / a0, a2 = (1.0 - alpha) / a0;
  const std::size_t frames = x.size() / static_cast<std::size_t>(ch);
  for (int c = 0; c < ch; ++c) {
    double x1 = 0, y1 = 0;            // DC blocker
    double z1 = 0, z2 = 0;            // biquad, transposed direct form II
    for (std::size_t f = 0; f < frames; ++f) {
      double& v = x[f * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)];
      // A constant input cancels in v - x1, so any offset left in the output shrinks by r each
      // sample, about 0.997 at 44100 Hz.
      const double d = v - x1 + r * y1;
      x1 = v;
      y1 = d;
      const double y = b0 * d + z1;
      z1 = b1 * d - a1 * y + z2;
      z2 = b2 * d - a2 * y;
      v = y;
    }
  }
}

// An offline limiter: the gain never lets a sample past the ceiling, falls ahead of a peak
// within about 2 ms and recovers over about 80 ms.
void applyLimiter(std::vector<double>& x, int ch, double ceiling, double rate) {
  // All channels of a frame share one gain, taken from the loudest, so limiting does not shift the
  // stereo image.
  const std::size_t frames = x.size() / static_cast<std::size_t>(ch);
  if (frames == 0) return;
  std::vector<double> g(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    double m = 0;
    for (int c = 0; c < ch; ++c) m = std::max(m, std::abs(x[f * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)]));
    // The gain this frame needs by itself: a peak of 1.8 under a ceiling of 0.9 needs 0.5.
    g[f] = m > ceiling ? ceiling / m : 1.0;
  }
  const double kr = 1.0 - std::exp(-1.0 / (0.08 * rate));
  const double ka = 1.0 - std::exp(-1.0 / (0.002 * rate));
  double v = 1.0;
  for (std::size_t f = 0; f < frames; ++f) {
    // The forward pass drops at once to the needed gain and climbs back slowly.
    v = std::min(g[f], v + (1.0 - v) * kr);
    g[f] = v;
  }
  v = 1.0;
  for (std::size_t f = frames; f-- > 0;) {
    // The backward pass turns each sudden drop into a ramp that ends at the peak. As both passes
    // take the minimum with g, neither can raise the gain above what a frame needs.
    v = std::min(g[f], v + (1.0 - v) * ka);
    g[f] = v;
  }
  for (std::size_t f = 0; f < frames; ++f) {
    for (int c = 0; c < ch; ++c) x[f * static_cast<std::size_t>(ch) + static_cast<std::size_t>(c)] *= g[f];
  }
}

double peakOf(const std::vector<double>& x, std::size_t from, std::size_t to) {
  double m = 0;
  for (std::size_t i = from; i < to; ++i) m = std::max(m, std::abs(x[i]));
  return m;
}

// A positive peak target replaces the gain setting: a measured 0.25 with a target of 0.5 gives k =
// 2. A silent range keeps the plain gain. Only from..to is measured, in samples and not frames,
// but the whole buffer is scaled, so a loop's three copies stay equal.
void applyGain(std::vector<double>& x, const Score& s, std::size_t from, std::size_t to) {
  double k = s.gain;
  if (s.peak > 0) {
    const double p = peakOf(x, from, to);
    if (p > 0) k = s.peak / p;
  }
  for (double& v : x) v *= k;
}

}  // namespace

std::int64_t voiceLength(const Score& score, const NoteEvent& note) {
  const Instrument& in = instrumentOf(score, note);
  const double a = std::max(in.attack, 0.001);
  // Uses the same minimum times as Envelope; a shorter result would cut the release off.
  double end = std::max(gateSeconds(score, note), 1.0 / score.rate) + std::max(in.release, 0.003);
  // With no sustain level the sound is over when the decay ends, however long the note is held.
  if (in.sustain <= 0 && in.decay > 0) end = std::min(end, a + in.decay);
  return static_cast<std::int64_t>(std::ceil(end * score.rate)) + 1;
}

std::vector<float> renderVoice(const Score& score, const NoteEvent& note, std::uint32_t seed) {
  const Instrument& in = instrumentOf(score, note);
  const double rate = score.rate;
  const std::int64_t n = voiceLength(score, note);
  std::vector<float> out(static_cast<std::size_t>(n));

  Envelope env(in, gateSeconds(score, note), rate);
  Noise noise(seed);
  // The second unison copy starts at another phase, so the pair does not begin every note in step.
  Oscillator o1, o1b(0.37), o2, mod;
  const bool unison = in.detune > 0;
  // Splits the detune evenly: 10 cents puts one copy 5 cents up and the other 5 down.
  const double dA = std::exp2(in.detune / 2400.0), dB = std::exp2(-in.detune / 2400.0);
  const double t2 = std::exp2(in.tune2 / 12.0);
  const bool pitchMoves = in.pitch != 0.0 || in.vibrato > 0.0;
  double pitchEnv = in.pitch;
  // A per-sample factor that reaches 1/e after the time constant. With a time of 0 the factor is
  // 0, so the pitch offset lasts a single sample; the modulation index below uses 1 instead and
  // stays steady.
  const double pitchMul = in.pitchdecay > 0 ? std::exp(-1.0 / (in.pitchdecay * rate)) : 0.0;
  double fmIndex = in.fm / kTwoPi;  // in cycles
  const double fmMul = in.fmdecay > 0 ? std::exp(-1.0 / (in.fmdecay * rate)) : 1.0;
  double fEnv = in.fenv;
  const double fMul = in.fdecay > 0 ? std::exp(-1.0 / (in.fdecay * rate)) : 0.0;
  // A low-pass at 20 kHz or more with no envelope is skipped altogether, and keytrack then has no
  // effect.
  const bool filterOn = !(in.filter == FilterMode::LowPass && in.cutoff >= 20000.0 && in.fenv == 0.0);
  Svf svf;
  const double amp = in.vol * note.velocity;
  // MIDI note 69 is 440 Hz and 12 semitones double it, so note 81 gives 880 Hz. This value stands
  // for the whole note unless pitchMoves.
  double freq = 440.0 * std::exp2((note.pitch - 69.0) / 12.0);

  for (std::int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    if (pitchMoves) {
      double semis = note.pitch + pitchEnv;
      pitchEnv *= pitchMul;
      if (in.vibrato > 0) {
        // The vibrato grows from nothing to full depth over 0.25 s once vibdelay has passed.
        const double fade = std::clamp((t - in.vibdelay) / 0.25, 0.0, 1.0);
        semis += in.vibrato / 100.0 * fade * sine()(in.vibrate * t);
      }
      freq = 440.0 * std::exp2((semis - 69.0) / 12.0);
    }
    // The step stays below half a cycle per sample, the highest frequency the rate can carry.
    const double dt = std::min(freq / rate, 0.45);
    double pm = 0.0;
    if (in.fm > 0) {
      pm = fmIndex * mod.next(Wave::Sine, dt * in.ratio, 0.0, 0.5, noise);
      fmIndex *= fmMul;
    }
    double s;
    if (unison) {
      s = 0.5 * (o1.next(in.wave, dt * dA, pm, in.width, noise) + o1b.next(in.wave, dt * dB, pm, in.width, noise));
    } else {
      s = o1.next(in.wave, dt, pm, in.width, noise);
    }
    // The second oscillator is not phase-modulated. Its step is capped again because tune2 may
    // have raised it past the limit.
    if (in.wave2 != Wave::None) s += in.mix2 * o2.next(in.wave2, std::min(dt * t2, 0.45), 0.0, in.width, noise);
    if (in.noise > 0) s += in.noise * noise.next();
    if (filterOn) {
      // Coefficients are renewed every 8 samples because tan, exp2 and pow are costly. fEnv still
      // decays every sample, so its time constant holds.
      if ((i & 7) == 0) {
        double fc = in.cutoff * std::exp2(fEnv);
        if (in.keytrack != 0) fc *= std::pow(freq / 261.6256, in.keytrack);
        svf.set(fc, in.reso, rate);
      }
      fEnv *= fMul;
      s = svf.process(s, in.filter);
    }
    double a = env.next() * amp;
    // The quarter-cycle offset starts the tremolo at full level; a depth of 0.4 then swings
    // between 1 and 0.6.
    if (in.trem > 0) a *= 1.0 - in.trem * 0.5 * (1.0 + sine()(in.tremrate * t - 0.25));
    out[static_cast<std::size_t>(i)] = static_cast<float>(s * a);
  }
  return out;
}

Audio render(const Score& score) {
  const int ch = score.channels;
  const auto uch = static_cast<std::size_t>(ch);
  const double rate = score.rate;

  // A loop gets no lead-in, as the silence would be heard on every pass.
  const std::int64_t leadIn = score.loop ? 0 : std::llround(score.lead * rate);
  std::int64_t dryEnd = 0;
  for (const auto& note : score.notes) {
    dryEnd = std::max(dryEnd, leadIn + score.sampleAt(note.start) + voiceLength(score, note));
  }
  const Rational lengthBeats = score.length.num > 0 ? score.length : score.songLength;

  // Frames of the dry mix: a loop folds every voice's tail back onto its start.
  std::int64_t frames;
  if (score.loop) {
    frames = score.sampleAt(lengthBeats);
  } else {
    frames = std::max(dryEnd, score.length.num > 0 ? leadIn + score.sampleAt(score.length) : 0);
    double extra = 0;
    if (score.reverb.mix > 0) extra += 2.5;
    if (score.echo.mix > 0 && score.echo.feedback > 0) {
      // Counts the repeats until the echo is 60 dB down: feedback 0.3 needs 6, which at 0.375 s
      // each adds 2.25 s.
      const double repeats = std::ceil(std::log(1e-3) / std::log(score.echo.feedback));
      extra += std::min(4.0, repeats * score.echo.beats.value() * score.secondsPerBeat());
    }
    frames += static_cast<std::int64_t>(extra * rate);
  }
  // An empty score still yields one frame, and the wrap by f %= frames cannot divide by zero.
  if (frames <= 0) frames = 1;

  // The dry mix, and the send that the echo and the reverb hear (each instrument's fx share).
  std::vector<double> dry(static_cast<std::size_t>(frames) * uch, 0.0);
  std::vector<double> send(dry.size(), 0.0);
  for (std::size_t k = 0; k < score.notes.size(); ++k) {
    const NoteEvent& note = score.notes[k];
    const Instrument& in = instrumentOf(score, note);
    // The index k is part of the seed, so reordering notes changes their noise.
    const auto voice = renderVoice(score, note, mixSeed(score.seed, static_cast<std::uint32_t>(k)));
    // Equal-power panning: pan -1 gives gains of 1.414 and 0, centre gives 1 and 1, and the summed
    // power stays the same. Mono ignores pan.
    const double angle = (in.pan + 1.0) * std::numbers::pi / 4.0;
    const double gl = ch == 2 ? std::cos(angle) * std::numbers::sqrt2 : 1.0;
    const double gr = std::sin(angle) * std::numbers::sqrt2;
    std::int64_t f = leadIn + score.sampleAt(note.start);
    for (float v : voice) {
      // A one-shot drops what lies past its end; a loop wraps it to the start, repeatedly if the
      // voice is longer than the loop.
      if (f >= frames) {
        if (!score.loop) break;
        f %= frames;
      }
      const auto base = static_cast<std::size_t>(f) * uch;
      dry[base] += v * gl;
      send[base] += v * gl * in.fx;
      if (ch == 2) {
        dry[base + 1] += v * gr;
        send[base + 1] += v * gr * in.fx;
      }
      ++f;
    }
  }

  std::size_t from = 0;
  if (score.loop) {
    // Three copies in a row: the middle one has heard itself before and after, so every filter,
    // the echo, the reverb and the limiter are in the same state at its end as at its start.
    auto triple = [](std::vector<double>& v) {
      const std::size_t n = v.size();
      v.resize(3 * n);
      std::copy(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), v.begin() + static_cast<std::ptrdiff_t>(n));
      std::copy(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), v.begin() + static_cast<std::ptrdiff_t>(2 * n));
    };
    // Read before tripling: one loop's sample count is where the middle copy begins.
    from = dry.size();
    triple(dry);
    triple(send);
  }
  const std::size_t to = from + static_cast<std::size_t>(frames) * uch;

  std::vector<double>& wet = dry;
  if (score.echo.mix > 0 || score.reverb.mix > 0) {
    // The echo has to come first, because it adds its repeats to the send that the reverb reads.
    applyEcho(send, wet, ch, score);
    applyReverb(send, wet, ch, score);
  }
  send.clear();
  send.shrink_to_fit();
  applyMasterFilters(wet, ch, score);
  // Gain follows the filters so that the peak is measured on the filtered sound, and the limiter
  // comes last because later gain could lift samples over its ceiling.
  applyGain(wet, score, from, to);
  applyLimiter(wet, ch, score.limit, rate);

  Audio audio;
  audio.rate = score.rate;
  audio.channels = ch;
  audio.loop = score.loop;

  std::size_t end = to;
  if (!score.loop) {
    if (score.length.num > 0) {
      end = static_cast<std::size_t>(leadIn + score.sampleAt(score.length)) * uch;
    } else if (score.tail >= 0) {
      end = static_cast<std::size_t>(dryEnd + std::llround(score.tail * rate)) * uch;
    } else {
      // Drop the end of the effects' tail once it is 60 dB below the peak.
      const double floor = 1e-3 * peakOf(wet, 0, to);
      std::size_t last = to;
      while (last > uch && std::abs(wet[last - 1]) < floor) --last;
      // Rounds up to a whole frame: in stereo, 7 samples become 8.
      end = (last + uch - 1) / uch * uch;
    }
    // Keeps at least one frame and never reads past the rendered part, even if the requested tail
    // is longer.
    end = std::clamp<std::size_t>(end, uch, to);
  }
  audio.samples.resize(end - from);
  for (std::size_t i = from; i < end; ++i) audio.samples[i - from] = static_cast<float>(std::clamp(wet[i], -0.999, 0.999));

  if (!score.loop) {
    // A fade to exact silence at the end: 10 ms, or half of a tail that was cut short.
    const std::int64_t n = audio.frames();
    const double fadeSeconds = score.tail > 0 && score.length.num == 0 ? std::max(0.01, score.tail / 2) : 0.01;
    // The fade takes at most a quarter of the sound, so very short ones keep their body.
    const std::int64_t fade = std::min<std::int64_t>(std::llround(fadeSeconds * rate), n / 4);
    for (std::int64_t i = 0; i < fade; ++i) {
      // i counts back from the last frame, where the gain is exactly 0, and rises towards 1 along
      // half a cosine.
      const double g = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) / static_cast<double>(fade));
      for (int c = 0; c < ch; ++c) {
        audio.samples[static_cast<std::size_t>((n - 1 - i) * ch + c)] *= static_cast<float>(g);
      }
    }
  }
  return audio;
}

}  // namespace soundsynth
