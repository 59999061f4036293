/*
 * Holds entries in memory and, on each successful flush, shifts them through two snapshots, so the
 * backup lags one flush behind the last written copy.
 */
#include "runtime/KeyValueStore.h"

namespace gq {

std::optional<std::string> MemoryStore::get(const std::string& key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> MemoryStore::backup(const std::string& key) const {
  auto it = previous.find(key);
  if (it == previous.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::flush() {
  if (failFlush) return false;
  if (failNextFlushes > 0) {
    --failNextFlushes;
    return false;
  }
  // Shifted oldest first; the other order would leave both copies the same.
  previous = flushed;
  flushed = entries_;
  ++flushes;
  return true;
}

}  // namespace gq
