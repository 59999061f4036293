#pragma once
// The time of sounds on the game clock: each sound's length, and channels whose position,
// volume, loops and end follow the scheduler. Both sound backends keep their channels here, so
// the game hears the same ends and loops with or without a sound device: the silent backend
// stops at the clock, the mixer makes the same channels heard.

#include <map>
#include <string>

#include "runtime/FileSource.h"
#include "runtime/Scheduler.h"
#include "runtime/SoundSystem.h"

namespace gq {

class SoundClock {
 public:
  explicit SoundClock(Scheduler& s) : s_(s) {}

  // Reads the lengths of every <name>.ogg in `dir`, from `files`. Where the folder cannot be
  // listed (inside an app package), a sound's length is read the first time it is asked for.
  void loadLengths(const std::string& dir, FileSource& files = localFiles());
  void setLength(const std::string& name, double ms) { lengths_[name] = ms; }

  bool has(const std::string& name) const { return find(name) != nullptr; }
  // 0 for an unknown name.
  double lengthMs(const std::string& name) const;

  // A channel of `name` that starts now at `startMs` (clamped into the sound); null for an
  // unknown name. It ends, or starts again at `startMs` when looping, on the game clock.
  ChannelPtr start(const std::string& name, double startMs, double volume, bool loop);

 private:
  // The known length of `name`, read from the sounds' folder the first time; null if none.
  const double* find(const std::string& name) const;

  Scheduler& s_;
  mutable std::map<std::string, double> lengths_;
  mutable std::map<std::string, bool> tried_;  // names looked for in the folder
  std::string dir_;
  FileSource* files_ = nullptr;
};

}  // namespace gq
