#include "runtime/sdl/SdlText.h"

#include <set>

#ifdef __EMSCRIPTEN__
// In the browser the faces come with the build, and there is no fontconfig nor libthai.
using FcChar32 = char32_t;
#else
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "runtime/sdl/SdlFiles.h"

namespace gq {

namespace {

// How long a font no text asks for stays open.
constexpr std::uint64_t kFontIdleMs = 5000;

struct ScriptInfo {
  const char* families;  // preferred families, comma separated, best first
  FcChar32 sample;       // a letter the face must hold
  const char* hbScript;  // the script tag for shaping
};

ScriptInfo scriptInfo(const std::string& script) {
  if (script == "Cyrillic") return {"Noto Sans,DejaVu Sans", 0x0416, "Cyrl"};
  // Loma carries Latin letters, digits and punctuation beside Thai: Thai texts hold those too.
  if (script == "Thai") return {"Loma,Garuda,Noto Sans Thai", 0x0E01, "Thai"};
  if (script == "Chinese") return {"WenQuanYi Micro Hei,Noto Sans CJK SC,Droid Sans Fallback", 0x4E2D, "Hans"};
  return {"Noto Sans,DejaVu Sans", 'A', "Latn"};
}

// One code point of UTF-8 at `i` (advancing it); U+FFFD for a broken sequence.
char32_t nextCodePoint(const std::string& s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + len > s.size()) len = 1;
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return c;
}

bool ideograph(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}
// Thai marks that sit on the letter before them, and vowels written before their consonant.
bool thaiMark(char32_t c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }
bool thaiLeading(char32_t c) { return c >= 0x0E40 && c <= 0x0E44; }
bool thai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }
bool cyrillic(char32_t c) { return c >= 0x0400 && c <= 0x052F; }
bool cjk(char32_t c) { return ideograph(c) || (c >= 0x3000 && c <= 0x303F); }

// The script face whose letters `c` belongs to.
const char* scriptOf(char32_t c) {
  if (thai(c) || (c >= 0x0E00 && c <= 0x0E7F)) return "Thai";
  if (cjk(c)) return "Chinese";
  if (cyrillic(c)) return "Cyrillic";
  return "Latin";
}
// The shaping tag for a run of text: its most particular script.
const char* runScript(const std::string& run) {
  bool cy = false, zh = false;
  for (std::size_t i = 0; i < run.size();) {
    char32_t c = nextCodePoint(run, i);
    if (thai(c)) return "Thai";
    zh = zh || cjk(c);
    cy = cy || cyrillic(c);
  }
  return zh ? "Hans" : cy ? "Cyrl" : "Latn";
}
// Blanks and joiners belong to the run they stand in.
bool neutral(char32_t c) { return c == ' ' || c == 0x00A0 || (c >= 0x200B && c <= 0x200D) || c == 0x2060; }

constexpr const char* kScriptFaces[] = {"Latin", "Cyrillic", "Thai", "Chinese"};

#ifdef __EMSCRIPTEN__
// The faces the browser build ships (scripts/build-web.sh copies them from Debian's font
// packages), per script face, best first.
struct BundledFace {
  const char* script;
  bool bold;
  const char* file;
  int index;
};
const std::vector<BundledFace>& bundledFaces() {
  static const std::vector<BundledFace> faces = {
      {"Latin", false, "/fonts/NotoSans-Regular.ttf", 0},    {"Latin", true, "/fonts/NotoSans-Bold.ttf", 0},
      {"Cyrillic", false, "/fonts/NotoSans-Regular.ttf", 0}, {"Cyrillic", true, "/fonts/NotoSans-Bold.ttf", 0},
      {"Thai", false, "/fonts/Loma.ttf", 0},                 {"Thai", true, "/fonts/Loma-Bold.ttf", 0},
      {"Chinese", false, "/fonts/wqy-microhei.ttc", 0},
  };
  return faces;
}
#endif

}  // namespace

// Where Thai, which writes its words together, may break: at word boundaries by libthai's
// dictionary, for each run of Thai letters (code point indices into `cps`).
std::set<std::size_t> thaiBreaks(const std::vector<char32_t>& cps) {
  std::set<std::size_t> out;
#ifdef __EMSCRIPTEN__
  // No dictionary in the browser: the letter rules below decide.
  (void)cps;
  return out;
#else
  // The dictionary loads with the first Thai text, not before.
  if (std::none_of(cps.begin(), cps.end(), thai)) return out;
  static ThBrk* brk = th_brk_new(nullptr);
  if (!brk) return out;
  for (std::size_t i = 0; i < cps.size();) {
    if (!thai(cps[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < cps.size() && thai(cps[j])) ++j;
    std::vector<thwchar_t> run(cps.begin() + static_cast<std::ptrdiff_t>(i), cps.begin() + static_cast<std::ptrdiff_t>(j));
    run.push_back(0);
    std::vector<int> pos(run.size());
    int n = th_brk_wc_find_breaks(brk, run.data(), pos.data(), pos.size());
    for (int k = 0; k < n; ++k) out.insert(i + static_cast<std::size_t>(pos[k]));
    i = j;
  }
  return out;
#endif
}

// The pieces between which a line may break: words at spaces; Chinese between any two
// characters (no break before closing punctuation); Thai at its word boundaries, and where
// the dictionary knows none, between letters, never before a mark that sits on a letter nor
// after a vowel written before one.
std::vector<SdlText::Piece> SdlText::breakable(const std::string& para) {
  std::vector<char32_t> cps;
  for (std::size_t k = 0; k < para.size();) cps.push_back(nextCodePoint(para, k));
  const std::set<std::size_t> thaiWords = thaiBreaks(cps);
  std::size_t index = 0;
  std::vector<Piece> out;
  int spaces = 0;
  std::string cur;
  char32_t prev = 0;
  auto push = [&] {
    if (cur.empty()) return;
    out.push_back({cur, spaces});
    cur.clear();
    spaces = 0;
  };
  std::size_t i = 0;
  while (i < para.size()) {
    std::size_t at = i;
    char32_t c = nextCodePoint(para, i);
    std::string bytes = para.substr(at, i - at);
    const std::size_t here = index++;
    if (c == ' ') {
      push();
      ++spaces;
      prev = c;
      continue;
    }
    bool closing = c == 0x3002 || c == 0xFF0C || c == 0xFF01 || c == 0xFF1F || c == 0x3001 || c == 0xFF1A ||
                   c == 0xFF1B || c == 0xFF09 || c == 0x300D;
    const bool thaiPair = thai(c) && thai(prev);
    const bool thaiBreak = thaiWords.empty() ? !thaiMark(c) && !thaiLeading(prev) : thaiWords.count(here) > 0;
    bool breakHere = !cur.empty() && ((ideograph(c) && !closing) || (ideograph(prev) && !ideograph(c) && !closing) ||
                                      (thaiPair && thaiBreak));
    if (breakHere) push();
    cur += bytes;
    prev = c;
  }
  push();
  if (spaces) out.push_back({"", spaces});  // blanks at the end belong to the text too
  return out;
}

SdlText::SdlText(FaceFinder finder) : finder_(std::move(finder)) {
  if (TTF_WasInit() || TTF_Init() == 0) ok_ = true;
}

SdlText::~SdlText() { closeAll(); }

void SdlText::closeAll() {
  for (auto& [k, o] : fonts_)
    if (o.font) TTF_CloseFont(o.font);
  for (auto& [k, o] : outlined_)
    if (o.font) TTF_CloseFont(o.font);
  fonts_.clear();
  opened_.clear();
  outlined_.clear();
}

std::uint64_t SdlText::nowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace {

// Closes the fonts of `fonts` no text has asked for since `now` − kFontIdleMs, telling `closing`
// of each first; whether any was.
template <class Fonts, class Closing>
bool closeIdle(Fonts& fonts, std::uint64_t now, Closing closing) {
  bool closed = false;
  for (auto it = fonts.begin(); it != fonts.end();) {
    if (it->second.usedAt + kFontIdleMs > now) {
      ++it;
      continue;
    }
    if (it->second.font) {
      closing(it->second.font);
      TTF_CloseFont(it->second.font);
    }
    it = fonts.erase(it);
    closed = true;
  }
  return closed;
}

}  // namespace

bool SdlText::releaseIdle(std::uint64_t now) {
  if (inUse_) return !fonts_.empty() || !outlined_.empty();
  const bool plain = closeIdle(fonts_, now, [this](TTF_Font* f) { opened_.erase(f); });
  [[maybe_unused]] const bool closed = closeIdle(outlined_, now, [](TTF_Font*) {}) || plain;
#if defined(__GLIBC__)
  // What the faces held lies among small blocks of the heap: handed back to the system, or
  // the process keeps it.
  if (closed) malloc_trim(0);
#endif
  return !fonts_.empty() || !outlined_.empty();
}

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: its faces are the ones shipped with the page.
SdlText::Found SdlText::fontconfigFace(const std::string&, bool, char32_t) { return {}; }
#else
SdlText::Found SdlText::fontconfigFace(const std::string& family, bool bold, char32_t sample) {
  static const bool ready = FcInit();
  Found out;
  if (!ready) return out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  // fontconfig always answers with some face: check that the answer holds the letter.
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  if (match) {
    FcChar8* file = nullptr;
    FcCharSet* cs = nullptr;
    int index = 0, weight = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch && FcCharSetHasChar(cs, sample)) {
      out.file = reinterpret_cast<const char*>(file);
      out.index = index;
      out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}
#endif

SdlText::Face SdlText::shippedFace(bool bold) const {
  Face f;
  if (shipped_.empty()) return f;
  f.file = shipped_;
  f.synthBold = bold;
  f.shipped = true;
  return f;
}

void SdlText::warnShipped(const std::string& script, const std::string& why) {
  if (warned_ || shipped_.empty()) return;
  warned_ = true;
  std::fprintf(stderr, "gemquad: %s for %s text: drawing with the face shipped in %s\n", why.c_str(),
               script.c_str(), shipped_.c_str());
}

const SdlText::Face& SdlText::face(const std::string& script, bool bold) {
  auto key = std::make_pair(script, bold);
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second;

  ScriptInfo info = scriptInfo(script);
  Face out;
#ifdef __EMSCRIPTEN__
  // The faces shipped with the page, under /fonts, in the order of the script's families:
  // the first file there that holds the script's letters.
  for (const BundledFace& b : bundledFaces()) {
    if (b.script != script || b.bold != bold) continue;
    if (TTF_Font* probe = ok_ ? TTF_OpenFontIndex(b.file, 16, b.index) : nullptr) {
      bool holds = TTF_GlyphIsProvided32(probe, info.sample) != 0;
      TTF_CloseFont(probe);
      if (holds) {
        out.file = b.file;
        out.index = b.index;
        break;
      }
    }
  }
  // A bold face that is not there is drawn from the regular one, made bold.
  if (out.file.empty() && bold) {
    out = face(script, false);
    out.synthBold = !out.file.empty();
  }
  return faces_[key] = out;
#else
  std::string list = info.families;
  std::size_t start = 0;
  // The preferred families in turn.
  while (start <= list.size() && out.file.empty()) {
    std::size_t comma = list.find(',', start);
    std::string family = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    start = comma == std::string::npos ? list.size() + 1 : comma + 1;
    Found found = finder_ ? finder_(family, bold, info.sample) : Found{};
    if (!found.file.empty()) {
      out.file = found.file;
      out.index = found.index;
      out.synthBold = bold && !found.bold;
    }
  }
  if (out.file.empty() && !shipped_.empty()) {
    warnShipped(script, "no installed face");
    out = shippedFace(bold);
  }
  return faces_[key] = out;
#endif
}

std::string SdlText::faceFile(const std::string& script, bool bold) { return face(script, bold).file; }

TTF_Font* SdlText::font(const TextFormat& f, int px) { return font(f.font, f.bold, px); }

TTF_Font* SdlText::open(const Face& fc, int px) {
  if (!ok_ || fc.file.empty()) return nullptr;
  // Every face, an installed one too, through SDL's streams; the font closes its stream.
  SDL_RWops* rw = SdlFiles::stream(fc.file);
  return rw ? TTF_OpenFontIndexRW(rw, 1, px, fc.index) : nullptr;
}

void SdlText::setUp(TTF_Font* font, const Face& fc, const std::string& faceName) {
  if (fc.synthBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  TTF_SetFontScriptName(font, scriptInfo(faceName).hbScript);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
}

TTF_Font* SdlText::font(const std::string& faceName, bool bold, int px) {
  px = std::clamp(px, 4, 512);
  auto key = std::make_tuple(faceName, bold, px);
  const std::uint64_t now = nowMs();
  auto it = fonts_.find(key);
  if (it != fonts_.end()) {
    it->second.usedAt = now;
    return it->second.font;
  }
  Face fc = face(faceName, bold);
  TTF_Font* font = open(fc, px);
  if (!font && ok_ && !fc.shipped && !shipped_.empty()) {
    // The installed face does not open: the shipped one stands for it from now on.
    warnShipped(faceName, "the face " + fc.file + " does not open");
    fc = faces_[std::make_pair(faceName, bold)] = shippedFace(bold);
    font = open(fc, px);
  }
  if (font) setUp(font, fc, faceName);
  // Never dropped while a text is being laid out: runs hold these pointers.
  if (fonts_.size() > 96 && !inUse_) closeAll();
  fonts_[key] = {font, now};
  if (font) opened_[font] = key;
  return font;
}

TTF_Font* SdlText::outlined(TTF_Font* font, int outline) {
  auto from = opened_.find(font);
  if (from == opened_.end()) return nullptr;
  const auto& [faceName, bold, px] = from->second;
  const std::uint64_t now = nowMs();
  auto key = std::make_tuple(faceName, bold, px, outline);
  if (auto it = outlined_.find(key); it != outlined_.end()) {
    it->second.usedAt = now;
    return it->second.font;
  }
  if (outlined_.size() >= kOutlinedKept) {
    // The least lately used goes (what it drew is drawn: a font is asked for just before it draws).
    auto oldest = outlined_.begin();
    for (auto it = outlined_.begin(); it != outlined_.end(); ++it)
      if (it->second.usedAt < oldest->second.usedAt) oldest = it;
    if (oldest->second.font) TTF_CloseFont(oldest->second.font);
    outlined_.erase(oldest);
  }
  // The face font() settled on, set up as font() sets up its fonts.
  const Face& fc = face(faceName, bold);
  TTF_Font* ring = open(fc, px);
  if (ring) {
    setUp(ring, fc, faceName);
    TTF_SetFontOutline(ring, outline);
  }
  outlined_[key] = {ring, now};
  return ring;
}

SdlText::Pick SdlText::pick(const TextFormat& f, int px, char32_t c, TTF_Font* current) {
  auto has = [c](TTF_Font* fnt) { return fnt && TTF_GlyphIsProvided32(fnt, c); };
  TTF_Font* primary = font(f.font, f.bold, px);
  if (neutral(c) && has(current)) return {current, true};
  // Latin letters and digits inside a Chinese text keep the display face.
  if (f.font == "Chinese" && c > 0x20 && c < 0x7F) {
    TTF_Font* display = font("Latin", f.bold, px);
    if (has(display)) return {display, true};
  }
  if (has(primary)) return {primary, true};
  TTF_Font* own = font(scriptOf(c), f.bold, px);
  if (has(own)) return {own, true};
  for (const char* name : kScriptFaces) {
    TTF_Font* other = font(name, f.bold, px);
    if (has(other)) return {other, true};
  }
  return {current ? current : primary, false};
}

std::vector<SdlText::Run> SdlText::runs(const TextFormat& f, int px, const std::string& line) {
  std::vector<Run> out;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t at = i;
    char32_t c = nextCodePoint(line, i);
    // A mark goes with the letter it sits on.
    TTF_Font* current = out.empty() ? nullptr : out.back().font;
    Pick p = thaiMark(c) && current ? Pick{current, TTF_GlyphIsProvided32(current, c) != 0} : pick(f, px, c, current);
    if (!p.font) continue;
    if (out.empty() || out.back().font != p.font) out.push_back({"", p.font});
    out.back().text.append(line, at, i - at);
  }
  return out;
}

int SdlText::width(const TextFormat& f, int px, const std::string& line) {
  int total = 0;
  for (const Run& r : runs(f, px, line)) {
    int w = 0, h = 0;
    TTF_SetFontScriptName(r.font, runScript(r.text));
    TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h);
    total += w;
  }
  return total;
}

SdlText::Metrics SdlText::metrics(const TextFormat& f, int px, const std::string& text) {
  TTF_Font* primary = font(f.font, f.bold, px);
  Metrics m{TTF_FontAscent(primary), TTF_FontDescent(primary), TTF_FontLineSkip(primary)};
  const int gap = m.skip - (m.ascent - m.descent);
  std::set<TTF_Font*> seen{primary};
  for (const Run& r : runs(f, px, text)) {
    if (!seen.insert(r.font).second) continue;
    m.ascent = std::max(m.ascent, TTF_FontAscent(r.font));
    m.descent = std::min(m.descent, TTF_FontDescent(r.font));
  }
  m.skip = std::max(m.skip, m.ascent - m.descent + gap);
  return m;
}

int SdlText::missingGlyphs(const TextFormat& f, const std::string& text) {
  if (!font(f.font, f.bold, 16)) return 0;
  ++inUse_;
  int n = 0;
  TTF_Font* current = nullptr;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = nextCodePoint(text, i);
    if (c < 0x20) {
      current = nullptr;
      continue;
    }
    Pick p = pick(f, 16, c, current);
    current = p.font;
    n += p.drawn ? 0 : 1;
  }
  --inUse_;
  return n;
}

std::vector<std::string> SdlText::layout(const TextFormat& f, int px, const std::string& text, int wrapPx) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (wrapPx <= 0) {
      lines.push_back(para);
    } else {
      // Greedy wrap at the places a line may break; a piece wider than the box stands on a
      // line of its own.
      std::string line;
      const std::size_t lineCountAtStart = lines.size();
      for (const Piece& piece : breakable(para)) {
        std::string gap(piece.spaces, ' ');
        bool first = line.empty() && lines.size() == lineCountAtStart;
        std::string trial = line.empty() ? (first ? gap : "") + piece.text : line + gap + piece.text;
        if (width(f, px, trial) > wrapPx && !line.empty()) {
          lines.push_back(line);
          line = piece.text;
        } else {
          line = trial;
        }
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

Point SdlText::measure(const TextFormat& f, const std::string& text, double wrapWidth) {
  int px = static_cast<int>(std::lround(f.size));
  TTF_Font* fnt = font(f, px);
  if (!fnt) {
    auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    return {text.size() * f.size * 0.55, lines * f.size * 1.2};
  }
  ++inUse_;
  auto lines = layout(f, px, text, static_cast<int>(wrapWidth));
  int widest = 0;
  for (auto& l : lines) widest = std::max(widest, l.empty() ? 0 : width(f, px, l));
  const Metrics m = metrics(f, px, text);
  --inUse_;
  double scale = f.size / px;
  double outline = 2 * f.outline;
  return {widest * scale + outline, lines.size() * m.skip * scale + outline};
}

SDL_Surface* SdlText::render(const TextFormat& f, const std::string& text, double wrapWidth, double scale) {
  if (text.empty()) return nullptr;
  int px = static_cast<int>(std::lround(f.size * scale));
  if (!font(f, px)) return nullptr;
  ++inUse_;
  SDL_Surface* block = draw(f, px, text, static_cast<int>(std::lround(wrapWidth * scale)),
                            static_cast<int>(std::lround(f.outline * scale)));
  --inUse_;
  return block;
}

SDL_Surface* SdlText::draw(const TextFormat& f, int px, const std::string& text, int wrapPx, int outline) {
  auto lines = layout(f, px, text, wrapPx);
  const Metrics m = metrics(f, px, text);
  std::vector<int> widths;
  int widest = 0;
  for (auto& l : lines) {
    widths.push_back(l.empty() ? 0 : width(f, px, l));
    widest = std::max(widest, widths.back());
  }
  int W = widest + 2 * outline, H = static_cast<int>(lines.size()) * m.skip + 2 * outline;
  if (W <= 0 || H <= 0) return nullptr;
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
  if (!block) return nullptr;
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, f.color.r, f.color.g, f.color.b, 0));
  auto blit = [&](SDL_Surface* s, int x, int y) {
    if (!s) return;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{x, y, s->w, s->h};
    SDL_BlitSurface(s, nullptr, block, &dst);
    SDL_FreeSurface(s);
  };
  const SDL_Color oc{f.outlineColor.r, f.outlineColor.g, f.outlineColor.b, 255};
  const SDL_Color c{f.color.r, f.color.g, f.color.b, 255};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    int x = outline;
    if (f.align == TextAlign::Center) x += (widest - widths[i]) / 2;
    if (f.align == TextAlign::Right) x += widest - widths[i];
    // Every run stands on the line's one baseline, whatever its face.
    const int baseline = static_cast<int>(i) * m.skip + m.ascent;
    for (const Run& r : runs(f, px, lines[i])) {
      TTF_SetFontScriptName(r.font, runScript(r.text));
      int w = 0, h = 0;
      TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h);
      const int y = baseline - TTF_FontAscent(r.font);
      if (outline > 0) {
        if (TTF_Font* ring = outlined(r.font, outline)) {
          TTF_SetFontScriptName(ring, runScript(r.text));
          blit(TTF_RenderUTF8_Blended(ring, r.text.c_str(), oc), x - outline, y);
        } else {
          TTF_SetFontOutline(r.font, outline);
          blit(TTF_RenderUTF8_Blended(r.font, r.text.c_str(), oc), x - outline, y);
          TTF_SetFontOutline(r.font, 0);
        }
      }
      blit(TTF_RenderUTF8_Blended(r.font, r.text.c_str(), c), x, y + outline);
      x += w;
    }
  }
  return block;
}

}  // namespace gq

