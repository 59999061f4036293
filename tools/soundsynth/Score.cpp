/*
 * Reads a line-based text score and turns it into a Score whose notes carry exact start beats and
 * lengths. Each line loses its comment and is then either a directive or, between "part" and
 * "end", text for one of the part's lanes. Lane text is gathered as tokens and played only at
 * "end", when repeats are expanded and notes are placed relative to the part's start. After the
 * last line the song order copies each part's notes to their final beats and sorts them. Beats
 * stay fractions throughout, and bad input throws a ParseError with its line.
 */
#include "Score.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <sstream>

namespace soundsynth {

// ---------------------------------------------------------------- Rational

Rational::Rational(std::int64_t n, std::int64_t d) : num(n), den(d) {
  // Keeps two rules the operators build on: the denominator is positive and the fraction is in
  // lowest terms. 6/-4 becomes -3/2, and zero becomes 0/1 because gcd(0, den) is den.
  if (den == 0) throw std::invalid_argument("zero denominator");
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const std::int64_t g = std::gcd(num < 0 ? -num : num, den);
  if (g > 1) {
    num /= g;
    den /= g;
  }
}

namespace {
// Throws instead of wrapping, so a beat position is either exact or an error.
std::int64_t mul(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) throw std::overflow_error("beat arithmetic overflows");
  return r;
}
std::int64_t add(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("beat arithmetic overflows");
  return r;
}
}  // namespace

// The braces go through the constructor, which reduces the result: 1/2 + 1/3 is built as 5/6, and
// 1/4 + 1/4 as 8/16, stored as 1/2. Without that, denominators would grow with each step along a
// lane.
Rational Rational::operator+(const Rational& o) const { return {add(mul(num, o.den), mul(o.num, den)), mul(den, o.den)}; }
Rational Rational::operator-(const Rational& o) const { return {add(mul(num, o.den), -mul(o.num, den)), mul(den, o.den)}; }
Rational Rational::operator*(const Rational& o) const { return {mul(num, o.num), mul(den, o.den)}; }
// Cross-multiplying keeps the order only because both denominators are positive: 1/3 < 1/2 since 2
// < 3.
bool Rational::operator<(const Rational& o) const { return mul(num, o.den) < mul(o.num, den); }

std::int64_t Score::sampleAt(const Rational& beats) const {
  // Rounding happens once, from the exact beat, so errors do not add up along a song. With
  // half-second beats at 44100 Hz, beat 3 is sample 66150.
  return std::llround(beats.value() * secondsPerBeat() * rate);
}

ParseError::ParseError(int l, const std::string& what)
    : std::runtime_error("line " + std::to_string(l) + ": " + what), line(l) {}

namespace {

struct Token {
  std::string text;
  int line = 0;
};

std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// A '#' starts a comment at the start of a line or after a space; "F#4" is a sharp.
std::string stripComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
      return std::string(line.substr(0, i));
    }
  }
  return std::string(line);
}

std::vector<std::string> splitWords(std::string_view s) {
  std::vector<std::string> out;
  std::istringstream in{std::string(s)};
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool isBracket(char c) { return c == '(' || c == ')' || c == '[' || c == ']' || c == '|'; }

// Splits a lane's text into tokens; "(" "[" "|" stand alone, ")x3" and "]:1/2" keep their suffix.
void tokenize(std::string_view s, int line, std::vector<Token>& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '(' || c == '[' || c == '|') {
      out.push_back({std::string(1, c), line});
      ++i;
    } else {
      // Starting at i + 1 takes the first character whatever it is, which lets ")" and "]" lead a
      // token and guarantees progress. "C4:1/2)x3" splits into "C4:1/2" and ")x3".
      std::size_t j = i + 1;
      while (j < s.size() && !std::isspace(static_cast<unsigned char>(s[j])) && !isBracket(s[j])) ++j;
      out.push_back({std::string(s.substr(i, j - i)), line});
      i = j;
    }
  }
}

double parseNumber(std::string_view s, int line, const std::string& what) {
  // std::from_chars for double is locale-free and exact.
  double v = 0;
  const char* b = s.data();
  const char* e = s.data() + s.size();
  // from_chars accepts a minus sign but no plus, so a leading plus is skipped here.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  // The end check refuses trailing text such as "3k", and the finite check refuses "inf" and
  // "nan", which from_chars would accept.
  if (ec != std::errc() || p != e || !std::isfinite(v)) {
    throw ParseError(line, "bad number for " + what + ": '" + std::string(s) + "'");
  }
  return v;
}

std::int64_t parseInteger(std::string_view s, int line, const std::string& what) {
  std::int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Covers empty text, trailing characters and values beyond 64 bits; unlike parseNumber, a
  // leading plus is refused.
  if (ec != std::errc() || p != s.data() + s.size()) {
    throw ParseError(line, "bad whole number for " + what + ": '" + std::string(s) + "'");
  }
  return v;
}

// "2", "1/2", "3/8", "1.5" -> beats.
Rational parseDuration(std::string_view s, int line) {
  if (s.empty()) throw ParseError(line, "missing duration");
  const auto slash = s.find('/');
  Rational r;
  if (slash != std::string_view::npos) {
    const auto n = parseInteger(s.substr(0, slash), line, "duration");
    const auto d = parseInteger(s.substr(slash + 1), line, "duration");
    // Checked before building the Rational, whose own zero-denominator error would carry no line
    // number.
    if (d <= 0) throw ParseError(line, "bad duration '" + std::string(s) + "'");
    r = Rational(n, d);
  } else if (s.find('.') != std::string_view::npos) {
    const double v = parseNumber(s, line, "duration");
    // Decimals are rounded to thousandths: "1.5" becomes 3/2, but "0.333" stays 333/1000. Thirds
    // need the "1/3" form to land exactly on the beat.
    r = Rational(std::llround(v * 1000.0), 1000);
  } else {
    r = Rational(parseInteger(s, line, "duration"));
  }
  // Also catches decimals that round to nothing, such as "0.0004".
  if (r.num <= 0) throw ParseError(line, "duration must be positive: '" + std::string(s) + "'");
  // Tested on the reduced fraction. Small terms keep the products in later beat arithmetic far
  // from 64-bit overflow.
  if (r.num > 100000 || r.den > 100000) throw ParseError(line, "duration out of range: '" + std::string(s) + "'");
  return r;
}

bool parseYesNo(std::string_view s, int line) {
  if (s == "yes" || s == "on" || s == "true" || s == "1") return true;
  if (s == "no" || s == "off" || s == "false" || s == "0") return false;
  throw ParseError(line, "expected yes or no, got '" + std::string(s) + "'");
}

Wave parseWave(std::string_view s, int line) {
  if (s == "sine") return Wave::Sine;
  if (s == "triangle" || s == "tri") return Wave::Triangle;
  if (s == "saw") return Wave::Saw;
  if (s == "square" || s == "pulse") return Wave::Square;
  if (s == "noise") return Wave::Noise;
  if (s == "none") return Wave::None;
  throw ParseError(line, "unknown waveform '" + std::string(s) + "'");
}

// key=value pairs after a directive's leading words.
std::vector<std::pair<std::string, std::string>> keyValues(const std::vector<std::string>& words,
                                                           std::size_t from, int line) {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::size_t i = from; i < words.size(); ++i) {
    const auto eq = words[i].find('=');
    // The split is at the first '=', and neither side may be empty, so callers need not check for
    // blank keys or values.
    if (eq == std::string::npos || eq == 0 || eq + 1 == words[i].size()) {
      throw ParseError(line, "expected key=value, got '" + words[i] + "'");
    }
    out.emplace_back(words[i].substr(0, eq), words[i].substr(eq + 1));
  }
  return out;
}

void setInstrumentParam(Instrument& in, const std::string& key, const std::string& value, int line,
                        const std::vector<Instrument>& known) {
  // Parsing waits until a numeric key asks for it, since values such as "saw" or "lp" are not
  // numbers.
  auto num = [&] { return parseNumber(value, line, key); };
  auto nonNeg = [&] {
    const double v = num();
    if (v < 0) throw ParseError(line, key + " must not be negative");
    return v;
  };
  if (key == "like") {
    // Searches finished instruments only: the one being defined is not in `known` yet, so it
    // cannot copy itself.
    auto it = std::find_if(known.begin(), known.end(), [&](const Instrument& i) { return i.name == value; });
    if (it == known.end()) throw ParseError(line, "like=" + value + ": no such instrument yet");
    // The copy replaces every field, so the name is put back afterwards. Settings run from left to
    // right, which means anything written before like= is lost and anything after it adjusts the
    // copy.
    const std::string name = in.name;
    in = *it;
    in.name = name;
  } else if (key == "wave") in.wave = parseWave(value, line);
  else if (key == "wave2") in.wave2 = parseWave(value, line);
  else if (key == "mix2") in.mix2 = num();
  else if (key == "tune2") in.tune2 = num();
  else if (key == "width") in.width = std::clamp(num(), 0.05, 0.95);
  else if (key == "noise") in.noise = nonNeg();
  else if (key == "detune") in.detune = nonNeg();
  else if (key == "fm") in.fm = nonNeg();
  else if (key == "ratio") in.ratio = nonNeg();
  else if (key == "fmdecay") in.fmdecay = nonNeg();
  else if (key == "attack") in.attack = nonNeg();
  else if (key == "decay") in.decay = nonNeg();
  else if (key == "sustain") in.sustain = std::clamp(num(), 0.0, 1.0);
  else if (key == "release") in.release = nonNeg();
  else if (key == "filter") {
    if (value == "lp") in.filter = FilterMode::LowPass;
    else if (value == "hp") in.filter = FilterMode::HighPass;
    else if (value == "bp") in.filter = FilterMode::BandPass;
    else throw ParseError(line, "filter must be lp, hp or bp");
  } else if (key == "cutoff") in.cutoff = std::clamp(num(), 20.0, 20000.0);
  else if (key == "reso") in.reso = std::clamp(num(), 0.3, 20.0);
  else if (key == "fenv") in.fenv = num();
  else if (key == "fdecay") in.fdecay = nonNeg();
  else if (key == "keytrack") in.keytrack = num();
  else if (key == "vibrato") in.vibrato = nonNeg();
  else if (key == "vibrate") in.vibrate = nonNeg();
  else if (key == "vibdelay") in.vibdelay = nonNeg();
  else if (key == "trem") in.trem = std::clamp(num(), 0.0, 1.0);
  else if (key == "tremrate") in.tremrate = nonNeg();
  else if (key == "pitch") in.pitch = num();
  else if (key == "pitchdecay") in.pitchdecay = nonNeg();
  else if (key == "pan") in.pan = std::clamp(num(), -1.0, 1.0);
  else if (key == "vol") in.vol = nonNeg();
  else if (key == "fx") in.fx = nonNeg();
  else if (key == "gate") in.gate = std::clamp(num(), 0.01, 4.0);
  else if (key == "note") {
    // Accepts a note name or a plain number: "C2" and "36" give the same pitch.
    const double n = noteNumber(value);
    in.note = n >= 0 ? n : num();
  } else throw ParseError(line, "unknown instrument setting '" + key + "'");
}

// A part as finished by "end". Its length may exceed the end of its last note, which leaves
// silence before the next part.
struct Part {
  std::string name;
  Rational length;
  std::vector<NoteEvent> notes;  // relative to the part's start
};

// One voice of a part. `instrument` is an index into the score's instruments, and the tokens may
// come from several lines, each keeping its own line number for errors.
struct Lane {
  int instrument = 0;
  std::vector<Token> tokens;
};

// Expands "( ... )xN" groups, nested or not, into plain tokens.
std::vector<Token> expandRepeats(const std::vector<Token>& in, std::size_t& i, int depth, int openLine) {
  // Recursive: each "(" starts a deeper call, and all calls share the cursor `i`, so the outer one
  // resumes after the group. "( C4 ( D4 )x2 )x3" first becomes C4 D4 D4 inside and then nine
  // tokens.
  std::vector<Token> out;
  while (i < in.size()) {
    const Token& t = in[i];
    if (t.text == "(") {
      ++i;
      auto inner = expandRepeats(in, i, depth + 1, t.line);
      // expandRepeats returns after consuming the matching ")xN", leaving its count in `inner`'s tail.
      const int count = static_cast<int>(parseInteger(inner.back().text, inner.back().line, "repeat"));
      inner.pop_back();
      // Tested before copying, because nested counts multiply: a group of 10000 tokens repeated
      // 10000 times is refused instead of filling memory.
      if (inner.size() * static_cast<std::size_t>(count) + out.size() > 1000000) {
        throw ParseError(t.line, "repeats expand to too many notes");
      }
      for (int k = 0; k < count; ++k) out.insert(out.end(), inner.begin(), inner.end());
      continue;
    }
    if (!t.text.empty() && t.text[0] == ')') {
      if (depth == 0) throw ParseError(t.line, "')' without '('");
      // A bare ")" plays its group once.
      std::string count = "1";
      if (t.text.size() > 1) {
        if (t.text[1] != 'x' || t.text.size() < 3) throw ParseError(t.line, "expected ')xN', got '" + t.text + "'");
        count = t.text.substr(2);
      }
      const auto n = parseInteger(count, t.line, "repeat");
      // The caller relies on this range when it narrows the count to int and multiplies by it.
      if (n < 1 || n > 10000) throw ParseError(t.line, "repeat count must be within 1..10000");
      ++i;
      out.push_back({count, t.line});
      return out;
    }
    out.push_back(t);
    ++i;
  }
  // Points to the opening bracket's line, as the end of the lane would say little about where the
  // mistake is.
  if (depth > 0) throw ParseError(openLine, "'(' is never closed");
  return out;
}

bool isGrid(std::string_view s) {
  // Without a colon, substr takes the whole token. An empty body is no grid, so ":1/2" goes on to
  // be refused as a note.
  const auto colon = s.find(':');
  const auto body = s.substr(0, colon);
  return !body.empty() && std::all_of(body.begin(), body.end(), [](char c) {
    return c == 'x' || c == 'X' || c == 'o' || c == '.';
  });
}

// Splits "C4:1/2" into "C4" and an optional duration.
std::pair<std::string, std::optional<Rational>> splitDuration(const std::string& s, int line) {
  const auto colon = s.find(':');
  if (colon == std::string::npos) return {s, std::nullopt};
  // "C4:" is an error, not a note without a duration, because parseDuration refuses empty text.
  return {s.substr(0, colon), parseDuration(std::string_view(s).substr(colon + 1), line)};
}

// Turns a lane's tokens into notes, starting at beat 0; returns the lane's length.
Rational playLane(const Lane& lane, const Score& score, std::vector<NoteEvent>& out) {
  // Walks the expanded tokens with a running position, duration and velocity. A duration stays in
  // force until another is given: "C4:1/2 D4 E4:2" starts notes at 0, 1/2 and 1 and returns 3.
  // Trailing rests count towards the returned length.
  std::size_t i = 0;
  const auto tokens = expandRepeats(lane.tokens, i, 0, 0);
  Rational pos;
  Rational dur{1};
  double vel = 0.8;
  std::vector<std::size_t> last;  // notes the last note or chord started, for ties
  const Instrument& inst = score.instruments[static_cast<std::size_t>(lane.instrument)];

  // Leaves `pos` alone so that chord notes share one start; the caller moves on afterwards.
  auto addNote = [&](double pitch, const Rational& length, double v, int line) {
    NoteEvent e;
    e.instrument = lane.instrument;
    e.start = pos;
    e.length = length;
    e.pitch = pitch;
    e.velocity = v;
    e.line = line;
    out.push_back(e);
    // Indices, not pointers, since `out` may reallocate as it grows.
    last.push_back(out.size() - 1);
  };

  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    const std::string& s = t.text;
    if (s == "|") {
      if (score.bar.num > 0) {
        // Dividing by the bar length must give a whole number. With 4-beat bars, beat 8 gives 2
        // and passes, while beat 6 gives 3/2 and fails. Positions count from the part's start, and
        // a bar line takes no time itself.
        const Rational r = pos * Rational(score.bar.den, score.bar.num);  // bars so far
        if (!r.isInteger()) {
          std::ostringstream m;
          m << "bar check: a bar line at beat " << pos.value() << " is not on the bar grid of "
            << score.bar.value() << " beats";
          throw ParseError(t.line, m.str());
        }
      }
      continue;
    }
    // Takes no time and holds for the notes that follow in this lane, until the next v=.
    if (s.rfind("v=", 0) == 0) {
      vel = parseNumber(std::string_view(s).substr(2), t.line, "velocity");
      if (vel < 0 || vel > 2) throw ParseError(t.line, "velocity must be within 0..2");
      continue;
    }
    if (s == "[") {
      std::vector<double> pitches;
      ++k;
      // Everything up to the closing bracket must be a note name, so a rest, a bar line or a
      // velocity inside a chord is an error.
      while (k < tokens.size() && (tokens[k].text.empty() || tokens[k].text[0] != ']')) {
        const double n = noteNumber(tokens[k].text);
        if (n < 0) throw ParseError(tokens[k].line, "a chord holds note names only, got '" + tokens[k].text + "'");
        pitches.push_back(n);
        ++k;
      }
      if (k == tokens.size()) throw ParseError(t.line, "'[' is never closed");
      const std::string& close = tokens[k].text;
      if (close.size() > 1) {
        if (close[1] != ':') throw ParseError(tokens[k].line, "expected ']' or ']:duration'");
        // Becomes the running duration, so notes after the chord inherit it too.
        dur = parseDuration(std::string_view(close).substr(2), tokens[k].line);
      }
      if (pitches.empty()) throw ParseError(t.line, "empty chord");
      // Cleared once for the whole chord, so that a following '~' lengthens all its notes
      // together.
      last.clear();
      for (double p : pitches) addNote(p, dur, vel, t.line);
      pos = pos + dur;
      continue;
    }
    if (!s.empty() && s[0] == ']') throw ParseError(t.line, "']' without '['");
    if (isGrid(s)) {
      auto [body, d] = splitDuration(s, t.line);
      if (d) dur = *d;
      // Each character takes one full duration. At velocity 0.8, "X.o:1/4" places hits at 0 and
      // 1/2 with velocities 1.0 and 0.36 and moves on by 3/4 of a beat.
      for (char c : body) {
        if (c == '.') {
          // A silent step leaves nothing to tie, so a '~' right after it is refused.
          last.clear();
        } else {
          last.clear();
          const double v = c == 'X' ? std::min(2.0, vel * 1.25) : c == 'o' ? vel * 0.45 : vel;
          // Grid hits have no pitch of their own and use the instrument's `note`.
          addNote(inst.note, dur, v, t.line);
        }
        pos = pos + dur;
      }
      continue;
    }
    auto [body, d] = splitDuration(s, t.line);
    // Set before the kinds are told apart, so a duration on a rest or a tie also carries on to
    // later tokens.
    if (d) dur = *d;
    if (body == "r") {
      last.clear();
      pos = pos + dur;
      continue;
    }
    if (body == "~") {
      if (last.empty()) throw ParseError(t.line, "'~' ties nothing: it must follow a note or chord");
      // Lengthens the existing notes instead of starting new ones. `last` is kept, so ties chain:
      // "C4:1 ~ ~:1/2" is one note of 5/2 beats.
      for (std::size_t idx : last) out[idx].length = out[idx].length + dur;
      pos = pos + dur;
      continue;
    }
    const double n = noteNumber(body);
    // Last resort: any token not recognised above must be a note name.
    if (n < 0) throw ParseError(t.line, "not a note, rest or grid: '" + s + "'");
    last.clear();
    addNote(n, dur, vel, t.line);
    pos = pos + dur;
  }
  return pos;
}

int findInstrument(const Score& s, const std::string& name) {
  for (std::size_t i = 0; i < s.instruments.size(); ++i) {
    if (s.instruments[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

double noteNumber(std::string_view s) {
  // Gives the MIDI number, or -1 for anything that is not a letter, optional accidentals and an
  // octave. C4 is 60 and A4 is 69. Parsing code also uses the -1 as a test for whether a word is a
  // note name.
  if (s.size() < 2) return -1;
  // Indexed from A but counted in semitones from C, where an octave number changes.
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = s[0];
  if (letter < 'A' || letter > 'G') return -1;
  int semis = base[letter - 'A'];
  std::size_t i = 1;
  // Accidentals add up and may cross the octave: B#4 is 60 + 12 = 72, the same as C5.
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) {
    semis += s[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i == s.size()) return -1;
  int octave = 0;
  auto [p, ec] = std::from_chars(s.data() + i, s.data() + s.size(), octave);
  if (ec != std::errc() || p != s.data() + s.size() || octave < -1 || octave > 9) return -1;
  return 12.0 * (octave + 1) + semis;
}

Score parseScore(std::string_view text, const std::string& fallbackTitle) {
  Score score;
  score.title = fallbackTitle;
  std::vector<Part> parts;
  // Names are looked up only after the whole text is read, so a song line may come before the
  // parts it plays.
  std::vector<std::pair<std::string, int>> song;  // part names in playing order, with their line
  int songLine = 0;

  // The part being read, if any.
  bool inPart = false;
  Part part;
  int partLine = 0;
  // Empty unless the part line gives bars= or beats=; the longest lane then sets the length.
  std::optional<Rational> partDeclared;
  std::map<std::string, Lane> lanes;
  // The map sorts by name, so this keeps the order in which lanes first appear, and notes are
  // added in that order.
  std::vector<std::string> laneOrder;
  std::string lastLane;

  // Runs at "end" because a lane may spread over several lines, and a "(" on one line may close on
  // a later one. Every lane starts again at beat 0 of the part, so lanes sound together.
  auto finishPart = [&](int line) {
    Rational longest;
    for (const auto& name : laneOrder) {
      std::vector<NoteEvent> notes;
      const Rational len = playLane(lanes[name], score, notes);
      // A declared length may only add silence: with 8 beats declared, a 6-beat lane leaves two
      // empty beats, while a 9-beat lane is an error. The message points to the lane's first
      // token.
      if (partDeclared && *partDeclared < len) {
        std::ostringstream m;
        m << "part " << part.name << ": lane " << name << " runs " << len.value() << " beats, longer than the "
          << partDeclared->value() << " declared";
        const auto& toks = lanes[name].tokens;
        throw ParseError(toks.empty() ? line : toks.front().line, m.str());
      }
      if (longest < len) longest = len;
      part.notes.insert(part.notes.end(), notes.begin(), notes.end());
    }
    part.length = partDeclared ? *partDeclared : longest;
    // Without this, a part with no lanes would slip into the song with no length.
    if (part.length.num <= 0) throw ParseError(partLine, "part " + part.name + " is empty");
    parts.push_back(part);
    inPart = false;
  };

  int lineNo = 0;
  std::size_t at = 0;
  while (at <= text.size()) {
    const auto nl = text.find('\n', at);
    const auto raw = text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    // Moving past the end stops the loop after a last line without a newline.
    at = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    const std::string line = trim(stripComment(raw));
    // Blank and comment-only lines stop here but still count in lineNo; later code can rely on
    // words[0].
    if (line.empty()) continue;
    const auto words = splitWords(line);
    const std::string& cmd = words[0];

    if (inPart) {
      // Only a lone "end" closes the part.
      if (cmd == "end" && words.size() == 1) {
        finishPart(lineNo);
        continue;
      }
      std::string body = line;
      std::string label;
      // The label must end the first word, so a space has to follow the colon.
      if (cmd.size() > 1 && cmd.back() == ':') {
        label = cmd.substr(0, cmd.size() - 1);
        // The text after a dot only tells lanes apart: "lead" and "lead.2" are separate lanes that
        // play the same instrument at once.
        const std::string instName = label.substr(0, label.find('.'));
        const int idx = findInstrument(score, instName);
        if (idx < 0) throw ParseError(lineNo, "unknown instrument '" + instName + "'");
        // A label seen before adds to its existing lane, so the music continues from where that
        // lane stopped.
        if (!lanes.count(label)) {
          lanes[label].instrument = idx;
          laneOrder.push_back(label);
        }
        body = line.substr(line.find(':') + 1);
        lastLane = label;
      } else {
        if (lastLane.empty()) throw ParseError(lineNo, "a part's line starts with 'instrument:'");
        label = lastLane;  // a continuation of the lane above
      }
      tokenize(body, lineNo, lanes[label].tokens);
      continue;
    }

    // `n` counts the directive word itself, so need(2) means exactly one value.
    auto need = [&](std::size_t n) {
      if (words.size() != n) throw ParseError(lineNo, "'" + cmd + "' takes " + std::to_string(n - 1) + " value(s)");
    };
    if (cmd == "title") {
      need(2);
      score.title = words[1];
    } else if (cmd == "tempo") {
      need(2);
      score.tempo = parseNumber(words[1], lineNo, "tempo");
      if (score.tempo < 10 || score.tempo > 2000) throw ParseError(lineNo, "tempo must be within 10..2000");
    } else if (cmd == "bar") {
      need(2);
      // "0" needs its own case because parseDuration refuses zero; it switches the bar checks off.
      score.bar = words[1] == "0" ? Rational(0) : parseDuration(words[1], lineNo);
    } else if (cmd == "channels") {
      need(2);
      score.channels = static_cast<int>(parseInteger(words[1], lineNo, "channels"));
      if (score.channels != 1 && score.channels != 2) throw ParseError(lineNo, "channels must be 1 or 2");
    } else if (cmd == "rate") {
      need(2);
      score.rate = static_cast<int>(parseInteger(words[1], lineNo, "rate"));
      if (score.rate < 8000 || score.rate > 192000) throw ParseError(lineNo, "rate must be within 8000..192000");
    } else if (cmd == "loop") {
      need(2);
      score.loop = parseYesNo(words[1], lineNo);
    } else if (cmd == "quality") {
      need(2);
      score.quality = std::clamp(parseNumber(words[1], lineNo, "quality"), -0.1, 1.0);
    } else if (cmd == "seed") {
      need(2);
      // Values outside 32 bits are reduced modulo 2^32, so -1 gives 4294967295.
      score.seed = static_cast<std::uint32_t>(parseInteger(words[1], lineNo, "seed"));
    } else if (cmd == "tail") {
      need(2);
      score.tail = parseNumber(words[1], lineNo, "tail");
    } else if (cmd == "lead") {
      need(2);
      score.lead = std::clamp(parseNumber(words[1], lineNo, "lead"), 0.0, 1.0);
    } else if (cmd == "length") {
      need(2);
      score.length = parseDuration(words[1], lineNo);
    } else if (cmd == "master") {
      for (const auto& [k, v] : keyValues(words, 1, lineNo)) {
        const double x = parseNumber(v, lineNo, k);
        if (k == "gain") score.gain = x;
        else if (k == "lowpass") score.lowpass = std::clamp(x, 200.0, 20000.0);
        else if (k == "peak") score.peak = std::clamp(x, 0.0, 0.99);
        else if (k == "limit") score.limit = std::clamp(x, 0.1, 0.99);
        else throw ParseError(lineNo, "unknown master setting '" + k + "'");
      }
    } else if (cmd == "reverb") {
      for (const auto& [k, v] : keyValues(words, 1, lineNo)) {
        const double x = parseNumber(v, lineNo, k);
        if (k == "mix") score.reverb.mix = std::clamp(x, 0.0, 1.0);
        else if (k == "room") score.reverb.room = std::clamp(x, 0.0, 1.0);
        else if (k == "damp") score.reverb.damp = std::clamp(x, 0.0, 1.0);
        else if (k == "width") score.reverb.width = std::clamp(x, 0.0, 1.0);
        else throw ParseError(lineNo, "unknown reverb setting '" + k + "'");
      }
    } else if (cmd == "echo") {
      for (const auto& [k, v] : keyValues(words, 1, lineNo)) {
        // Each value is parsed inside its branch, unlike reverb, because beats takes a fraction
        // such as "3/4" that parseNumber would refuse.
        if (k == "beats") score.echo.beats = parseDuration(v, lineNo);
        else if (k == "feedback") score.echo.feedback = std::clamp(parseNumber(v, lineNo, k), 0.0, 0.9);
        else if (k == "mix") score.echo.mix = std::clamp(parseNumber(v, lineNo, k), 0.0, 1.0);
        else if (k == "damp") score.echo.damp = std::clamp(parseNumber(v, lineNo, k), 0.0, 1.0);
        else throw ParseError(lineNo, "unknown echo setting '" + k + "'");
      }
    } else if (cmd == "inst") {
      if (words.size() < 2) throw ParseError(lineNo, "inst needs a name");
      const std::string& name = words[1];
      if (findInstrument(score, name) >= 0) throw ParseError(lineNo, "instrument '" + name + "' defined twice");
      // A dot or colon would break the lane labels, which use them as separators, and a name such
      // as "C4" would read as a note.
      if (name.find_first_of(".:") != std::string::npos || noteNumber(name) >= 0) {
        throw ParseError(lineNo, "bad instrument name '" + name + "'");
      }
      Instrument in;
      in.name = name;
      for (const auto& [k, v] : keyValues(words, 2, lineNo)) setInstrumentParam(in, k, v, lineNo, score.instruments);
      // Added only once every setting is read. Indices stay valid in lanes because instruments are
      // only ever appended.
      score.instruments.push_back(in);
    } else if (cmd == "part") {
      if (words.size() < 2) throw ParseError(lineNo, "part needs a name");
      for (const auto& p : parts) {
        if (p.name == words[1]) throw ParseError(lineNo, "part '" + words[1] + "' defined twice");
      }
      inPart = true;
      // Everything a previous part left behind is dropped, including `lastLane`, so the first line
      // of a part must name its instrument.
      part = Part{};
      part.name = words[1];
      partLine = lineNo;
      partDeclared.reset();
      lanes.clear();
      laneOrder.clear();
      lastLane.clear();
      for (const auto& [k, v] : keyValues(words, 2, lineNo)) {
        if (k == "bars") {
          if (score.bar.num <= 0) throw ParseError(lineNo, "bars= needs a 'bar' length");
          // Uses the bar length set above this line: with 4-beat bars, bars=2 declares 8 beats.
          // Zero or negative counts are refused at "end".
          partDeclared = score.bar * Rational(parseInteger(v, lineNo, "bars"));
        } else if (k == "beats") {
          partDeclared = parseDuration(v, lineNo);
        } else {
          throw ParseError(lineNo, "unknown part setting '" + k + "'");
        }
      }
    } else if (cmd == "song") {
      songLine = lineNo;
      // Song lines add to one another, and "A*2 B" becomes A, A, B.
      for (std::size_t i = 1; i < words.size(); ++i) {
        std::string name = words[i];
        int count = 1;
        const auto star = name.find('*');
        if (star != std::string::npos) {
          count = static_cast<int>(parseInteger(name.substr(star + 1), lineNo, "repeat"));
          if (count < 1 || count > 1000) throw ParseError(lineNo, "song repeat count must be within 1..1000");
          name = name.substr(0, star);
        }
        for (int k = 0; k < count; ++k) song.emplace_back(name, lineNo);
      }
    } else {
      throw ParseError(lineNo, "unknown directive '" + cmd + "'");
    }
  }
  if (inPart) throw ParseError(partLine, "part " + part.name + " has no 'end'");
  if (parts.empty()) throw ParseError(lineNo, "the score has no part");

  // With no song line, each part plays once in the order it was defined.
  if (song.empty()) {
    for (const auto& p : parts) song.emplace_back(p.name, songLine);
  }
  // The beat at which the next part begins. If A lasts 8 beats, "A*2 B" starts its parts at 0, 8
  // and 16.
  Rational t;
  for (const auto& entry : song) {
    const std::string& name = entry.first;
    auto it = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.name == name; });
    if (it == parts.end()) throw ParseError(entry.second, "song: no part named '" + name + "'");
    // Copied by value, so the part's own notes stay relative and can be shifted afresh for the
    // next repeat.
    for (NoteEvent e : it->notes) {
      e.start = e.start + t;
      score.notes.push_back(e);
    }
    // Moves on by the part's length, not the end of its last note, so closing silence is kept and
    // held notes may overlap the next part.
    t = t + it->length;
  }
  score.songLength = t;
  // An explicit length takes the place of the song's own for this limit, while `songLength` still
  // records the real sum of the parts.
  const Rational total = score.length.num > 0 ? score.length : t;
  if (total.value() * score.secondsPerBeat() > 600.0) throw ParseError(songLine, "longer than ten minutes");
  // The parts were added lane by lane, so starts are not yet in order. A stable sort keeps notes
  // with equal starts in their added order, which makes the result the same on every run.
  std::stable_sort(score.notes.begin(), score.notes.end(),
                   [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
  return score;
}

}  // namespace soundsynth
