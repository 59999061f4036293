#pragma once
// Sound without a device: channels keep their position, volume and end on the game clock, so
// that a test can follow the music exactly.

#include <map>
#include <vector>
#include <string>

#include "runtime/Scheduler.h"
#include "runtime/SoundSystem.h"

namespace gq {

class NullSound : public SoundSystem {
 public:
  explicit NullSound(Scheduler& s) : s_(s) {}
  // Reads the lengths of every <name>.ogg in `dir`.
  void loadLengths(const std::string& dir);
  void setLength(const std::string& name, double ms) { lengths_[name] = ms; }

  bool has(const std::string& name) const override { return lengths_.count(name) > 0; }
  double lengthMs(const std::string& name) const override;
  ChannelPtr play(const std::string& name, double startMs = 0, double volume = 1, bool loop = false) override;

  // Every sound started, in order: what a test listens to.
  std::vector<std::string> played;

 protected:
  // A channel that keeps time on the game clock; the SDL backend makes it heard.
  ChannelPtr clockChannel(double startMs, double lengthMs, double volume, bool loop);

 private:
  Scheduler& s_;
  std::map<std::string, double> lengths_;
};

}  // namespace gq
