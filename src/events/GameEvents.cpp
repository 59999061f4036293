#include "events/GameEvents.h"

#include <algorithm>
#include <memory>

namespace gq {

bool GameEvents::Entry::sameHandler(const Handler& h) const {
  // A lambda's type is its place in the code; plain functions share one type and differ by address.
  using Plain = void (*)(const std::string&, GameEvents&);
  if (fn.target_type() != h.target_type()) return false;
  const Plain* mine = fn.target<Plain>();
  const Plain* theirs = h.target<Plain>();
  return !mine || !theirs || *mine == *theirs;
}

void GameEvents::listen(const std::string& signal, const void* listener, Handler h) {
  if (!h) return;
  for (const Entry& e : entries_)
    if (e.signal == signal && e.listener == listener && e.sameHandler(h)) return;
  entries_.push_back({signal, listener, std::move(h), ++serial_});
}

void GameEvents::stopListening(const std::string& signal, const void* listener) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](const Entry& e) { return e.signal == signal && e.listener == listener; }),
                 entries_.end());
}

bool GameEvents::isListening(const std::string& signal, const void* listener) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.signal == signal && e.listener == listener; });
}

void GameEvents::send(const std::string& signal) {
  // The registrations as they stand now; a handler removed meanwhile is skipped, and one added
  // meanwhile waits for the next signal.
  std::vector<unsigned long> due;
  for (auto& e : entries_)
    if (e.signal == signal) due.push_back(e.serial);
  // Lets the loop notice that a handler has destroyed this object before it touches a member
  // again.
  std::weak_ptr<bool> alive = alive_;
  for (unsigned long s : due) {
    if (alive.expired()) return;
    auto it = std::find_if(entries_.begin(), entries_.end(), [s](const Entry& e) { return e.serial == s; });
    if (it == entries_.end()) continue;
    // Copied because the handler may change entries_, which would move or destroy the stored
    // function during its own call.
    Handler fn = it->fn;
    fn(signal, *this);
  }
}

}  // namespace gq
