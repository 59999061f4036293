#pragma once
// Text through SDL_ttf: one face per script, found with fontconfig among the installed fonts
// and checked to hold the script's letters; lines laid out and wrapped here; rendered blocks
// returned as surfaces for the renderer to cache. Where no installed face is found for a
// script, or the one found does not open, the face the game ships with its data draws it, and
// one line on stderr says so.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "runtime/TextField.h"

namespace gq {

class SdlText : public TextEngine {
 public:
  // An installed face: its file and its index in the file (a collection holds several).
  struct Found {
    std::string file;  // empty: none
    int index = 0;
    bool bold = false;  // the face's own weight is bold
  };
  // Finds an installed face of `family` at the weight asked for that holds the letter
  // `sample`, or none. fontconfig's unless another is given (a test's).
  using FaceFinder = std::function<Found(const std::string& family, bool bold, char32_t sample)>;
  static Found fontconfigFace(const std::string& family, bool bold, char32_t sample);

  explicit SdlText(FaceFinder finder = fontconfigFace);
  ~SdlText() override;
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  bool ok() const { return ok_; }

  // The face shipped with the game's data, opened through SDL's streams (from an app package,
  // too), for the scripts that find no installed face.
  void setShippedFace(std::string file) { shipped_ = std::move(file); }
  // Whether any text has fallen back on the shipped face.
  bool usedShippedFace() const { return warned_; }

  Point measure(const TextFormat& f, const std::string& text, double wrapWidth) override;
  int missingGlyphs(const TextFormat& f, const std::string& text) override;

  // The text laid out at `scale` pixels per unit, as a straight-alpha RGBA surface (null for
  // empty text). The caller frees it.
  SDL_Surface* render(const TextFormat& f, const std::string& text, double wrapWidth, double scale);

  // The file chosen for a script face, for diagnostics.
  std::string faceFile(const std::string& script, bool bold);

  // Each open font (one a face and size) holds the face's tables, some 200 KB: the fonts no
  // text has asked for in the last few seconds by `now` (nowMs()) are closed, and open again
  // when a text wants them. True while some font is still open, to go later.
  bool releaseIdle(std::uint64_t now);
  // The clock of the fonts' use, in milliseconds: the steady clock, not SDL's (text is measured
  // on another thread while SDL starts).
  static std::uint64_t nowMs();
  std::size_t openFonts() const { return fonts_.size(); }

 private:
  struct Face {
    std::string file;
    int index = 0;
    bool synthBold = false;
    bool shipped = false;
  };
  Face shippedFace(bool bold) const;
  // Opens a face at `px`; null when it does not open.
  TTF_Font* open(const Face& fc, int px);
  void warnShipped(const std::string& script, const std::string& why);
  const Face& face(const std::string& script, bool bold);
  TTF_Font* font(const TextFormat& f, int px);
  TTF_Font* font(const std::string& faceName, bool bold, int px);
  // The same face and size drawing `outline` pixels of outline, a font of its own: setting a
  // font's outline empties its cache of drawn letters, so one font drawing the outline and
  // then the fill of each text would draw every letter afresh each time (nine times the cost
  // of a score counting up). Null when it does not open.
  TTF_Font* outlined(TTF_Font* font, int outline);
  // A font just opened on `fc` for the face `faceName` names: its style, script and hinting.
  void setUp(TTF_Font* font, const Face& fc, const std::string& faceName);

  // Text falls back, letter by letter, from the format's face to the face of the letter's own
  // script (then to any script face that holds it); a stretch of letters drawn by one font is
  // a run. Digits and Latin letters in a Chinese text keep the display (Latin) face.
  struct Pick {
    TTF_Font* font;
    bool drawn;  // the font holds the letter
  };
  Pick pick(const TextFormat& f, int px, char32_t c, TTF_Font* current);
  struct Run {
    std::string text;
    TTF_Font* font;
  };
  std::vector<Run> runs(const TextFormat& f, int px, const std::string& line);
  int width(const TextFormat& f, int px, const std::string& line);
  // One line's height and baseline, over every font the text uses.
  struct Metrics {
    int ascent, descent, skip;
  };
  Metrics metrics(const TextFormat& f, int px, const std::string& text);
  std::vector<std::string> layout(const TextFormat& f, int px, const std::string& text, int wrapPx);
  SDL_Surface* draw(const TextFormat& f, int px, const std::string& text, int wrapPx, int outline);

 public:
  struct Piece {
    std::string text;
    int spaces;  // blanks before it
  };
  // Where a paragraph may break, for wrapping.
  static std::vector<Piece> breakable(const std::string& para);

 private:

  FaceFinder finder_;
  std::string shipped_;
  bool warned_ = false;
  bool ok_ = false;
  int inUse_ = 0;  // > 0 while a text is laid out: the open fonts stay open
  std::map<std::pair<std::string, bool>, Face> faces_;
  struct Open {
    TTF_Font* font = nullptr;
    std::uint64_t usedAt = 0;  // when a text last asked for it (nowMs())
  };
  std::map<std::tuple<std::string, bool, int>, Open> fonts_;
  std::map<TTF_Font*, std::tuple<std::string, bool, int>> opened_;  // what each of fonts_ is
  // The outline fonts, by face, size and outline: only the few last used (each holds its
  // face's tables too).
  static constexpr std::size_t kOutlinedKept = 4;
  std::map<std::tuple<std::string, bool, int, int>, Open> outlined_;
  void closeAll();
};


}  // namespace gq
