#pragma once
// Pictures rasterized by earlier cooks, kept by what was rasterized: a picture whose document,
// scales and cooker are unchanged is read back instead of drawn again. Each entry holds its
// whole key, so a lookup never trusts a hash alone.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Raster.h"

namespace artcook {

class PictureCache {
 public:
  // An empty folder keeps nothing. `cooker` names this build of the cooker and the libraries
  // that draw (cookerIdentity()).
  PictureCache(std::filesystem::path dir, std::string cooker);

  bool enabled() const { return !dir_.empty(); }

  // Everything rasterize() reads.
  std::string key(const PictureSource& source, const std::filesystem::path& baseFile,
                  const std::vector<double>& scales) const;

  // What an earlier cook made of `key` (nullopt inside: it drew nothing), or nullopt when the
  // cache does not hold it or the entry cannot be read.
  std::optional<std::optional<Picture>> load(const std::string& key) const;

  // Best effort: a cache that cannot be written only makes the next cook slower.
  void store(const std::string& key, const std::optional<Picture>& picture) const;

  // Removes the entries no key in `kept` names: what the art no longer holds.
  void keepOnly(const std::vector<std::string>& kept) const;

 private:
  std::filesystem::path entryFile(const std::string& key) const;

  std::filesystem::path dir_;
  std::string cooker_;
};

// This executable's bytes and the versions of librsvg and cairo, hashed: a rebuilt cooker
// starts with an empty cache.
std::string cookerIdentity();

}  // namespace artcook
