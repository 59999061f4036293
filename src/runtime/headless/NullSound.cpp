/*
 * Lists and starts a sound on the clock, or returns null for an unknown name.
 */
#include "runtime/headless/NullSound.h"

namespace gq {

ChannelPtr NullSound::play(const std::string& name, double startMs, double volume, bool loop) {
  if (!clock_.has(name)) return nullptr;
  played.push_back(name);
  return clock_.start(name, startMs, volume, loop);
}

}  // namespace gq
