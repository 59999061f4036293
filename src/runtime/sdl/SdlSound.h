#pragma once
// Sound through SDL2_mixer. Channels keep their time on the game clock, exactly as the silent
// backend's do (so the game behaves the same with or without a sound device); the mixer only
// makes them heard. The main music streams from its file; the other sounds are decoded once,
// when first played. Without a sound device the game goes on silent.

#include <map>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>

#include "runtime/headless/NullSound.h"

namespace gq {

class SdlSound : public NullSound {
 public:
  SdlSound(Scheduler& s, std::string dir);
  ~SdlSound() override;

  bool audible() const { return open_; }
  ChannelPtr play(const std::string& name, double startMs = 0, double volume = 1, bool loop = false) override;

 private:
  friend class HeardChannel;
  Mix_Chunk* chunk(const std::string& name);
  void releaseIdleLongChunks();

  std::string dir_;
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  Mix_Music* music_ = nullptr;
  unsigned musicGeneration_ = 0;  // which channel object owns the music stream
  unsigned channelGeneration_[32] = {};
};

}  // namespace gq
