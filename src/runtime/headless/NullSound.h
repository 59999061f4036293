#pragma once
// Sound without a device: channels keep their position, volume and end on the game clock, so
// that a test can follow the music exactly.

#include <string>
#include <vector>

#include "runtime/Scheduler.h"
#include "runtime/SoundClock.h"
#include "runtime/SoundSystem.h"

namespace gq {

class NullSound : public SoundSystem {
 public:
  explicit NullSound(Scheduler& s) : clock_(s) {}
  // Reads the lengths of every <name>.ogg in `dir`, from `files`.
  void loadLengths(const std::string& dir, FileSource& files = localFiles()) { clock_.loadLengths(dir, files); }
  void setLength(const std::string& name, double ms) { clock_.setLength(name, ms); }

  bool has(const std::string& name) const override { return clock_.has(name); }
  double lengthMs(const std::string& name) const override { return clock_.lengthMs(name); }
  ChannelPtr play(const std::string& name, double startMs = 0, double volume = 1, bool loop = false) override;

  // Every sound started, in order: what a test listens to.
  std::vector<std::string> played;

 private:
  SoundClock clock_;
};

}  // namespace gq
