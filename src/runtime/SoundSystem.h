#pragma once
// Sound playback: a named sound played once from a position on a new channel; the channel
// tells its position, can be stopped, has a volume, and announces its end on the game clock.
// The desktop plays through SDL2_mixer; headless runs keep the same channels silent.

#include <functional>
#include <memory>
#include <string>

namespace gq {

class SoundChannel {
 public:
  virtual ~SoundChannel() = default;
  // Milliseconds into the sound.
  virtual double position() const = 0;
  virtual void stop() = 0;
  virtual bool playing() const = 0;
  virtual double volume() const = 0;
  virtual void setVolume(double v) = 0;  // 0 silent to 1 full
  // Called once, when the sound has played to its end (not after stop()). A looping channel
  // never ends: it calls onLoop each time it starts again where it began.
  std::function<void()> onComplete;
  std::function<void()> onLoop;
};

using ChannelPtr = std::shared_ptr<SoundChannel>;

class SoundSystem {
 public:
  virtual ~SoundSystem() = default;
  virtual bool has(const std::string& name) const = 0;
  virtual double lengthMs(const std::string& name) const = 0;
  // Plays `name` from `startMs` at `volume`, once, or looping seamlessly back to `startMs`;
  // null for an unknown name.
  virtual ChannelPtr play(const std::string& name, double startMs = 0, double volume = 1, bool loop = false) = 0;
  // Marks a long sound that plays most of the time (the main music) to be streamed rather than
  // held decoded; a backend without streaming ignores it.
  virtual void setStreamed(const std::string& /*name*/) {}
};

// The length of an Ogg Vorbis file, from its last page's granule position and its rate; 0 when
// the bytes are not one.
double oggLengthMs(const std::string& bytes);

}  // namespace gq
