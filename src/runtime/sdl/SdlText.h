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
  std::vector<std::string> layout(TTF_Font* font, const std::string& text, int wrapPx);

 public:
  struct Piece {
    std::string text;
    int spaces;  // blanks before it
  };
  // Where a paragraph may break, for wrapping.
  static std::vector<Piece> breakable(const std::string& para);

 private:

  bool ok_ = false;
  std::map<std::pair<std::string, bool>, Face> faces_;
  std::map<std::tuple<std::string, bool, int>, TTF_Font*> fonts_;
};


}  // namespace gq
