#pragma once
// Sound through SDL2_mixer, loaded and opened by `start` (after the first frame is shown, so
// that neither holds the window back); what plays before then is heard from where it has got
// to once it starts. Channels keep their time on the game clock, on the same SoundClock
// as the silent backend's (so the game behaves the same with or without a sound device); the
// mixer only makes them heard. The main music streams from its file; the other sounds are
// decoded once, when first played. Without a sound device the game goes on silent, and says so
// in one line on stderr (what the audio libraries say while the device is looked for is kept
// off it).

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "runtime/Scheduler.h"
#include "runtime/sdl/MixerLibrary.h"
#include "runtime/sdl/SdlFiles.h"
#include "runtime/SoundClock.h"
#include "runtime/SoundSystem.h"

namespace gq {

class HeardChannel;

class SdlSound : public SoundSystem {
 public:
  // With `verbose`, says on stderr which audio driver plays.
  SdlSound(Scheduler& s, std::string dir, bool verbose = false);
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Loads and opens the mixer; once only.
  void start();
  bool audible() const { return open_; }
  bool has(const std::string& name) const override { return clock_.has(name); }
  double lengthMs(const std::string& name) const override { return clock_.lengthMs(name); }
  ChannelPtr play(const std::string& name, double startMs = 0, double volume = 1, bool loop = false) override;
  void setStreamed(const std::string& name) override { streamed_.insert(name); }

 private:
  friend class HeardChannel;
  Mix_Chunk* chunk(const std::string& name);
  void attach(HeardChannel& heard, const std::string& name, double startMs, double volume, bool loop);
  void releaseIdleLongChunks();

  SdlFiles files_;
  SoundClock clock_;
  std::string dir_;
  bool verbose_;
  bool started_ = false;
  bool open_ = false;
  const MixerApi* mix_ = nullptr;
  std::vector<std::weak_ptr<HeardChannel>> waiting_;  // asked for before the start
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> streamed_;  // played from the file as they go; the rest is decoded
  Mix_Music* music_ = nullptr;
  unsigned musicGeneration_ = 0;  // which channel object owns the music stream
  unsigned channelGeneration_[32] = {};
};

}  // namespace gq
