#pragma once
// The profile's store in the browser: the desktop's file store on a folder that emscripten
// keeps in IndexedDB (IDBFS). The page mounts the folder and reads it from IndexedDB before the
// game starts; every flush writes the files as on disk (temporary copy, rename, the previous
// copy kept) and then hands the folder to IndexedDB in one transaction, which lands whole or
// not at all: what IndexedDB holds is always the old folder or the new one, each with a good
// copy to read.

#include <string>

#include "runtime/sdl/FileStore.h"

namespace gq {

class WebStore : public FileStore {
 public:
  WebStore(const std::string& folder, const std::string& name) : FileStore(folder, name) {}
  bool flush() override;
  void setAside() override;
};

}  // namespace gq
