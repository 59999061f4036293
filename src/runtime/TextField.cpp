/*
 * Keeps a text field's box and text size in step with its text. setText() goes through fit(),
 * which first settles the shrink factor and then, for a self-sizing field, measures the text and
 * resizes the box. Typing and deleting end in setText() too, so they refit as well. Sizes come
 * from the engine when there is one, else from an estimate. measured() uses the shrunk size, so
 * shrink() has to run before it.
 */
#include "runtime/TextField.h"

#include <algorithm>
#include <cmath>

namespace gq {

void TextField::setText(std::string t) {
  text_ = std::move(t);
  fit();
}

std::string TextField::shownText() const {
  if (multiline) return text_;
  std::string s = text_;
  std::replace(s.begin(), s.end(), '\n', ' ');
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

TextFormat TextField::shownFormat() const {
  TextFormat f = format;
  f.size = shownSize();
  return f;
}

Point TextField::measured() const { return measuredAt(shownSize()); }

Point TextField::measuredAt(double size) const {
  TextFormat format = this->format;
  format.size = size;
  double wrap = wordWrap ? std::max(1.0, boxW_ - 2 * kGutter) : 0;
  if (engine) return engine->measure(format, shownText(), wrap);
  // No fonts at hand: a fair guess for a proportional face.
  std::string s = shownText();
  double widest = 0, cur = 0;
  int lines = 1;
  for (char ch : s) {
    if (ch == '\n') {
      widest = std::max(widest, cur);
      cur = 0;
      ++lines;
    } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
      cur += format.size * 0.55;
    }
  }
  widest = std::max(widest, cur);
  return {widest, lines * format.size * 1.2};
}

double TextField::textWidth() const { return measured().x; }
double TextField::textHeight() const { return measured().y; }

void TextField::fit() {
  shrink();
  if (autoSize == AutoSize::None) return;
  Point m = measured();
  double w = wordWrap ? boxW_ : m.x + 2 * kGutter;
  double h = m.y + 2 * kGutter;
  // The named side stays put; a centred field grows evenly both ways.
  if (!wordWrap) {
    // With a box 100 wide and text needing 60, Center moves x by 20 and Right by 40, each times
    // scaleX because the box is in local units.
    if (autoSize == AutoSize::Center) x += (boxW_ - w) / 2 * scaleX;
    if (autoSize == AutoSize::Right) x += (boxW_ - w) * scaleX;
  }
  boxW_ = w;
  boxH_ = h;
}

void TextField::shrink() {
  // Reset first, so that each early return below leaves the text at its designed size and place.
  shrink_ = 1;
  shrinkTop_ = 0;
  if (!shrinkToFit || autoSize != AutoSize::None || editable_ || text_.empty() || format.size <= 0) return;
  const double innerW = boxW_ - 2 * kGutter, innerH = boxH_ - 2 * kGutter;
  // A wrapped text overflows downwards, any other sideways.
  auto fits = [&](const Point& m) { return wordWrap ? m.y <= innerH + 0.5 : m.x <= innerW + 0.5; };
  const Point designed = measuredAt(format.size);
  if (fits(designed)) return;
  // The floor never exceeds the designed size: 40 gives 20, 20 gives 14, and 12 stays 12.
  const double floor = std::min(format.size, std::max(kMinReadable, format.size * kMinShrink));
  // A first guess from the overflow, then smaller steps until it fits or reaches the floor.
  double size = wordWrap ? format.size * std::sqrt(innerH / designed.y) : format.size * innerW / designed.x;
  size = std::clamp(size, floor, format.size);
  Point m = measuredAt(size);
  for (int i = 0; i < 40 && !fits(m) && size > floor; ++i) {
    size = std::max(floor, size - std::max(0.25, size * 0.03));
    m = measuredAt(size);
  }
  shrink_ = size / format.size;
  // Text 48 high as designed and 36 as shrunk moves down by 6.
  if (!wordWrap) shrinkTop_ = std::max(0.0, (designed.y - m.y) / 2);
}

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t TextField::length() const {
  std::size_t n = 0;
  for (unsigned char c : text_) n += continuation(c) ? 0 : 1;
  return n;
}

bool TextField::insertText(const std::string& utf8) {
  std::string add;
  std::size_t have = length();
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t len = 1;
    while (i + len < utf8.size() && continuation(static_cast<unsigned char>(utf8[i + len]))) ++len;
    const std::string ch = utf8.substr(i, len);
    i += len;
    if (static_cast<unsigned char>(ch[0]) < 0x20 && !(multiline && ch == "\n")) continue;  // no control characters
    if (maxChars && have >= maxChars) break;
    add += ch;
    ++have;
  }
  if (add.empty()) return false;
  setText(text_ + add);
  return true;
}

void TextField::backspace() {
  if (text_.empty()) return;
  std::size_t end = text_.size();
  // Steps back over continuation bytes to the lead byte, so a character of several bytes goes
  // whole.
  do --end;
  while (end > 0 && continuation(static_cast<unsigned char>(text_[end])));
  setText(text_.substr(0, end));
}

}  // namespace gq
