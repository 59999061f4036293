/*
 * Picks a font face from the profile's language code each time a text is set, writes it into the
 * field's format, and then gives the field the text.
 */
#include "data/TextManager.h"

#include <algorithm>
#include <cctype>

#include "data/PlayerData.h"
#include "util/Text.h"

namespace gq {

TextManager::TextManager(const PlayerData& profile) : profile_(profile) { setFormatos(); }

void TextManager::setFormatos() {
  // The script faces the text engine knows; it finds an installed font for each.
  normalFormat.face = "Latin";
  chinaFormat.face = "Chinese";
  rusoFormat.face = "Cyrillic";
  thaiFormat.face = "Thai";
}

void TextManager::setText(TextField& field, const std::string& text, bool keepFormat) const {
  const std::string code = lowercase(profile_.language());
  const Format* f = nullptr;
  if (code == "cn" || code == "cnt")
    f = &chinaFormat;
  else if (!keepFormat && (code == "es" || code == "en" || code == "fr" || code == "de" || code == "it"))
    f = &normalFormat;
  else if (!keepFormat && code == "ru")
    f = &rusoFormat;
  else if (!keepFormat && code == "th")
    f = &thaiFormat;
  // An unlisted code, or a non-Chinese one with keepFormat, leaves f null, and the field's font
  // stays as it was.
  if (f) field.format.font = f->face;
  field.setText(text);
}

}  // namespace gq
