#pragma once
// Text through SDL_ttf: one face per script, found with fontconfig among the installed fonts
// and checked to hold the script's letters; lines laid out and wrapped here; rendered blocks
// returned as surfaces for the renderer to cache.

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
  SdlText();
  ~SdlText() override;
  SdlText(const SdlText&) = delete;
  SdlText& operator=(const SdlText&) = delete;

  bool ok() const { return ok_; }

  Point measure(const TextFormat& f, const std::string& text, double wrapWidth) override;
  int missingGlyphs(const TextFormat& f, const std::string& text) override;

  // The text laid out at `scale` pixels per unit, as a straight-alpha RGBA surface (null for
  // empty text). The caller frees it.
  SDL_Surface* render(const TextFormat& f, const std::string& text, double wrapWidth, double scale);

  // The file chosen for a script face, for diagnostics.
  std::string faceFile(const std::string& script, bool bold);

 private:
  struct Face {
    std::string file;
    int index = 0;
    bool synthBold = false;
  };
  const Face& face(const std::string& script, bool bold);
  TTF_Font* font(const TextFormat& f, int px);
  TTF_Font* font(const std::string& faceName, bool bold, int px);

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

  bool ok_ = false;
  int inUse_ = 0;  // > 0 while a text is laid out: the open fonts stay open
  std::map<std::pair<std::string, bool>, Face> faces_;
  std::map<std::tuple<std::string, bool, int>, TTF_Font*> fonts_;
};


}  // namespace gq
