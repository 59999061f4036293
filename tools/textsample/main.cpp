// Draws a few of the game's texts in all nine languages, each in its language's face, into a
// PNG: a quick look at the faces, the shaping of Thai and the Chinese glyphs.
//   gemquad_textsample OUT.png

#include <cstdio>
#include <memory>
#include <string>

#include "data/Language.h"
#include "runtime/ClipLibrary.h"
#include "runtime/Stage.h"
#include "runtime/sdl/SdlShot.h"
#include "runtime/sdl/SdlSystem.h"
#include "runtime/sdl/SdlText.h"

using namespace gq;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gemquad_textsample OUT.png\n");
    return 2;
  }
  SdlSystem sdl(SdlSystem::Mode::Headless);
  sdl.start();
  sdl.startPictures();
  {
    Scheduler s;
    Tweens t(s);
    SdlText text;
    ClipLibrary clips;
    Stage stage(s, t, &text);
    auto bg = std::make_unique<Shape>("bg");
    bg->rect(0, 0, Stage::kWidth, Stage::kHeight, Color{30, 24, 20});
    stage.addChild(std::move(bg));
    double y = 20;
    for (auto code : Language::codes) {
      Language lang{std::string(code)};
      std::string face = code == "ru" ? "Cyrillic" : code == "th" ? "Thai" : (code == "cn" || code == "cnt") ? "Chinese" : "Latin";
      auto field = std::make_unique<TextField>(std::string(code));
      field->engine = &text;
      field->format.font = face;
      field->format.size = 26;
      field->format.color = Color{255, 226, 150};
      field->multiline = true;
      field->wordWrap = true;
      field->setBox(728, 130);
      field->x = 20;
      field->y = y;
      field->setText(std::string(code) + ":  " + lang.getString(19) + " · " + lang.getString(28) + " · " +
                     lang.getString(36) + "\n" + lang.getString(100));
      stage.addChild(std::move(field));
      y += 140;
    }
    ShotRenderer shot(clips, text);
    if (!shot.shot(stage, argv[1])) return 1;
  }
  return 0;
}
