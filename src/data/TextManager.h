#pragma once
// Puts texts into text fields with the face that suits the player's language: Latin, Chinese,
// Cyrillic or Thai. Only the face changes: size, colour and alignment stay as designed.

#include <string>

#include "runtime/TextField.h"

namespace gq {

class PlayerData;

class TextManager {
 public:
  // The language is the profile's at each call.
  explicit TextManager(const PlayerData& profile);

  // The four formats: each carries a face and nothing else.
  struct Format {
    std::string face;
  };
  Format normalFormat, chinaFormat, rusoFormat, thaiFormat;

  // Sets the field's text and, by the profile's language, its face. With keepFormat the field
  // keeps its designed face, except in Chinese, whose letters no other face holds.
  void setText(TextField& field, const std::string& text, bool keepFormat = false) const;

 private:
  void setFormatos();
  const PlayerData& profile_;
};

}  // namespace gq
