#pragma once
// Text fields. A field has a box (its width and height), a format, and text that may hold line
// breaks. Measuring needs the platform's fonts, reached through a TextEngine.

#include <string>

#include "runtime/DisplayObject.h"

namespace gq {

enum class TextAlign { Left, Center, Right };
enum class AutoSize { None, Left, Center, Right };

struct TextFormat {
  std::string font = "Latin";  // the script face: Latin, Cyrillic, Thai, Chinese
  double size = 24;
  bool bold = false;
  Color color{255, 255, 255};
  TextAlign align = TextAlign::Left;
  double outline = 0;  // outline width in units; 0 for none
  Color outlineColor{0, 0, 0};
};

// Measures laid-out text in design units: each line's height is the face's line height.
class TextEngine {
 public:
  virtual ~TextEngine() = default;
  virtual Point measure(const TextFormat& f, const std::string& text, double wrapWidth) = 0;
  // How many characters of `text` no face can draw, once characters the format's face lacks
  // have fallen back to the face of their own script.
  virtual int missingGlyphs(const TextFormat& f, const std::string& text) = 0;
};

class TextField : public DisplayObject {
 public:
  // Labels let touches through to what lies under them; inside a button they still count as
  // part of it.
  TextField() { mouseEnabled = false; }
  explicit TextField(std::string n) : TextField() { name = std::move(n); }
  const char* className() const override { return "TextField"; }
  DrawKind drawKind() const final { return DrawKind::Text; }

  static constexpr double kGutter = 2;  // blank space between the box and the text, per side

  TextFormat format;
  bool multiline = false;
  bool wordWrap = false;
  AutoSize autoSize = AutoSize::None;
  TextEngine* engine = nullptr;  // null: a rough estimate from the font size

  // A field of fixed box (no autoSize) whose text does not fit shrinks its text to fit, about
  // its middle line, but never below a readable size: the smaller of the designed size and
  // kMinReadable, or half the designed size when that is more.
  bool shrinkToFit = false;
  static constexpr double kMinReadable = 14;
  static constexpr double kMinShrink = 0.5;
  // The format as drawn: the designed one at the size the text was shrunk to.
  TextFormat shownFormat() const;
  double shownSize() const { return format.size * shrink_; }
  // Where the text's first line starts, from the top of the box.
  double textTop() const { return kGutter + shrinkTop_; }

  const std::string& text() const { return text_; }
  void setText(std::string t);

  // The box, in local units, from (0, 0).
  double boxWidth() const { return boxW_; }
  double boxHeight() const { return boxH_; }
  void setBox(double w, double h) {
    boxW_ = w;
    boxH_ = h;
    if (shrinkToFit) fit();
  }

  // The size of the laid-out text.
  double textWidth() const;
  double textHeight() const;

  // The text with line breaks dropped when the field is single-line.
  std::string shownText() const;

  // Characters of the shown text that no face draws (0 with no engine to ask).
  int missingGlyphs() const { return engine ? engine->missingGlyphs(format, shownText()) : 0; }

  Rect contentBounds() const override { return {0, 0, boxW_, boxH_}; }

  // ---- input ----
  // An input field takes touches (a touch gives it the keyboard) and typed text, up to
  // `maxChars` characters (0: no limit); line breaks are not typed into a single-line field.
  void setEditable(bool on) {
    editable_ = on;
    mouseEnabled = on;
  }
  bool editable() const { return editable_; }
  std::size_t maxChars = 0;
  // Adds typed text at the end, as far as the limit allows; true when something was added.
  bool insertText(const std::string& utf8);
  // Takes the last character away.
  void backspace();
  // Characters, not bytes.
  std::size_t length() const;
  bool caretShown = false;  // the blinking caret, drawn after the text while it has the keyboard

 private:
  bool editable_ = false;
  void fit();
  void shrink();
  Point measured() const;
  Point measuredAt(double size) const;
  double shrink_ = 1;     // the shown size over the designed size
  double shrinkTop_ = 0;  // how far a shrunk text moves down to keep its middle

  std::string text_;
  double boxW_ = 100, boxH_ = 30;
};

}  // namespace gq
