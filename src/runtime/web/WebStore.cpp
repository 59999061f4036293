#include "runtime/web/WebStore.h"

#include <emscripten.h>

namespace gq {

namespace {

// One write to IndexedDB at a time; a flush during one asks for another after it, which then
// carries everything written meanwhile.
void persist() {
  EM_ASM({
    if (typeof Module.gqPersist === 'function') Module.gqPersist();
  });
}

}  // namespace

bool WebStore::flush() {
  bool ok = FileStore::flush();
  if (ok) persist();
  return ok;
}

void WebStore::setAside() {
  FileStore::setAside();
  persist();
}

}  // namespace gq
