#pragma once
// The game's read-only files through SDL's streams (SDL_RWops): a path opens a file on a
// desktop and, on Android, an asset inside the app's package. Pictures, sounds and faces are
// handed to SDL_image, SDL_mixer and SDL_ttf as such streams; the manifest and the settings
// are read through the FileSource interface, with its bounds.

#include <string>

#include <SDL.h>

#include "runtime/FileSource.h"

namespace gq {

class SdlFiles : public FileSource {
 public:
  // A stream over the file (the caller closes it, or hands it to a loader that does); null,
  // with SDL's error set, when it cannot be opened.
  static SDL_RWops* stream(const std::string& path);

  // The local file system answers for what it holds; anything else is tried as SDL opens it
  // (a packaged asset is a file there, its size the stream's).
  Entry look(const std::string& path) override;
  std::unique_ptr<Reader> open(const std::string& path) override;
  std::vector<std::string> list(const std::string& dir) override;
};

}  // namespace gq
