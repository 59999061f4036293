/*
 * Runs sounds as arithmetic on the scheduler's clock: a channel works out its position from the
 * time it started, and one delayed call marks its end or next round. Lengths come from Ogg files,
 * read up front where the folder can be listed, else at first lookup, and then cached. Starting a
 * sound needs a known length.
 */
#include "runtime/SoundClock.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "runtime/BoundedRead.h"

namespace gq {

namespace {

class ClockChannel : public SoundChannel, public std::enable_shared_from_this<ClockChannel> {
 public:
  ClockChannel(Scheduler& s, double start, double length, double volume, bool loop)
      : s_(s), startAt_(s.now()), from_(start), length_(length), volume_(volume), loop_(loop) {}
  ~ClockChannel() override { s_.cancel(end_); }

  // Kept out of the constructor because shared_from_this() needs a shared_ptr that already owns
  // the channel. The delayed call holds a weak pointer, so it doesn't keep a dropped channel
  // alive.
  void arm() {
    std::weak_ptr<ClockChannel> self = shared_from_this();
    end_ = s_.after(std::max(0.0, length_ - from_), [self] {
      if (auto c = self.lock()) c->finish();
    });
  }
  double position() const override {
    if (!playing_) return stoppedAt_;
    double run = s_.now() - startAt_;
    double span = length_ - from_;
    // With from_ 1000, length_ 4000 and 7000 ms run, the position is 1000 + 7000 mod 3000 = 2000.
    if (loop_ && span > 0) return from_ + std::fmod(run, span);
    return std::min(length_, from_ + run);
  }
  void stop() override {
    if (!playing_) return;
    // Taken before playing_ is cleared, since position() then returns stoppedAt_ itself.
    stoppedAt_ = position();
    playing_ = false;
    s_.cancel(end_);
  }
  bool playing() const override { return playing_; }
  double volume() const override { return volume_; }
  void setVolume(double v) override { volume_ = std::clamp(v, 0.0, 1.0); }

 private:
  void finish() {
    // A loop started at the sound's very end has no span and finishes like a single play;
    // re-arming it would fire with no delay, again and again.
    if (loop_ && length_ - from_ > 0) {
      // Round again, from where it began.
      startAt_ = s_.now();
      arm();
      if (onLoop) {
        // Called through a copy, so the callback may replace or clear onLoop while it runs.
        auto cb = onLoop;
        cb();
      }
      return;
    }
    stoppedAt_ = length_;
    playing_ = false;
    if (onComplete) {
      auto cb = onComplete;
      cb();
    }
  }
  Scheduler& s_;
  double startAt_, from_, length_, volume_;
  bool loop_;
  double stoppedAt_ = 0;
  bool playing_ = true;
  Scheduler::Id end_ = 0;
};

}  // namespace

namespace {
// The longest sound the game has is a few minutes of music, a few megabytes.
constexpr std::size_t kMaxSoundBytes = 64 * 1024 * 1024;

double readLength(FileSource& files, const std::string& file) {
  std::string bytes;
  if (readFile(files, file, kMaxSoundBytes, bytes) != FileRead::Read) return 0;
  return oggLengthMs(bytes);
}
}  // namespace

void SoundClock::loadLengths(const std::string& dir, FileSource& files) {
  dir_ = dir;
  files_ = &files;
  // Forgets only the attempts; lengths already known, such as those from setLength(), stay unless
  // a file read below replaces them.
  tried_.clear();
  for (const std::string& file : files.list(dir)) {
    const std::filesystem::path p(file);
    if (p.extension() != ".ogg") continue;
    const std::string name = p.stem().string();
    tried_[name] = true;
    if (double ms = readLength(files, dir + "/" + file); ms > 0) lengths_[name] = ms;
  }
}

const double* SoundClock::find(const std::string& name) const {
  auto it = lengths_.find(name);
  if (it != lengths_.end()) return &it->second;
  // Failed attempts count as tried too, so a missing file isn't read again at every lookup.
  if (!files_ || name.empty() || name.find('/') != std::string::npos || tried_[name]) return nullptr;
  tried_[name] = true;
  const double ms = readLength(*files_, dir_ + "/" + name + ".ogg");
  if (ms <= 0) return nullptr;
  return &(lengths_[name] = ms);
}

double SoundClock::lengthMs(const std::string& name) const {
  const double* ms = find(name);
  return ms ? *ms : 0;
}

ChannelPtr SoundClock::start(const std::string& name, double startMs, double volume, bool loop) {
  const double* known = find(name);
  if (!known) return nullptr;
  double length = *known;
  auto c = std::make_shared<ClockChannel>(s_, std::clamp(startMs, 0.0, length), length, std::clamp(volume, 0.0, 1.0),
                                          loop);
  c->arm();
  return c;
}

}  // namespace gq
