/*
 * Holds a field's text as UTF-8 and keeps its box fitted to it. Typing and deleting both go
 * through setText(), which calls fit(), so the box follows each change unless autoSize is None.
 * The size comes from the text as shown, measured by the font engine or, without one, by a rough
 * estimate.
 */
#include "runtime/TextField.h"

#include <algorithm>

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

Point TextField::measured() const {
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
      // At size 20, "abc" comes to 33 wide and 24 high. Continuation bytes are skipped, so a
      // multi-byte character counts once.
      cur += format.size * 0.55;
    }
  }
  widest = std::max(widest, cur);
  return {widest, lines * format.size * 1.2};
}

double TextField::textWidth() const { return measured().x; }
double TextField::textHeight() const { return measured().y; }

void TextField::fit() {
  if (autoSize == AutoSize::None) return;
  Point m = measured();
  double w = wordWrap ? boxW_ : m.x + 2 * kGutter;
  double h = m.y + 2 * kGutter;
  // The named side stays put; a centred field grows evenly both ways.
  if (!wordWrap) {
    // Needs the old boxW_, so it comes before the box is updated: shrinking from 100 to 60 at
    // scale 1 moves x by 20 when centred, by 40 when right-aligned.
    if (autoSize == AutoSize::Center) x += (boxW_ - w) / 2 * scaleX;
    if (autoSize == AutoSize::Right) x += (boxW_ - w) * scaleX;
  }
  boxW_ = w;
  boxH_ = h;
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
    // A maxChars of 0 is no limit. Otherwise what fits is kept: with a limit of 5 and 3 held,
    // "abc" adds "ab".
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
  // Steps back over continuation bytes to the lead byte, so that a whole character goes rather
  // than part of one.
  do --end;
  while (end > 0 && continuation(static_cast<unsigned char>(text_[end])));
  setText(text_.substr(0, end));
}

}  // namespace gq
