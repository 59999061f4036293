#pragma once
// Reads one art file (clips/NAME.svg) into the display tree that clips/README.md describes.
// Unnamed content is not drawn here: each picture comes out as a small standalone SVG document
// that Raster turns into pixels.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Transform.h"

namespace artcook {

// Bad input. The message names the file, the line and the element already.
struct CookError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Outline {
  std::string color;  // "#rrggbb"
  double width = 1;
};

struct TextFormat {
  std::string text;
  std::string font = "Latin";
  double size = 16;
  bool bold = false;
  std::string color = "#000000";
  std::string align = "left";  // left, center, right
  double box[4] = {0, 0, 0, 0};
  std::string autoSize = "none";
  bool multiline = false;
  bool wordWrap = false;
  std::optional<Outline> outline;
};

struct Node {
  enum class Type { Clip, Image, Text };
  Type type = Type::Clip;
  std::string name;
  Placement place;
  double alpha = 1;
  bool visible = true;

  // Clip.
  std::vector<Node> children;
  std::vector<std::vector<Node>> frames;
  double fps = 30;
  bool loop = true;

  // Image: an index into Asset::pictures until the cooker swaps in the manifest's image index.
  int picture = -1;

  TextFormat text;
};

// One picture to rasterize: a complete SVG document in the holder part's local units.
struct PictureSource {
  std::string svg;
  std::string where;  // the elements it holds, for error messages
};

struct Asset {
  std::string name;
  std::filesystem::path file;
  Node root;
  std::vector<PictureSource> pictures;
};

// Throws CookError on anything the game could not show as drawn.
Asset readAsset(const std::filesystem::path& file);

}  // namespace artcook
